#pragma once
// PanelPlayerInventar: the inventory panel. "Fire3" opens it, filled afresh
// with one entry per item kind the player carries (name, count, icon), and
// closes it again; the entries are not refreshed while it stays open.
//
// Content: `_baseButton` is a hidden template entry (an Image on its own
// object, a Text among its children) under a parent inside `_panel`; the
// copies stand in one column at local x 80, the first at y -80 and each next
// one 160 lower.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class PanelPlayerInventar : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> _baseButton;
    engine::Ref<engine::SceneObject> _panel;
    engine::Vec3 _offset{0, 0, 0};
    std::vector<engine::Ref<engine::Transform>> _buttons;

    static void Describe(engine::Fields<PanelPlayerInventar>& f);

    void OnStart() override;
    void OnFrame() override;

    /// Rebuilds the entries from the player's inventory.
    void ShowInventar();

private:
    void FillPlayerInventar();
};

}  // namespace game
