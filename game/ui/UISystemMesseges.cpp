/*
 * Shows a timed text in a single message area. Post is the entry for callers without an instance:
 * it finds the area that OnLoad stored in the world's run state and passes the text to
 * ShowMessage, which schedules ClearText.
 */
#include "game/ui/UISystemMesseges.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
struct MessagesRunState {
    engine::Ref<UISystemMesseges> inst;
};
MessagesRunState& State() {
    return engine::World::Current().RunState<MessagesRunState>();
}
}  // namespace

UISystemMesseges* UISystemMesseges::inst() {
    return State().inst.get();
}

void UISystemMesseges::OnLoad() {
    State().inst = this;
    _textField = GetComponent<engine::Text>();
}

void UISystemMesseges::ShowMessage(const std::string& text, float time) {
    // Drops the pending clear of the older message. Otherwise a 5 second text posted 3 seconds
    // into another 5 second text would vanish after 2.
    CancelCalls(&UISystemMesseges::ClearText);
    if (_textField) _textField->text = text;
    CallLater(&UISystemMesseges::ClearText, time);
}

void UISystemMesseges::ClearText() {
    if (_textField) _textField->text.clear();
}

void UISystemMesseges::Post(const std::string& text, float time) {
    if (UISystemMesseges* area = inst()) area->ShowMessage(text, time);
}

void UISystemMesseges::Describe(engine::Fields<UISystemMesseges>& f) {
    f.Method("ClearText", &UISystemMesseges::ClearText);
}

REGISTER_COMPONENT(UISystemMesseges);

}  // namespace game
