/*
 * Asks a yes/no question through a window copied from a template. Show makes the copy and stores
 * it in the world's run state, where inst() gives callers access for subscribing to `onChoose`;
 * OnFrame then waits for a button, reports the answer and destroys the window's object.
 */
#include "game/ui/VarnModalWindow.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/input/VirtualInput.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

namespace {
struct ModalWindowRun {
    engine::Ref<VarnModalWindow> inst;
};
}  // namespace

// Returns the stored reference itself, which lets Show assign through it.
engine::Ref<VarnModalWindow>& VarnModalWindow::inst() {
    return engine::World::Current().RunState<ModalWindowRun>().inst;
}

void VarnModalWindow::Describe(engine::Fields<VarnModalWindow>& f) {}

void VarnModalWindow::OnFrame() {
    auto* input = world().FindSystem<engine::VirtualInput>();
    if (!input) return;
    // Both answers in one frame: the yes goes first, and those still
    // subscribed afterwards hear the no as well.
    if (input->GetButtonDown("Submit")) {
        // Listeners are called before the destruction is requested, so the window still exists
        // while they run.
        onChoose.Invoke(true);
        world().Destroy(sceneObject());
    }
    if (input->GetButtonDown("Cancel")) {
        onChoose.Invoke(false);
        world().Destroy(sceneObject());
    }
}

void VarnModalWindow::Show() {
    engine::World& world = engine::World::Current();
    const engine::Ref<engine::SceneObject>& original = GameContentAsset::Instance().uiModalWindow;
    if (!original) return;
    engine::SceneObject& copy = world.Instantiate(*original);
    inst() = copy.GetComponentInChildren<VarnModalWindow>(true);
}

REGISTER_COMPONENT(VarnModalWindow);

}  // namespace game
