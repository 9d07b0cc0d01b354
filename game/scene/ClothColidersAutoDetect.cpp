#include "game/scene/ClothColidersAutoDetect.h"

#include <vector>

#include "engine/data/Registry.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

namespace game {

void ClothColidersAutoDetect::Describe(engine::Fields<ClothColidersAutoDetect>&) {}

void ClothColidersAutoDetect::OnStart() {
    cloth = GetComponent<engine::Cloth>();
    // Visibility reports only changes, and a copy made during a frame may be
    // seen before it starts: take up whichever state the renderer is in now.
    // A cloth that is not in view would otherwise run for nothing until it is.
    auto* renderer = GetComponent<engine::Renderer>();
    if (renderer && renderer->isVisible()) {
        OnBecameVisible();
    } else if (cloth) {
        cloth->SetEnabled(false);
    }
}

void ClothColidersAutoDetect::OnBecameVisible() {
    if (!cloth) return;
    cloth->SetEnabled(true);
    // Into lists kept from the last time: the cloth comes into view again
    // and again as the camera turns.
    engine::Physics::OverlapSphere(transform().position(), kSearchRadius, found_);
    capsules_.clear();
    for (engine::Collider* c : found_)
        if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c)) capsules_.emplace_back(capsule);
    cloth->SetCapsuleColliders(capsules_);
}

void ClothColidersAutoDetect::OnBecameInvisible() {
    if (cloth) cloth->SetEnabled(false);
}

REGISTER_COMPONENT(ClothColidersAutoDetect);

}  // namespace game
