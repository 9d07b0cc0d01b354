/*
 * Drives a ragdoll by hand. OnStart gives the limbs a scoring script that points back here, so
 * their points gather in one score. OnFrame turns a click into a knock-down plus a push that lasts
 * over several frames, kept in impactTarget, impact and impactEndTime. The key and StandUp both go
 * through the helper to end the ragdoll.
 */
#include "game/creatures/StairDismount.h"

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/RagdollHelper.h"
#include "game/creatures/RagdollPartScript.h"

namespace game {

REGISTER_COMPONENT(StairDismount);

namespace {
constexpr float kPushTime = 0.25f;  ///< seconds
constexpr float kPushSpeed = 2;     ///< m/s added a frame along the ray
}  // namespace

void StairDismount::Describe(engine::Fields<StairDismount>& f) {
    f.Field("scoreTextTemplate", &StairDismount::scoreTextTemplate);
    f.Method("StandUp", &StairDismount::StandUp);
}

void StairDismount::OnStart() {
    for (engine::RigidBody* body : sceneObject().GetComponentsInChildren<engine::RigidBody>()) {
        // The root's own body is not a limb, so it gets no scoring script.
        if (&body->sceneObject() == &sceneObject()) continue;
        body->sceneObject().AddComponent<RagdollPartScript>().mainScript = this;
    }
}

void StairDismount::OnFrame() {
    auto* helper = GetComponent<RagdollHelper>();
    if (engine::Input::GetMouseButtonDown(0))
        if (engine::Camera* camera = sceneObject().scene().MainCamera()) {
            const engine::Vec2 at = engine::Input::mousePosition();
            const engine::Ray ray = camera->ScreenPointToRay(engine::Vec3(at.x, at.y, 0));
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(ray, hit) && hit.body) {
                // The limbs must be loose before the push starts, since a kinematic body does not
                // respond to forces.
                if (helper) helper->SetRagdolled(true);
                impactTarget = hit.body;
                impact = ray.direction * kPushSpeed;
                impactEndTime = engine::Time::Now() + kPushTime;
            }
        }
    if (engine::Input::GetKeyDown(engine::Key::Space) && helper) helper->SetRagdolled(false);
    // The target is tested again on each frame of the push, because the body may be gone before
    // the time is up.
    if (engine::Time::Now() < impactEndTime && impactTarget)
        impactTarget->AddForce(impact, engine::ForceMode::VelocityChange);
}

void StairDismount::StandUp() {
    if (auto* helper = GetComponent<RagdollHelper>()) helper->SetRagdolled(false);
}

}  // namespace game
