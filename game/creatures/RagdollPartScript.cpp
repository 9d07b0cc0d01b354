/*
 * Turns a limb's contact into points. A knock from outside the limb's own hierarchy and above the
 * speed threshold is logged, added to the total the limbs share through mainScript, and shown on a
 * label spawned from that object's template.
 */
#include "game/creatures/RagdollPartScript.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "game/creatures/StairDismount.h"

namespace game {

REGISTER_COMPONENT(RagdollPartScript);

namespace {
const engine::Transform& RootOf(const engine::Transform& t) {
    const engine::Transform* r = &t;
    while (r->parent()) r = r->parent();
    return *r;
}
}  // namespace

void RagdollPartScript::OnCollisionEnter(const engine::Collision& collision) {
    engine::Transform* other = collision.transform();
    // Limbs of one character share a topmost parent, so knocks between them do not count.
    if (!other || &RootOf(*other) == &RootOf(transform())) return;
    const float speed = glm::length(collision.relativeVelocity);
    if (speed <= kHardKnock) return;
    // Rounding comes before the scaling, so scores are whole hundreds: 4.4 m/s gives 400 and 4.6
    // m/s gives 500.
    const int s = static_cast<int>(std::lround(speed)) * 100;
    engine::Log(sceneObject().name() + " collided with " + other->sceneObject().name() + ", giving score " +
                std::to_string(s));
    if (!mainScript) return;
    mainScript->score += s;
    if (!mainScript->scoreTextTemplate) return;
    engine::SceneObject& label = engine::Instantiate(*mainScript->scoreTextTemplate);
    if (auto* text = label.GetComponentInChildren<engine::Text>()) text->text = std::to_string(s);
    label.transform().SetPosition(transform().position());
    label.transform().SetPosition(label.transform().position() + label.transform().up());
}

}  // namespace game
