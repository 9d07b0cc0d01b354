/*
 * Fits each foot to the ground during the animator's IK callback. For an active foot,
 * FootPlacement refreshes the heading, advances the plant blend, casts the probes, limits the toe
 * and side targets, steps the weight fade, then hands goal, rotation and knee hint to the
 * animator. These steps talk to each other through FootPlacementData and the saved contacts, so
 * their order matters: the probes' fallbacks still see the weight of the previous pass, while the
 * animator gets the new one. A plant is recorded at the very end and therefore first bends the
 * probes one pass later.
 */
#include "game/footplacement/MecFootPlacer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"

namespace game {

using engine::AvatarIKGoal;
using engine::AvatarIKHint;
using engine::HumanBone;
using engine::Physics;
using engine::Quat;
using engine::RaycastHit;
using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
/// Metres the foot's planted re-probe reaches past the ground it was
/// planted on.
constexpr float kPlantedProbeSlack = 0.01f;

/// A toe or side offset pitched to exactly the rotation limit, up or down as
/// the offset was: `along` is the flat direction, `up` the foot's up vector.
Vec3 HeldAtLimit(const Vec3& offset, const Vec3& along, const Vec3& up, float length, float limit) {
    // An offset more than 90 degrees from up points downward, so the held offset must drop as
    // well. With length 0.22, a unit up vector and a limit of 45 degrees, the result goes 0.22
    // along and 0.22 up or down. The factor 0.017453292 turns degrees into radians.
    const float s = math::Angle(up, offset) > 90.0f ? -1.0f : 1.0f;
    return along * length + s * up * length * std::tan(limit * 0.017453292f);
}

// Zero counts as positive. The settling test in CalculateIKGoalWeights depends on this choice.
float SignOf(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace

void MecFootPlacer::OnStart() {
    mAnim = GetComponentInChildren<engine::Animator>();
    for (FootPlacementData* d : sceneObject().GetComponents<FootPlacementData>()) {
        // The first component found for each side wins, and a foot that is already assigned is
        // kept.
        if (d->IsLeftFoot && !mLeftFoot) mLeftFoot = d;
        if (!d->IsLeftFoot && !mRightFoot) mRightFoot = d;
        if (mLeftFoot && mRightFoot) break;
    }
}

void MecFootPlacer::OnIK(int layer) {
    if (mLeftFoot) FootPlacement(kLeft);
    if (mRightFoot) FootPlacement(kRight);
}

FootPlacementData* MecFootPlacer::Foot(int foot_id) const {
    if (foot_id == kLeft) return mLeftFoot.get();
    if (foot_id == kRight) return mRightFoot.get();
    return nullptr;
}

// Hands out references, so writing to the result changes the placer's own fields. Any id other
// than left gets the right foot's set, which is why callers check Foot() first.
MecFootPlacer::SavedContacts MecFootPlacer::Saved(int foot_id) {
    if (foot_id == kLeft)
        return {mLeftFootContact_Ontransition_Disable, mLeftToeContact_Ontransition_Disable,
                mLeftHeelContact_Ontransition_Disable};
    return {mRightFootContact_Ontransition_Disable, mRightToeContact_Ontransition_Disable,
            mRightHeelContact_Ontransition_Disable};
}

void MecFootPlacer::SetActive(int foot_id, bool active) {
    if (!Foot(foot_id)) return;
    bool& flag = foot_id == kLeft ? mLeftFootActive : mRightFootActive;
    // Just the change from off to on resets the foot. Repeating SetActive(true) must not restart a
    // fade that is under way or drop a plant.
    if (active && !flag) ResetIKParams(foot_id);
    flag = active;
}

bool MecFootPlacer::IsActive(int foot_id) const {
    if (foot_id == kLeft) return mLeftFootActive;
    if (foot_id == kRight) return mRightFootActive;
    return false;
}

float MecFootPlacer::GetPlantBlendWeight(int foot_id) const {
    const FootPlacementData* d = Foot(foot_id);
    return d ? d->GetPlantBlendFactor() : -1.0f;
}

// Leaves a running plant transition running: it carries on from the new factor. The value is
// stored unclamped and is clamped where PulledTowardPlant uses it.
void MecFootPlacer::SetPlantBlendWeight(int foot_id, float weight) {
    if (FootPlacementData* d = Foot(foot_id)) d->SetPlantBlendFactor(weight);
}

void MecFootPlacer::EnablePlant(int foot_id, float blend_speed) {
    if (FootPlacementData* d = Foot(foot_id)) d->EnablePlantBlend(blend_speed);
}

void MecFootPlacer::DisablePlant(int foot_id, float blend_speed) {
    if (FootPlacementData* d = Foot(foot_id)) d->DisablePlantBlend(blend_speed);
}

void MecFootPlacer::ResetIKParams(int foot_id) {
    FootPlacementData* d = Foot(foot_id);
    if (!d) return;
    // The foot starts again from pure animation, with no weight and no plant, and the next contact
    // fades it in. The plant blend factor is left as it was.
    d->SetTargetFootWeight(0);
    d->SetCurrentFootWeight(0);
    d->SetGoalBlendSpeed(0);
    d->SetFootPlanted(false);
    engine::Transform* bone =
        mAnim ? mAnim->GetBoneTransform(foot_id == kLeft ? HumanBone::LeftFoot : HumanBone::RightFoot) : nullptr;
    if (!bone) return;
    const Vec3 up = d->MUpVector();
    const Vec3 forward = d->GetRotatedFwdVec();
    SavedContacts saved = Saved(foot_id);
    saved.foot = bone->position();
    saved.toe = up * d->mFootOffsetDist + forward * d->mFootLength;
    // The side seed is kept as an offset from the foot target, the form the
    // side probe saves and its fallback reads: the flat foot's side point.
    // A world position here would turn the fallback toward a point metres
    // away whenever the side probe misses before its first hit.
    saved.side = (QuarterTurn() * forward) * d->mFootHalfWidth;
}

void MecFootPlacer::SetIKWeight(int foot_id, float target_weight, float transition_time) {
    FootPlacementData* d = Foot(foot_id);
    if (!d) return;
    // FindContactPoints asks for the same target pass after pass, so the speed is worked out when
    // the target changes and then kept. Recomputing it each time from the shrinking remainder
    // would make the fade slow down and drag. From 0 to 1 in 0.2 seconds gives a speed of 5 per
    // second; turning back at 0.5 gives -2.5, again a full 0.2 seconds.
    if (std::fabs(target_weight - d->GetTargetFootWeight()) > mEpsilon) {
        // A zero time would divide by zero below, so the weight jumps straight to its target.
        if (transition_time == 0) {
            d->SetGoalBlendSpeed(0.1f);
            d->SetCurrentFootWeight(target_weight);
        } else {
            d->SetGoalBlendSpeed((target_weight - d->GetCurrentFootWeight()) / transition_time);
        }
    }
    d->SetTargetFootWeight(target_weight);
}

void MecFootPlacer::CalculateIKGoalWeights(int foot_id) {
    FootPlacementData* d = Foot(foot_id);
    if (!d) return;
    const float target = d->GetTargetFootWeight();
    const float s = SignOf(target - d->GetCurrentFootWeight());
    const float current = d->GetCurrentFootWeight() + d->GetGoalBlendSpeed() * engine::Time::Delta();
    // Settles when the step crosses the target, comes within mEpsilon of it or leaves 0 to 1. The
    // speed is not cleared on arrival, so a resting weight keeps stepping away and is put back
    // here. Resting at 0 with speed -5 and a 0.02 second frame, it steps to -0.1; the sign does
    // not change, because SignOf(0) is positive, and the range test is what returns it to 0.
    const bool settled = s * SignOf(target - current) < 1.0f || std::fabs(current - target) < mEpsilon ||
                         current > 1.0f || current < 0.0f;
    d->SetCurrentFootWeight(settled ? target : current);
}

// Needs the fresh targets from FindContactPoints and must run before GoalRotation reads them. The
// targets are offsets from the foot, so their angle to the flat direction is the slope. With the
// default length 0.22 and limit 45, a toe 0.3 below the foot slopes about 54 degrees and is held
// at 0.22 below.
void MecFootPlacer::CheckForLimits(int foot_id) {
    FootPlacementData* d = Foot(foot_id);
    if (!d) return;
    const float limit = d->mFootRotationLimit;
    const Vec3 up = d->MUpVector();
    const Vec3 forward = d->GetRotatedFwdVec();
    const Vec3 side = QuarterTurn() * forward;
    const Vec3 toe = d->GetTargetPos(FootPlacementData::TOE);
    if (math::Angle(forward, toe) > limit)
        d->SetTargetPos(FootPlacementData::TOE, HeldAtLimit(toe, forward, up, d->mFootLength, limit));
    const Vec3 heel = d->GetTargetPos(FootPlacementData::HEEL);
    if (math::Angle(side, heel) > limit)
        d->SetTargetPos(FootPlacementData::HEEL, HeldAtLimit(heel, side, up, d->mFootHalfWidth, limit));
}

void MecFootPlacer::UpdateFootPlantBlendWeights(int foot_id) {
    FootPlacementData* d = Foot(foot_id);
    if (!d || !d->IsPlantOnTransition()) return;
    const float speed = d->GetFootPlantBlendSpeed();
    const float factor = d->GetPlantBlendFactor() + speed * engine::Time::Delta();
    // The end value is set exactly and the transition closed once the factor passes it. Landing on
    // exactly 1 does not count as passing, so the transition then ends on the next pass.
    if (speed > 0 && factor > 1.0f) {
        d->SetPlantBlendFactor(1);
        d->PlantBlendTransitionEnded();
    } else if (speed <= 0 && factor < 0.0f) {
        d->SetPlantBlendFactor(0);
        d->PlantBlendTransitionEnded();
    } else {
        d->SetPlantBlendFactor(factor);
    }
}

Vec3 MecFootPlacer::PulledTowardPlant(const FootPlacementData& d, const Vec3& point, const Vec3& startOffset,
                                      const Vec3& down, float length) const {
    // Without a plant, or when the ray under it misses, the fresh hit stands unchanged. Otherwise
    // a factor of 0 keeps the fresh hit, 1 takes the ground under the plant, and 0.25 moves a
    // quarter of the way.
    if (!d.mPlantFoot || !d.GetFootPlanted()) return point;
    RaycastHit hit;
    if (!Physics::Raycast(d.GetPlantedPos() + startOffset, down, hit, length, mLayerMask)) return point;
    return point + (hit.point - point) * math::Clamp01(d.GetPlantBlendFactor());
}

void MecFootPlacer::FindContactPoints(int foot_id) {
    FootPlacementData* d = Foot(foot_id);
    if (!d || !mAnim) return;
    SavedContacts saved = Saved(foot_id);
    // The cast works because foot ids equal the animator's goal numbers. The goal is read before
    // FootPlacement overwrites it.
    const Vec3 p = mAnim->GetIKPosition(static_cast<AvatarIKGoal>(foot_id));
    const Vec3 up = d->MUpVector();
    const Vec3 down = -up;
    const Vec3 forward = d->GetRotatedFwdVec();
    const Vec3 side = QuarterTurn() * forward;
    d->onGraund = 0;
    // Only the first layer is ground for feet, whatever a script set.
    mLayerMask = 1;
    // Rays start mFootOffsetDist above the goal, so ground higher than the foot is found too. With
    // the defaults and a unit up vector the reach is 0.6: a hit nearer than that is contact, and
    // one from there to 0.8 is ground seen.
    const float reach = d->mFootOffsetDist + d->mFootHeight + d->mExtraRayDistanceCheck;
    RaycastHit hit;

    // Under the foot: in reach is contact, a little beyond is ground seen.
    const Vec3 footStart = up * d->mFootOffsetDist;
    bool ok = true;
    if (Physics::Raycast(p + footStart, down, hit, reach + 0.2f, mLayerMask)) {
        if (hit.distance >= reach) {
            d->onGraund = 1;
            SetIKWeight(foot_id, 0, d->mTransitionTime);
            // As the weight falls, the target slides from the last contact to the animated foot;
            // at weight 0.5 it is halfway between them.
            d->SetTargetPos(FootPlacementData::FOOT, p + (saved.foot - p) * math::Clamp01(d->GetCurrentFootWeight()));
            ok = false;
        } else {
            d->onGraund = 2;
            SetIKWeight(foot_id, 1, d->mTransitionTime);
            // The planted position is the goal, a foot's height above the
            // ground it was planted on, so a re-probe of exactly the reach
            // would end on that ground and find it only by rounding luck.
            const Vec3 contact = PulledTowardPlant(*d, hit.point, footStart, down, reach + kPlantedProbeSlack);
            d->SetTargetPos(FootPlacementData::FOOT, contact);
            saved.foot = contact;
        }
    }
    // Read after the foot probe has set it, since the toe and side targets below are stored as
    // offsets from this point.
    const Vec3 foot = d->GetTargetPos(FootPlacementData::FOOT);
    const float weight = math::Clamp01(d->GetCurrentFootWeight());
    const float sideLength = d->mFootOffsetDist + d->mFootLength + d->mExtraRayDistanceCheck;

    // Under the toe.
    const Vec3 toeStart = footStart + forward * d->mFootLength;
    if (ok && Physics::Raycast(p + toeStart, down, hit, sideLength)) {
        const Vec3 toe = PulledTowardPlant(*d, hit.point, toeStart, down, sideLength) - foot;
        d->SetTargetPos(FootPlacementData::TOE, toe);
        saved.toe = toe;
    } else {
        // At full weight the last good toe offset is held, and at zero weight the foot is flat
        // along its heading. The side fallback below works the same way.
        d->SetTargetPos(FootPlacementData::TOE, math::Slerp(forward * d->mFootLength, saved.toe, weight));
    }

    // Beside the foot, to the right of its heading for both feet.
    const Vec3 sideStart = footStart + math::Normalized(side) * d->mFootHalfWidth;
    if (ok && Physics::Raycast(p + sideStart, down, hit, sideLength)) {
        const Vec3 heel = PulledTowardPlant(*d, hit.point, sideStart, down, sideLength) - foot;
        d->SetTargetPos(FootPlacementData::HEEL, heel);
        saved.side = heel;
    } else {
        d->SetTargetPos(FootPlacementData::HEEL, math::Slerp(side * d->mFootHalfWidth, saved.side, weight));
    }
}

Quat MecFootPlacer::GoalRotation(const FootPlacementData& d) const {
    const Vec3 forward = d.GetRotatedFwdVec();
    const Vec3 side = QuarterTurn() * forward;
    const Vec3 heel = d.GetTargetPos(FootPlacementData::HEEL);
    // The toe direction supplies pitch and heading, and its z angle is dropped because roll comes
    // from the side target. With forward (0, 0, 1), a toe offset of (0.22, 0, 0) gives a heading
    // of 90 degrees and no pitch.
    const Vec3 pitch = math::ToEuler(math::FromToRotation(d.mForwardVector, d.GetTargetPos(FootPlacementData::TOE)));
    // Facing away from the foot's own forward, the side turn reads the other
    // way round; straight back (180 degrees) is as far away as it gets.
    const float away = math::Angle(forward, d.mForwardVector);
    const Quat sideTurn = away > 90.0f ? math::FromToRotation(heel, side) : math::FromToRotation(side, heel);
    const float roll = math::ToEuler(sideTurn).z;
    // The roll is the right-hand factor, so it turns the foot about its own axis before pitch and
    // heading are applied.
    return math::Euler(pitch.x, pitch.y, 0) * math::Euler(0, 0, roll);
}

void MecFootPlacer::SetKneeHint(int foot_id, const FootPlacementData& d) {
    const bool right = foot_id == kRight;
    engine::Transform* knee = mAnim->GetBoneTransform(right ? HumanBone::RightLowerLeg : HumanBone::LeftLowerLeg);
    engine::Transform* footBone = right ? mAnim->GetBoneTransform(HumanBone::RightFoot) : nullptr;
    if (!knee || (right && !footBone)) return;
    // The knee above the foot as animated: from the right foot's bone, or
    // from the left foot's goal (still the animated foot at this point).
    const Vec3 base = knee->position() - (right ? footBone->position() : mAnim->GetIKPosition(AvatarIKGoal::LeftFoot));
    const AvatarIKHint hint = right ? AvatarIKHint::RightKnee : AvatarIKHint::LeftKnee;
    mAnim->SetIKHintPositionWeight(hint, d.GetCurrentFootWeight());
    // Carries the animated knee-to-foot offset over to the new foot target, then shifts it by the
    // toe offset and the foot's hint offset.
    mAnim->SetIKHintPosition(hint, base + d.GetTargetPos(FootPlacementData::FOOT) +
                                       d.GetTargetPos(FootPlacementData::TOE) + d.GetRotatedIKHint());
}

void MecFootPlacer::FootPlacement(int foot_id) {
    FootPlacementData* d = Foot(foot_id);
    if (!d || !mAnim || !IsActive(foot_id)) return;
    d->mForwardVector = math::Normalized(d->mForwardVector);
    d->CalculateRotatedIKHint();
    d->CalculateRotatedFwdVec();
    // Advanced before the probes so that they pull toward the plant with this pass's factor.
    UpdateFootPlantBlendWeights(foot_id);
    FindContactPoints(foot_id);
    CheckForLimits(foot_id);
    // Runs after the probes, which may just have changed the target and speed it steps with.
    CalculateIKGoalWeights(foot_id);

    const AvatarIKGoal goal = static_cast<AvatarIKGoal>(foot_id);
    const float weight = d->GetCurrentFootWeight();
    mAnim->SetIKRotationWeight(goal, weight);
    mAnim->SetIKRotation(goal, GoalRotation(*d));
    SetKneeHint(foot_id, *d);
    mAnim->SetIKPositionWeight(goal, weight);
    // Must follow SetKneeHint, which reads the left foot's animated goal. The target lies on the
    // ground, so the goal is raised by the foot's height.
    mAnim->SetIKPosition(goal, d->GetTargetPos(FootPlacementData::FOOT) + d->MUpVector() * d->mFootHeight);

    // A plant is taken once the fade has reached a target above zero, and is then kept through
    // partial fades until the weight is back at 0 or the foot is reset. Planting earlier would
    // lock the foot while it is still moving in.
    if (weight <= 0) {
        d->SetFootPlanted(false);
    } else if (d->mPlantFoot && !d->GetFootPlanted() &&
               std::fabs(d->GetTargetFootWeight() - weight) < mEpsilon) {
        d->SetPlantedPos(mAnim->GetIKPosition(goal));
        d->SetPlantedRot(mAnim->GetIKRotation(goal));
        d->SetFootPlanted(true);
    }
}

REGISTER_COMPONENT(MecFootPlacer);

}  // namespace game
