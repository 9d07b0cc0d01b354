#include "game/world/TargetActivePanel.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/EntryFromTemplate.h"

namespace game {

namespace {
constexpr float kFirstX = 80;
constexpr float kFirstY = -80;
constexpr float kRowStep = 170;
constexpr size_t kReadyButtons = 4;  ///< hidden copies made at start: more than an offer of the level shows

struct PanelRun {
    engine::Ref<TargetActivePanel> inst;
};
}  // namespace

engine::Ref<TargetActivePanel>& TargetActivePanel::inst() {
    return engine::World::Current().RunState<PanelRun>().inst;
}

void TargetActivePanel::OnStart() {
    inst() = this;
    // The template may already be hidden in the content.
    if (auto* button = GetComponentInChildren<engine::Button>(true)) {
        _baseButton = &button->transform();
        button->sceneObject().SetActive(false);
    }
    _rect = GetComponent<engine::RectTransform>();
    Clear();
    // Made now, so the first offers in play make nothing.
    _buttons.reserve(kReadyButtons);
    _actions.reserve(kReadyButtons);
    _spare.reserve(kReadyButtons);
    for (size_t i = 0; i < kReadyButtons && _baseButton; ++i) {
        engine::SceneObject& copy = MakeEntry("", nullptr);
        copy.SetActive(false);
        _spare.push_back(&copy.transform());
    }
}

void TargetActivePanel::OnFrame() {
    if (_buttons.empty()) return;
    // With the mouse turning the view, the panel runs from the pointer that
    // goes for it; the key does what a click on the top button does.
    if (engine::Input::GetKeyDown(kActionKey)) {
        if (_buttons.front()) Pressed(*_buttons.front());
        return;
    }
    if (!_rect) return;
    engine::Camera* camera = world().scene().MainCamera();
    if (!camera) return;
    _rect->SetPosition(camera->WorldToScreenPoint(_targetGlobalPosition));
}

void TargetActivePanel::Clear() {
    _offset = engine::math::kRight * kFirstX + engine::math::kUp * kFirstY;
    // Last first: the next offer takes them back in the order they stood.
    for (auto it = _buttons.rbegin(); it != _buttons.rend(); ++it) {
        if (!*it) continue;
        (*it)->sceneObject().SetActive(false);
        _spare.push_back(std::move(*it));
    }
    _buttons.clear();
    _actions.clear();
}

void TargetActivePanel::AddAction(const std::string& name, const engine::SpriteRef& icon,
                                  PressOnBtn press) {
    if (!icon || !_baseButton) return;
    engine::SceneObject& entry = NextEntry(name, icon);
    _buttons.push_back(&entry.transform());
    _actions.push_back(std::move(press));
    _offset -= engine::math::kUp * kRowStep;
}

engine::SceneObject& TargetActivePanel::NextEntry(const std::string& name, const engine::SpriteRef& icon) {
    while (!_spare.empty()) {
        engine::Ref<engine::Transform> entry = std::move(_spare.back());
        _spare.pop_back();
        if (entry) return RefillEntry(entry->sceneObject(), _offset, name, icon);
    }
    return MakeEntry(name, icon);
}

engine::SceneObject& TargetActivePanel::MakeEntry(const std::string& name, const engine::SpriteRef& icon) {
    engine::SceneObject& copy = EntryFromTemplate(*_baseButton, _offset, name, icon);
    // One listener for the copy's whole life: it runs whatever the copy
    // offers at the time it is pressed.
    if (auto* button = copy.GetComponent<engine::Button>()) {
        engine::Ref<TargetActivePanel> self = this;
        engine::Ref<engine::Transform> shown = &copy.transform();
        button->onClick.AddListener([self, shown] {
            if (self && shown) self->Pressed(*shown);
        });
    }
    return copy;
}

void TargetActivePanel::Pressed(const engine::Transform& button) {
    for (size_t i = 0; i < _buttons.size(); ++i) {
        if (_buttons[i].get() != &button || i >= _actions.size()) continue;
        // Taken out first: the action may empty or refill the panel.
        PressOnBtn action = std::move(_actions[i]);
        if (action) action();
        break;
    }
    Clear();
}

void TargetActivePanel::Describe(engine::Fields<TargetActivePanel>& f) {
    f.Method("Clear", &TargetActivePanel::Clear);
}

REGISTER_COMPONENT(TargetActivePanel);

}  // namespace game
