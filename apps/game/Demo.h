#pragma once
// Demo: the scripted play-through the game runs headless when no frame count
// is given. It plays the way a person would, through the virtual input: it
// clicks Play on the main menu, walks the player into the first save point,
// waits for the compass, goes back to the menu through the question window
// and checks that the menu now offers to clear the saved game. It prints one
// line per step and fails when a step does not happen in time.

#include <filesystem>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace app {

class Demo {
public:
    explicit Demo(engine::World& world) : world_(world) {}

    /// Called before every frame; false once the demo is over.
    bool BeforeFrame();
    bool succeeded() const { return step_ == Step::Done; }

private:
    enum class Step {
        OnMenu,
        Loading,
        WalkToSave,
        WaitForCompass,
        BackToMenu,
        Answer,
        CheckMenu,
        Done,
        Failed
    };

    void Go(Step next, const std::string& line);
    void Fail(const std::string& why);
    bool Click(const char* path);
    bool Waited(float seconds) const;
    bool SavedSince() const;
    void WalkToward(engine::SceneObject& player, const engine::Vec3& goal);
    void StopWalking();

    engine::World& world_;
    Step step_ = Step::OnMenu;
    float since_ = 0;     // game seconds in the current step
    int stepFrames_ = 0;  // frames in the current step
    bool pendingRelease_ = false;
    std::filesystem::file_time_type savedBefore_{};
};

}  // namespace app
