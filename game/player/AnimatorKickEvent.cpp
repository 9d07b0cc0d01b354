/*
 * Deals the kick's damage from the animation state: entering arms _kick, and the first move
 * callback past kBlowTime spends it.
 */
#include "game/player/AnimatorKickEvent.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/creatures/IDamageble.h"
#include "game/player/KickReach.h"

namespace game {

void AnimatorKickEvent::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    _kick = true;
}

void AnimatorKickEvent::OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                    int) {
    // In a state 1.5 seconds long, the blow falls on the first callback after 0.3 seconds.
    if (stateInfo.normalizedTime <= kBlowTime || !_kick) return;
    _kick = false;
    const engine::Transform& t = animator.transform();
    if (IDamageble* receiver = FindKickReceiver(t, overlaps_)) receiver->SetDamage(kDamage, t.forward() * kForce);
}

REGISTER_STATE_BEHAVIOUR(AnimatorKickEvent);

}  // namespace game
