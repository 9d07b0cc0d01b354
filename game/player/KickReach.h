#pragma once
// The kick's reach, shared by the input's test of whether to kick and by the
// kick state that deals the blow, so both see the same sphere: 0.3 m round a
// point 1.5 m up and 0.3 m ahead of the character, on every layer.
//
// The kick's wind-up crouches the body by about a tenth of a metre before the
// blow lands, which can carry the sphere off a creature that the press found
// at its upper edge. So a kick remembers where its reach stood at the press,
// and the blow looks there too: what the player saw in reach is struck unless
// it has really moved away.

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class IDamageble;

/// Centre of the reach sphere of `self` as it stands now.
engine::Vec3 KickReachCentre(const engine::Transform& self);

/// The first receiver in reach of `self` whose collider is not one of
/// `self`'s own parts, or null. `overlaps` is the caller's reused buffer.
IDamageble* FindKickReceiver(const engine::Transform& self, std::vector<engine::Collider*>& overlaps);

/// The same search with the sphere round `centre` (where the reach stood
/// earlier); `self`'s own parts still never count.
IDamageble* FindKickReceiverAt(engine::Vec3 centre, const engine::Transform& self,
                               std::vector<engine::Collider*>& overlaps);

}  // namespace game
