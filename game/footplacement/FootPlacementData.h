#pragma once
// One foot of a two-legged animated character, as the foot placer
// (MecFootPlacer) sees it: the foot's size and probe settings, which scenes
// set, and the state the placer keeps between IK passes (ground targets,
// weight fade, plant). A character carries two, one with IsLeftFoot, on the
// object of its MecFootPlacer. Passive: only the placer changes its state.

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class FootPlacementData : public engine::Behaviour {
public:
    /// Which ground target an operation addresses. HEEL is the point beside
    /// the foot, not behind it. The fixed int underneath makes any int a
    /// valid value, so a caller's stray number is ignored rather than being
    /// undefined behaviour.
    enum Target : int { FOOT = 0, TOE = 1, HEEL = 2 };

    // ---- settings
    bool IsLeftFoot = false;
    bool mPlantFoot = true;
    /// 0 no ground below the foot, 1 ground seen but out of reach, 2 contact.
    int onGraund = 0;
    engine::Vec3 mForwardVector{0, 0, 1};
    engine::Vec3 mIKHintOffset{0, 0, 0};
    engine::Vec3 mUpVector{0, 1, 0};
    float mFootOffsetDist = 0.5f;
    float mFootLength = 0.22f;
    float mFootHalfWidth = 0.05f;
    float mFootHeight = 0.1f;
    float mFootRotationLimit = 45;
    float mTransitionTime = 0.2f;
    float mExtraRayDistanceCheck = 0;

    // ---- placer state
    bool mFootPlantIsOnTransition = false;
    float mFootPlantBlendSpeed = 0;
    engine::Vec3 mTargetPos{0};
    engine::Vec3 mTargetToePos{0};
    engine::Vec3 mTargetHeelPos{0};
    engine::Vec3 mRotatedFwdVec{0};
    engine::Vec3 mRotatedIKHintOffset{0};
    float mTargetFootWeight = 0;
    float mCurrentFootWeight = 0;
    float mGoalBlendSpeed = 0;
    float mPlantBlendFactor = 0;
    bool mFootPlanted = false;
    engine::Vec3 mFootPlantedPos{0};
    // Zero, not the identity: it is only read once the foot has been planted.
    engine::Quat mFootPlantedRot{0, 0, 0, 0};

    static void Describe(engine::Fields<FootPlacementData>& f);

    /// mUpVector in world axes: turned by the object, never scaled or
    /// normalised (a longer up vector lengthens every probe offset).
    engine::Vec3 MUpVector() const;

    void SetTargetPos(Target target, const engine::Vec3& target_pos);
    engine::Vec3 GetTargetPos(Target target) const;

    /// The turn about the world vertical by the y Euler angle of `rotation`:
    /// what is left of a foot's rotation once its pitch and roll are dropped.
    static engine::Quat HeadingRotation(const engine::Quat& rotation);
    void CalculateRotatedFwdVec();
    engine::Vec3 GetRotatedFwdVec() const { return mRotatedFwdVec; }
    void CalculateRotatedIKHint();
    engine::Vec3 GetRotatedIKHint() const { return mRotatedIKHintOffset; }

    void SetTargetFootWeight(float weight) { mTargetFootWeight = weight; }
    float GetTargetFootWeight() const { return mTargetFootWeight; }
    void SetCurrentFootWeight(float weight) { mCurrentFootWeight = weight; }
    float GetCurrentFootWeight() const { return mCurrentFootWeight; }
    void SetGoalBlendSpeed(float speed) { mGoalBlendSpeed = speed; }
    float GetGoalBlendSpeed() const { return mGoalBlendSpeed; }

    float GetPlantBlendFactor() const { return mPlantBlendFactor; }
    void SetPlantBlendFactor(float factor) { mPlantBlendFactor = factor; }
    /// Starts a blend toward planted; the sign of `blend_speed` is ignored.
    void EnablePlantBlend(float blend_speed);
    /// Starts a blend toward unplanted; the sign of `blend_speed` is ignored.
    void DisablePlantBlend(float blend_speed);
    float GetFootPlantBlendSpeed() const { return mFootPlantBlendSpeed; }
    void PlantBlendTransitionEnded() { mFootPlantIsOnTransition = false; }
    bool IsPlantOnTransition() const { return mFootPlantIsOnTransition; }
    void SetFootPlanted(bool planted) { mFootPlanted = planted; }
    bool GetFootPlanted() const { return mFootPlanted; }
    void SetPlantedPos(const engine::Vec3& planted_pos) { mFootPlantedPos = planted_pos; }
    engine::Vec3 GetPlantedPos() const { return mFootPlantedPos; }
    void SetPlantedRot(const engine::Quat& planted_rot) { mFootPlantedRot = planted_rot; }
    engine::Quat GetPlantedRot() const { return mFootPlantedRot; }

    /// This foot's IK goal.
    engine::AvatarIKGoal Goal() const {
        return IsLeftFoot ? engine::AvatarIKGoal::LeftFoot : engine::AvatarIKGoal::RightFoot;
    }
};

}  // namespace game
