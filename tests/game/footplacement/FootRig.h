#pragma once
// A standing humanoid with the foot placer and ground made of boxes, for the
// foot placement tests. Unrotated, the animated feet stand at x = -0.1 (left)
// and 0.1 (right), z = 0, with the ankles (the IK goals) 0.1 above the root:
// each foot's probes start 0.6 above the root.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/footplacement/FootPlacementData.h"
#include "game/footplacement/MecFootPlacer.h"
#include "tests/support/TestWorld.h"

namespace foottest {

using engine::Quat;
using engine::Vec3;

/// Nothing moves; the base layer runs the IK pass.
inline const char* kStand = R"({"clips": [{"name": "Idle", "length": 1}],
    "layers": [{"name": "Base", "ikPass": true, "states": [{"name": "Idle", "clip": "Idle"}]}]})";

inline constexpr float kProbeStartY = 0.6f;  ///< above the root, for both feet

struct FootRig {
    testing_support::TestWorld w;
    engine::SceneObject* root = nullptr;
    engine::Animator* anim = nullptr;
    game::FootPlacementData* left = nullptr;
    game::FootPlacementData* right = nullptr;
    game::MecFootPlacer* placer = nullptr;

    /// `feet`: which foot data the character carries ("LR", "L", "").
    explicit FootRig(const std::string& feet = "LR", bool withPlacer = true, const char* controller = kStand) {
        root = &w->CreateObject("Char");
        engine::HumanoidShape shape;
        shape.bodyMesh = false;
        shape.face = false;
        engine::HumanoidBuilder::Build(*root, shape);
        anim = &root->AddComponent<engine::Animator>();
        anim->SetController(engine::AnimatorController::Parse(*w, controller, "test.json"));
        for (char c : feet) {
            auto& d = root->AddComponent<game::FootPlacementData>();
            d.IsLeftFoot = c == 'L';
            (c == 'L' ? left : right) = &d;
        }
        if (withPlacer) placer = &root->AddComponent<game::MecFootPlacer>();
    }

    /// A box of `size`, turned by `rotation`, whose top face is centred on `top`.
    engine::SceneObject& Box(const Vec3& top, const Vec3& size = {4, 1, 4},
                             const Quat& rotation = engine::math::Identity()) {
        engine::SceneObject& b = w->CreateObject("Ground");
        b.transform().SetPosition(top - rotation * Vec3(0, size.y * 0.5f, 0));
        b.transform().SetRotation(rotation);
        b.AddComponent<engine::BoxCollider>().SetSize(size);
        return b;
    }
    /// Flat ground under both feet at height y.
    engine::SceneObject& Floor(float y) { return Box({0, y, 0}); }

    /// A ramp rising forward (+z) at `degrees` (negative: falling) from the
    /// edge line at height `edgeY`, depth `edgeZ`, 2 m long down its slope.
    engine::SceneObject& Ramp(float edgeZ, float edgeY, float degrees) {
        const Quat r = engine::math::Euler(-degrees, 0, 0);
        return Box(Vec3(0, edgeY, edgeZ) + r * engine::math::kForward, {4, 1, 2}, r);
    }

    void Step(int n = 1) { w.Frames(n); }
};

}  // namespace foottest
