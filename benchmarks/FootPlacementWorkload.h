#pragma once
// The "foot placement" workload: a character of our rig stands across the
// edge of a stair step, the left foot on the lower tread and the right on the
// higher one, both planted, so every IK pass of its MecFootPlacer casts the
// full budget of six rays per foot (three probes, three re-probes under the
// planted positions).
//
// Shared by the benchmark (benchmarks/footplacement.cpp) and its test, so both
// run the very same code.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/footplacement/FootPlacementData.h"
#include "game/footplacement/MecFootPlacer.h"

namespace footplacement {

using engine::Vec3;

inline constexpr float kStep = 0.02f;
inline constexpr int kWarmupFrames = 30;
inline constexpr float kLowerTread = 0.05f;   ///< under the left foot
inline constexpr float kHigherTread = 0.15f;  ///< under the right foot

class Workload {
public:
    Workload() : world_(Options()) {
        Tread(-0.55f, kLowerTread);
        Tread(0.55f, kHigherTread);
        engine::SceneObject& c = world_.CreateObject("Walker");
        engine::HumanoidShape shape;
        shape.bodyMesh = false;
        shape.face = false;
        engine::HumanoidBuilder::Build(c, shape);
        anim_ = &c.AddComponent<engine::Animator>();
        anim_->SetController(engine::AnimatorController::Parse(world_, kStand, "workload.json"));
        for (bool left : {true, false}) {
            auto& d = c.AddComponent<game::FootPlacementData>();
            d.IsLeftFoot = left;
            (left ? left_ : right_) = &d;
        }
        placer_ = &c.AddComponent<game::MecFootPlacer>();
        world_.StepFrames(1, kStep);
        placer_->EnablePlant(0, 1000);
        placer_->EnablePlant(1, 1000);
        world_.StepFrames(kWarmupFrames, kStep);
        animatedLeft_ = engine::HumanoidBuilder::BonePosition(engine::HumanBone::LeftFoot, shape);
        animatedRight_ = engine::HumanoidBuilder::BonePosition(engine::HumanBone::RightFoot, shape);
    }

    /// One IK pass of the placer for both feet, from the animated pose as the
    /// animator hands it over at the start of its pass.
    void Pass() {
        anim_->SetIKPosition(engine::AvatarIKGoal::LeftFoot, animatedLeft_);
        anim_->SetIKPosition(engine::AvatarIKGoal::RightFoot, animatedRight_);
        anim_->SetIKRotation(engine::AvatarIKGoal::LeftFoot, engine::math::Identity());
        anim_->SetIKRotation(engine::AvatarIKGoal::RightFoot, engine::math::Identity());
        placer_->OnIK(0);
    }

    /// Both feet are in contact and planted: the passes cast all six rays.
    bool bothPlanted() const {
        return left_->onGraund == 2 && right_->onGraund == 2 && left_->GetFootPlanted() && right_->GetFootPlanted() &&
               left_->GetPlantBlendFactor() == 1 && right_->GetPlantBlendFactor() == 1;
    }
    const game::FootPlacementData& left() const { return *left_; }
    const game::FootPlacementData& right() const { return *right_; }

private:
    static constexpr const char* kStand = R"({"clips": [{"name": "Idle", "length": 1}],
        "layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Idle", "clip": "Idle"}]}]})";

    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.contentRoot = GAME_SOURCE_DIR "/content";
        o.headless = true;
        return o;
    }
    /// A tread 1 m wide along x whose top is at `top`, its edge at x = 0.
    void Tread(float centerX, float top) {
        engine::SceneObject& t = world_.CreateObject("Tread");
        t.transform().SetPosition({centerX, top - 0.5f, 0});
        t.AddComponent<engine::BoxCollider>().SetSize({1.1f, 1, 2});
    }

    engine::World world_;
    engine::Animator* anim_ = nullptr;
    game::FootPlacementData* left_ = nullptr;
    game::FootPlacementData* right_ = nullptr;
    game::MecFootPlacer* placer_ = nullptr;
    Vec3 animatedLeft_{0};
    Vec3 animatedRight_{0};
};

}  // namespace footplacement
