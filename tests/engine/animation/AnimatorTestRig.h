#pragma once
// A humanoid with an animator playing an inline controller, for tests.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

namespace animation_test {

struct Rig {
    testing_support::TestWorld w;
    engine::SceneObject* root = nullptr;
    engine::Animator* anim = nullptr;

    explicit Rig(const std::string& controllerJson, engine::HumanoidShape shape = {}) {
        shape.bodyMesh = false;
        shape.face = false;
        root = &w->CreateObject("Char");
        engine::HumanoidBuilder::Build(*root, shape);
        anim = &root->AddComponent<engine::Animator>();
        anim->SetController(engine::AnimatorController::Parse(*w, controllerJson, "test.json"));
    }
    engine::Transform& Bone(engine::HumanBone b) { return *anim->GetBoneTransform(b); }
    /// One physics step and one frame of 0.02 s.
    void Step(int n = 1) { w.Frames(n); }
};

/// The clip "Idle": nothing moves. "Walk": 1 s loop, 1.5 m forward, a leg
/// swing, an event at 0.5 s. "Pose": the left upper arm turned 90 about z;
/// "Flat": the left upper arm held in its bind pose.
inline const char* kClips = R"(
    {"name": "Idle", "length": 1},
    {"name": "Walk", "length": 1, "root": {"velocity": [0, 0, 1.5]},
     "curves": [{"bone": "LeftUpperLeg", "rotation": {"wave": {"amplitude": [30, 0, 0]}}}],
     "events": [{"time": 0.5, "function": "Step"}]},
    {"name": "Pose", "length": 1, "curves": [{"bone": "LeftUpperArm", "rotation": [0, 0, 90]}]},
    {"name": "Flat", "length": 1, "curves": [{"bone": "LeftUpperArm", "rotation": [0, 0, 0]}]},
    {"name": "Once", "length": 0.5, "loop": false}
)";

}  // namespace animation_test
