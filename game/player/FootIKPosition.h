#pragma once
// FootIKPosition: plants the player's feet on uneven ground during the
// animation IK pass, along the character's own gravity (so it also works on
// the walls of a gravity zone), and measures for each foot how far the ground
// lies above (+) or below (-) where the animation puts it, -1 when no ground
// is in reach. HumPhysic holds the body at the lower foot from these while
// the character stands or walks slowly. Only foot positions are corrected.
//
// A foot whose ground is higher than the animation allows is lifted onto it
// at once; a foot that leaves the ground stays where it was planted and
// fades back to its animation at footSpeed (0.1 s at full weight).

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
enum class AvatarIKGoal;
}  // namespace engine

namespace game {

class HumPhysic;

class FootIKPosition : public engine::Behaviour {
public:
    engine::Ref<HumPhysic> humPh;
    engine::Ref<engine::Animator> antr;
    float footLengsCompensation = 0.1f;
    float rightFootOffsetByGravAxis = 0;
    float leftFootOffsetByGravAxis = 0;
    engine::Vec3 rightFootPrevIKPosition{0};
    engine::Vec3 leftFootPrevIKPosition{0};
    float rightFootWeight = 0;
    float leftFootWeight = 0;

    /// Weight a released foot loses per second.
    static constexpr float footSpeed = 10.0f;
    /// Metres above the animated foot the ray starts, plus footLengsCompensation.
    static constexpr float kReachUp = 0.5f;

    void OnLoad() override;
    void OnIK(int layer) override;

    /// Measures and places one foot (left or right foot goal); the signed
    /// height in metres the foot would have to rise, or -1 for no ground.
    float CheckFootGrounded(engine::AvatarIKGoal goal);

    float FootLengsCompensation() const { return footLengsCompensation; }
    float RightFootOffsetByGravAxis() const { return rightFootOffsetByGravAxis; }
    float LeftFootOffsetByGravAxis() const { return leftFootOffsetByGravAxis; }
};

}  // namespace game
