/*
 * Keeps one foot's settings and its three target points, and derives the foot's directions from
 * the settings and the current pose. Heading is handled apart from tilt: the Calculate methods
 * reduce a rotation to its turn about the vertical axis and apply it to the configured vectors.
 * Their results stay in members until the next call, so they must be called again after the pose
 * changes.
 */
#include "game/footplacement/FootPlacementData.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace game {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

void FootPlacementData::Describe(engine::Fields<FootPlacementData>& f) {
    f.Field("IsLeftFoot", &FootPlacementData::IsLeftFoot);
    f.Field("mPlantFoot", &FootPlacementData::mPlantFoot);
    f.Field("mForwardVector", &FootPlacementData::mForwardVector);
    f.Field("mIKHintOffset", &FootPlacementData::mIKHintOffset);
    f.Field("mUpVector", &FootPlacementData::mUpVector);
    f.Field("mFootOffsetDist", &FootPlacementData::mFootOffsetDist);
    f.Field("mFootLength", &FootPlacementData::mFootLength);
    f.Field("mFootHalfWidth", &FootPlacementData::mFootHalfWidth);
    f.Field("mFootHeight", &FootPlacementData::mFootHeight);
    f.Field("mFootRotationLimit", &FootPlacementData::mFootRotationLimit);
    f.Field("mTransitionTime", &FootPlacementData::mTransitionTime);
    f.Field("mExtraRayDistanceCheck", &FootPlacementData::mExtraRayDistanceCheck);
}

Vec3 FootPlacementData::MUpVector() const {
    return transform().rotation() * mUpVector;
}

void FootPlacementData::SetTargetPos(Target target, const Vec3& target_pos) {
    switch (target) {
        case FOOT: mTargetPos = target_pos; break;
        case TOE: mTargetToePos = target_pos; break;
        case HEEL: mTargetHeelPos = target_pos; break;
    }
}

Vec3 FootPlacementData::GetTargetPos(Target target) const {
    switch (target) {
        case FOOT: return mTargetPos;
        case TOE: return mTargetToePos;
        case HEEL: return mTargetHeelPos;
    }
    return math::kZero;
}

Quat FootPlacementData::HeadingRotation(const Quat& rotation) {
    // Half the yaw in radians, as a quaternion needs: a yaw of 90 degrees gives about 0.785, so y
    // and w both come to about 0.707. Pitch and roll are dropped.
    const float h = math::ToEuler(rotation).y * 3.1415927f / 180.0f * 0.5f;
    return math::QuatXYZW(0, std::sin(h), 0, std::cos(h));
}

void FootPlacementData::CalculateRotatedFwdVec() {
    engine::Animator* anim = GetComponentInChildren<engine::Animator>();
    if (!anim) return;
    Quat heading = HeadingRotation(anim->GetIKRotation(Goal()));
    // A planted foot blends from the animated heading at factor 0 to the planted one at 1.
    if (mFootPlanted && mPlantFoot)
        heading = math::Slerp(heading, HeadingRotation(mFootPlantedRot), mPlantBlendFactor);
    mRotatedFwdVec = heading * math::Normalized(mForwardVector);
}

void FootPlacementData::CalculateRotatedIKHint() {
    mRotatedIKHintOffset = HeadingRotation(transform().rotation()) * mIKHintOffset;
}

// The sign of the speed holds the direction: 2 or -2 becomes 2 here and -2 in DisablePlantBlend.
// Neither method touches mPlantBlendFactor itself.
void FootPlacementData::EnablePlantBlend(float blend_speed) {
    mFootPlantBlendSpeed = std::fabs(blend_speed);
    mFootPlantIsOnTransition = true;
}

void FootPlacementData::DisablePlantBlend(float blend_speed) {
    mFootPlantBlendSpeed = -std::fabs(blend_speed);
    mFootPlantIsOnTransition = true;
}

REGISTER_COMPONENT(FootPlacementData);

}  // namespace game
