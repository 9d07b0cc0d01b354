#pragma once
// The kick's reach, shared by the input's test of whether to kick and by the
// kick state that deals the blow, so both see the same sphere: 0.3 m round a
// point 1.5 m up and 0.3 m ahead of the character, on every layer.

#include <vector>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class IDamageble;

/// The first receiver in reach of `self` whose collider is not one of
/// `self`'s own parts, or null. `overlaps` is the caller's reused buffer.
IDamageble* FindKickReceiver(const engine::Transform& self, std::vector<engine::Collider*>& overlaps);

}  // namespace game
