#pragma once
// Plants a two-legged character's feet on uneven ground during the animation
// IK pass. Sits on the animator's object next to two FootPlacementData (one
// per foot). Each pass, per active foot: short rays down under the foot, the
// toe and beside the foot give three ground targets; their pitch and roll are
// held within the foot's rotation limit; the foot's IK weight fades in while
// the ground is in reach and out when it is not; the animator gets the foot's
// IK position and rotation and a knee hint. It also keeps an optional plant
// (the foot locked where it touched down) and writes each foot's onGraund.
//
// Foot ids are the animator's IK goal numbers: left 0, right 1; any other id
// does nothing. The public switches are for scene scripts.
//
// Ray budget per foot and pass: the foot, toe and side probes, plus one
// re-probe under the planted position for each while the foot is planted.

#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "game/footplacement/FootPlacementData.h"

namespace game {

class MecFootPlacer : public engine::Behaviour {
public:
    engine::Ref<FootPlacementData> mLeftFoot;
    engine::Ref<FootPlacementData> mRightFoot;
    engine::Ref<engine::Animator> mAnim;
    /// Reset to the first layer at every contact search (see FindContactPoints).
    uint32_t mLayerMask = engine::layers::kAll;
    // The last good placement of each foot: the foot contact as a world
    // point, toe and side as offsets from it. Fallbacks glide from these back
    // to the animation instead of snapping when a foot fades out or a probe
    // misses.
    engine::Vec3 mLeftFootContact_Ontransition_Disable{0};
    engine::Vec3 mLeftToeContact_Ontransition_Disable{0};
    engine::Vec3 mLeftHeelContact_Ontransition_Disable{0};
    engine::Vec3 mRightFootContact_Ontransition_Disable{0};
    engine::Vec3 mRightToeContact_Ontransition_Disable{0};
    engine::Vec3 mRightHeelContact_Ontransition_Disable{0};
    bool mLeftFootActive = true;
    bool mRightFootActive = true;

    /// Tolerance of every weight comparison.
    static constexpr float mEpsilon = 0.005f;

    void OnStart() override;
    void OnIK(int layer) override;

    void SetActive(int foot_id, bool active);
    bool IsActive(int foot_id) const;
    void SetLayerMask(uint32_t layer_mask) { mLayerMask = layer_mask; }
    uint32_t GetLayerMask() const { return mLayerMask; }
    /// -1 for an unknown foot.
    float GetPlantBlendWeight(int foot_id) const;
    void SetPlantBlendWeight(int foot_id, float weight);
    void EnablePlant(int foot_id, float blend_speed);
    void DisablePlant(int foot_id, float blend_speed);

    // ---- the steps of one foot's pass
    void ResetIKParams(int foot_id);
    void SetIKWeight(int foot_id, float target_weight, float transition_time);
    void CalculateIKGoalWeights(int foot_id);
    void CheckForLimits(int foot_id);
    void UpdateFootPlantBlendWeights(int foot_id);
    void FindContactPoints(int foot_id);
    void FootPlacement(int foot_id);

    /// The quarter turn about the world vertical that gives a foot's side
    /// direction (to the right of its heading) for both feet.
    static engine::Quat QuarterTurn() { return engine::math::QuatXYZW(0, 0.7071f, 0, 0.7071f); }

private:
    struct SavedContacts {
        engine::Vec3& foot;
        engine::Vec3& toe;
        engine::Vec3& side;
    };
    FootPlacementData* Foot(int foot_id) const;
    SavedContacts Saved(int foot_id);
    /// While the foot is planted, pulls a probe's hit toward the ground under
    /// the planted position by the plant blend (one more ray).
    engine::Vec3 PulledTowardPlant(const FootPlacementData& d, const engine::Vec3& point,
                                   const engine::Vec3& startOffset, const engine::Vec3& down,
                                   float length) const;
    /// The foot's goal rotation from its toe and side targets: pitch and
    /// heading from the toe, roll from the side.
    engine::Quat GoalRotation(const FootPlacementData& d) const;
    void SetKneeHint(int foot_id, const FootPlacementData& d);
};

}  // namespace game
