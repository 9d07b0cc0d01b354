#include "game/world/TargetActivePanel.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/EntryFromTemplate.h"

namespace game {

namespace {
constexpr float kFirstX = 80;
constexpr float kFirstY = -80;
constexpr float kRowStep = 170;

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
}

void TargetActivePanel::OnFrame() {
    if (_buttons.empty() || !_rect) return;
    engine::Camera* camera = world().scene().MainCamera();
    if (!camera) return;
    _rect->SetPosition(camera->WorldToScreenPoint(_targetGlobalPosition));
}

void TargetActivePanel::Clear() {
    _offset = engine::math::kRight * kFirstX + engine::math::kUp * kFirstY;
    DestroyEntries(_buttons);
}

void TargetActivePanel::AddAction(const std::string& name, const engine::SpriteRef& icon,
                                  PressOnBtn press) {
    if (!icon || !_baseButton) return;
    engine::SceneObject& copy = EntryFromTemplate(*_baseButton, _offset, name, icon);
    _buttons.push_back(&copy.transform());
    _offset -= engine::math::kUp * kRowStep;
    if (auto* button = copy.GetComponent<engine::Button>()) {
        button->onClick.AddListener(std::move(press));
        engine::Ref<TargetActivePanel> self = this;
        button->onClick.AddListener([self] {
            if (self) self->Clear();
        });
    }
}

void TargetActivePanel::Describe(engine::Fields<TargetActivePanel>& f) {
    f.Method("Clear", &TargetActivePanel::Clear);
}

REGISTER_COMPONENT(TargetActivePanel);

}  // namespace game
