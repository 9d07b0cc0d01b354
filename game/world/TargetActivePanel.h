#pragma once
// TargetActivePanel: the column of action buttons that floats over the
// object the player could act on. The player's search fills it through
// inst(); each button runs its action and then empties the panel, so the
// next search builds it afresh from what is still on offer. The E key
// presses the top button, for a player whose mouse turns the view.
//
// Content: the panel's object (with a RectTransform) carries, somewhere at
// or below it, a template button whose own object has the Image that shows
// the action's icon and whose children hold the Text for its name. The
// template stays hidden; copies stand under its parent at local x 80, the
// first at y -80 and each next one 170 lower. An emptied panel hides its
// copies and fills them again for the next offer: walking past things to
// use makes and destroys nothing once the panel has shown its most buttons.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/InlineFunction.h"
#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/ui/Sprite.h"

namespace engine {
class RectTransform;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class TargetActivePanel : public engine::Behaviour {
public:
    /// What a button runs (kept in the panel: an offer allocates nothing).
    using PressOnBtn = engine::InlineFunction<void()>;
    /// Presses the top button, as a click on it does.
    static constexpr engine::Key kActionKey = engine::Key::E;

    /// The panel in use in the current run (set at start).
    static engine::Ref<TargetActivePanel>& inst();
    engine::Ref<engine::Transform> _baseButton;
    engine::Ref<engine::RectTransform> _rect;
    engine::Vec3 _offset{0, 0, 0};
    std::vector<engine::Ref<engine::Transform>> _buttons;
    engine::Vec3 _targetGlobalPosition{0, 0, 0};

    static void Describe(engine::Fields<TargetActivePanel>& f);

    void OnStart() override;
    void OnFrame() override;

    /// Adds one button; an action without an icon is never shown.
    void AddAction(const std::string& name, const engine::SpriteRef& icon, PressOnBtn press);
    void Clear();
    void SetPosition(const engine::Vec3& globalPosition) { _targetGlobalPosition = globalPosition; }

private:
    /// A shown button was pressed: its action runs, then the panel empties.
    void Pressed(const engine::Transform& button);
    /// A hidden copy to show again, or a new one.
    engine::SceneObject& NextEntry(const std::string& name, const engine::SpriteRef& icon);
    engine::SceneObject& MakeEntry(const std::string& name, const engine::SpriteRef& icon);

    /// What the shown buttons run, in order. A copy of the panel starts
    /// without: the actions' captures cannot be copied.
    struct Actions : std::vector<PressOnBtn> {
        Actions() = default;
        Actions(const Actions&) : std::vector<PressOnBtn>() {}
        Actions& operator=(const Actions&) { return *this; }
    };
    Actions _actions;
    std::vector<engine::Ref<engine::Transform>> _spare;  // hidden copies for the next offers
};

}  // namespace game
