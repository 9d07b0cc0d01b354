#include "game/player/CameraWallGuard.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
// Creature limbs are never scenery.
constexpr uint32_t kSceneryMask = engine::layers::kDefaultRaycast & ~(1u << engine::layers::kLimbs);
}  // namespace

void CameraWallGuard::OnStart() {
    restLocal_ = transform().localPosition();
    distance_ = glm::length(restLocal_);
    hits_.reserve(16);
}

float CameraWallGuard::ClearDistance(engine::Vec3 pivot, engine::Vec3 direction, float full) {
    engine::Physics::SphereCastAll(pivot, kRadius, direction, hits_, full, kSceneryMask, false);
    float nearest = full;
    for (const engine::RaycastHit& hit : hits_) {
        engine::Transform* t = hit.transform();
        // What the sphere starts in (the player's own capsule round the
        // pivot, a creature at the player's side) cannot be backed out of.
        if (!t || hit.distance <= 0) continue;
        // Only scenery: a creature at the player's back (its body has a rigid
        // body) would otherwise snatch the camera in and out as it moves.
        if (hit.body || t->root().sceneObject().CompareTag("Player")) continue;
        nearest = std::min(nearest, hit.distance);
    }
    return nearest;
}

void CameraWallGuard::OnLateFrame() {
    engine::Transform* parent = transform().parent();
    const float full = glm::length(restLocal_);
    if (!parent || full <= kNearest) return;
    const engine::Vec3 pivot = parent->position();
    const engine::Vec3 rest = parent->TransformPoint(restLocal_);
    const engine::Vec3 along = rest - pivot;
    const float reach = glm::length(along);
    if (reach <= 0) return;
    // The clear share of the way, measured in the pivot's own scale.
    const float clear = ClearDistance(pivot, along / reach, reach) / reach * full;
    const float goal = std::max(kNearest, clear);
    if (goal < distance_)
        distance_ = goal;
    else
        distance_ = std::min(goal, distance_ + kReturnSpeed * engine::Time::UnscaledDelta());
    transform().SetLocalPosition(restLocal_ * (distance_ / full));
}

REGISTER_COMPONENT(CameraWallGuard);

}  // namespace game
