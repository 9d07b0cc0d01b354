/*
 * Finds what a kick can strike: the live search passes the current reach centre to the
 * fixed-centre one, which collects overlapping colliders and picks a receiver.
 */
#include "game/player/KickReach.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/creatures/IDamageble.h"

namespace game {

namespace {
constexpr float kKickHeight = 1.5f;
constexpr float kKickAhead = 0.3f;
constexpr float kKickRadius = 0.3f;
}  // namespace

// Offsets follow the character's own axes, so the reach tilts with the body; standing upright, it
// spans heights 1.2 to 1.8 m.
engine::Vec3 KickReachCentre(const engine::Transform& self) {
    return self.position() + self.up() * kKickHeight + self.forward() * kKickAhead;
}

IDamageble* FindKickReceiver(const engine::Transform& self, std::vector<engine::Collider*>& overlaps) {
    return FindKickReceiverAt(KickReachCentre(self), self, overlaps);
}

// `self` must be the root of its hierarchy, or its own parts would pass the root comparison. The
// result is first in buffer order, not necessarily nearest.
IDamageble* FindKickReceiverAt(engine::Vec3 centre, const engine::Transform& self,
                               std::vector<engine::Collider*>& overlaps) {
    engine::Physics::OverlapSphere(centre, kKickRadius, overlaps, engine::layers::kAll);
    for (engine::Collider* c : overlaps) {
        auto* receiver = c->sceneObject().GetComponent<IDamageble>();
        if (!receiver) continue;
        // Our own body parts never count.
        if (&c->transform().root() != &self) return receiver;
    }
    return nullptr;
}

}  // namespace game
