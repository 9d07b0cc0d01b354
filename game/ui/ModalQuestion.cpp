#include "game/ui/ModalQuestion.h"

#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizeToRus.h"
#include "game/ui/VarnModalWindow.h"

namespace game {

void ModalQuestion::OnStart() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    // Added after the asking component's own handler, so the window exists.
    engine::Ref<ModalQuestion> self(this);
    button->onClick.AddListener([self] {
        if (self) self->Name();
    });
}

void ModalQuestion::Name() {
    VarnModalWindow* window = VarnModalWindow::inst().get();
    if (!window) return;
    engine::Transform* label = window->transform().FindDeep("Question");
    if (!label) return;
    // Through the label's translation when it has one, so the question
    // changes with the language setting like every other label.
    if (auto* rus = label->sceneObject().GetComponent<LocalizeToRus>())
        rus->SetTexts(question, rusQuestion);
    else if (auto* text = label->sceneObject().GetComponent<engine::Text>())
        text->text = question;
}

void ModalQuestion::Describe(engine::Fields<ModalQuestion>& f) {
    f.Field("question", &ModalQuestion::question);
    f.Field("rusQuestion", &ModalQuestion::rusQuestion);
    f.Method("Name", &ModalQuestion::Name);
}

REGISTER_COMPONENT(ModalQuestion);

}  // namespace game
