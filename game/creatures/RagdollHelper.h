#pragma once
// RagdollHelper: switches a character between its animated setup (the
// animator drives the skeleton; the limbs are kinematic trigger volumes
// that follow it and the root capsule carries the body) and its ragdoll
// (the animator is off; the limbs are loose bodies held by their joints),
// and blends a lying ragdoll back into the get-up animation: the lying pose
// is captured, the root turned along the body, and the limbs fade from the
// captured pose into the animation.
//
// The root carries this, the animator, a rigid body and the root capsule;
// the limbs below it each carry a body, a collider and (all but the hips) a
// joint. The first body below the root is the hips.
//
// Scene data: {"type": "RagdollHelper", "ragdollToClipworkBlendTime": 0.5}

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/FieldCodec.h"

namespace engine {
class Animator;
class RigidBody;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class RagdollHelper : public engine::Behaviour {
public:
    enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

    struct BodyPart {
        engine::Ref<engine::Transform> transform;
        engine::Vec3 storedPosition{0};
        engine::Quat storedRotation{1, 0, 0, 0};
    };

    RagdollState state = RagdollState::animated;
    float ragdollToClipworkBlendTime = 0.5f;
    float clipworkToGetUpTransitionTime = 0.05f;
    float ragdollingEndTime = -100;
    engine::Vec3 ragdolledHipPosition{0};
    engine::Vec3 ragdolledHeadPosition{0};
    engine::Vec3 ragdolledFeetPosition{0};
    std::vector<BodyPart> bodyParts;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::RigidBody> rgb;
    engine::Ref<engine::Transform> hips;
    float intervalOfRootUpdate = 1;
    float lastUpdateTime = 0;

    static void Describe(engine::Fields<RagdollHelper>& f);
    void OnStart() override;
    void OnLateFrame() override;

    /// True while the body is a ragdoll or blending back.
    bool ragdolled() const { return state != RagdollState::animated; }
    void SetRagdolled(bool value);
    /// true: the animated setup; false: the ragdoll.
    void setKinematic(bool newValue);

private:
    /// The hips' body: the second rigid body in the engine's order.
    engine::Transform* HipsBody();
    void CaptureLyingPose();
    void Recentre();
    void TurnRootAlongBody();
    void BlendLimbs(float blend);
    engine::Vec3 BonePosition(int humanBone) const;
    engine::Vec3 FeetMidpoint() const;
};

}  // namespace game
