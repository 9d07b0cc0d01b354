#include "game/player/AnimatorKickEvent.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/creatures/IDamageble.h"
#include "game/player/HumAimatorController.h"
#include "game/player/KickReach.h"

namespace game {

void AnimatorKickEvent::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    _kick = true;
}

void AnimatorKickEvent::OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                    int) {
    if (stateInfo.normalizedTime <= kBlowTime || !_kick) return;
    _kick = false;
    const engine::Transform& t = animator.transform();
    IDamageble* receiver = FindKickReceiver(t, overlaps_);
    // The wind-up may have lowered the reach off a creature the press found;
    // one still standing where the press saw it is struck all the same.
    auto* driver = animator.sceneObject().GetComponent<HumAimatorController>();
    const engine::Vec3* atPress = driver ? driver->KickReachAtPress() : nullptr;
    if (!receiver && atPress) receiver = FindKickReceiverAt(*atPress, t, overlaps_);
    if (driver) driver->KickBlowDealt();
    if (receiver) receiver->SetDamage(kDamage, t.forward() * kForce);
}

REGISTER_STATE_BEHAVIOUR(AnimatorKickEvent);

}  // namespace game
