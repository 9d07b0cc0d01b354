#include "game/player/GravityAnomalia.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "game/player/HumPhysic.h"

namespace game {

void GravityAnomalia::OnStart() {
    auto found = sceneObject().scene().FindObjectsOfType<HumPhysic>();
    if (!found.empty()) hp = found.front();
}

void GravityAnomalia::OnPhysicsStep() {
    if (!hp) return;
    engine::Vec3 p = transform().InverseTransformPoint(hp->transform().position());
    if (glm::length(p) < kReach && p.x < weight) {
        // Away from the zone's axis, in world axes as they stand: the zone's
        // rotation does not turn this gravity.
        hp->SetGravity(engine::math::Normalized(engine::Vec3(0, p.y, p.z)) * kStrength);
    } else {
        hp->SetGravity(engine::Physics::gravity());
    }
}

REGISTER_COMPONENT(GravityAnomalia);

}  // namespace game
