#pragma once
// Demo: the scripted play-through the game runs headless when no frame count
// is given. It plays the way a person would, through the virtual input: it
// clicks Play on the main menu, walks the player into the first save point,
// waits for the compass, walks to the crate and clicks the key the action
// panel offers over it, opens the inventory with "Fire3" to see the key,
// takes the pistol, shoots it empty and brings 30 cartridges back with the
// rewarded video, goes back to the menu through the question window and
// checks that the menu now offers to clear the saved game. It prints one
// line per step, and the first creature that comes on the level, and fails
// when a step does not happen in time or no creature came.

#include <filesystem>
#include <string>

#include "apps/game/PathWalker.h"
#include "engine/core/Math.h"
#include "game/world/inventory/Inventar.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace game {
class WeaponGun;
}

namespace app {

class Demo {
public:
    explicit Demo(engine::World& world) : world_(world), walker_(world) {}

    /// Called before every frame; false once the demo is over.
    bool BeforeFrame();
    bool succeeded() const { return step_ == Step::Done; }

private:
    enum class Step {
        OnMenu,
        Loading,
        WalkToSave,
        WaitForCompass,
        WalkToCrate,
        TakeKey,
        OpenInventory,
        CloseInventory,
        TakePistol,
        EmptyPistol,
        WatchReward,
        BackToMenu,
        Answer,
        CheckMenu,
        Done,
        Failed
    };

    void Go(Step next, const std::string& line);
    void Fail(const std::string& why);
    bool Click(const char* path);
    void Click(const engine::SceneObject& o);
    std::string AmmoText() const;
    bool Waited(float seconds) const;
    bool SavedSince() const;
    void WalkToward(engine::SceneObject& player, const engine::Vec3& goal);
    void StopWalking();
    /// The action panel's button with exactly this label, if it shows one.
    engine::SceneObject* OfferedAction(const std::string& label) const;
    /// The inventory panel's entry with this label, if the panel is open.
    engine::SceneObject* InventoryEntry(const std::string& label) const;
    game::WeaponGun* GunInHands() const;
    bool PlayerHas(game::Inventar::GOTypes kind) const;
    bool Crate();
    /// Prints the first creature that comes on the level.
    void NoteCreature();

    engine::World& world_;
    PathWalker walker_;
    Step step_ = Step::OnMenu;
    float since_ = 0;     // game seconds in the current step
    int stepFrames_ = 0;  // frames in the current step
    bool pendingRelease_ = false;
    bool creatureSeen_ = false;
    int shotsFrom_ = 0;     // cartridges when the shooting began
    int lastCount_ = 0;     // cartridges after the last shot seen
    int shotsTaken_ = 0;
    float lastShotAt_ = 0;  // seconds into the step of that shot
    std::filesystem::file_time_type savedBefore_{};
};

}  // namespace app
