/*
 * Casts a ray along gravity through each foot's animated position, pins the foot to the ground it
 * finds, and stores the signed height difference. OnIK runs both feet; each keeps its own weight
 * and last planted position between passes, and these carry the fade after ground drops away.
 */
#include "game/player/FootIKPosition.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "game/player/HumPhysic.h"

namespace game {

void FootIKPosition::OnLoad() {
    humPh = GetComponent<HumPhysic>();
    antr = GetComponent<engine::Animator>();
}

void FootIKPosition::OnIK(int /*layer*/) {
    if (!antr) return;
    leftFootOffsetByGravAxis = CheckFootGrounded(engine::AvatarIKGoal::LeftFoot);
    rightFootOffsetByGravAxis = CheckFootGrounded(engine::AvatarIKGoal::RightFoot);
}

float FootIKPosition::CheckFootGrounded(engine::AvatarIKGoal goal) {
    if (!antr) return -1;
    const bool left = goal == engine::AvatarIKGoal::LeftFoot;
    float& weight = left ? leftFootWeight : rightFootWeight;
    engine::Vec3& planted = left ? leftFootPrevIKPosition : rightFootPrevIKPosition;
    const float f = footLengsCompensation;
    const engine::Vec3 n = humPh ? humPh->GravityNormal() : engine::Vec3(0, -1, 0);

    const engine::Vec3 a = antr->GetIKPosition(goal);
    engine::RaycastHit hit;
    // With f = 0.1 the ray starts 0.4 above the animated foot and reaches 0.6 below it. A hit at
    // 0.3 gives +0.2, one at 0.8 gives -0.3; the lowest hit gives -0.5, so -1 stays distinct.
    if (!engine::Physics::Raycast(a - n * (kReachUp - f), n, hit, 5 * f + kReachUp)) {
        weight = 0;
        antr->SetIKPositionWeight(goal, 0);
        return -1;
    }
    const engine::Vec3 onGround = hit.point - n * f;
    if (hit.distance < kReachUp) {
        // Higher than the animation allows: onto it at once.
        antr->SetIKPosition(goal, onGround);
        planted = onGround;
        weight = 1;
        antr->SetIKPositionWeight(goal, 1);
        return glm::length(onGround - a);
    }
    // Lower: the foot stays where it stood and fades back to its animation.
    const float dt = humPh ? humPh->AnimUpdateInterval() : 0.0f;
    // A 0.02 s step takes off 0.2, so full weight lasts five passes. The stored weight may dip
    // below zero; the next pass resets it.
    weight = weight > 0 ? weight - dt * footSpeed : 0.0f;
    antr->SetIKPosition(goal, planted);
    antr->SetIKPositionWeight(goal, std::max(weight, 0.0f));
    return -glm::length(onGround - a);
}

REGISTER_COMPONENT(FootIKPosition);

}  // namespace game
