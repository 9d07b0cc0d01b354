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
    // Renderers start unseen and report only changes: a cloth that never
    // comes into view would otherwise run for nothing until it does.
    auto* renderer = GetComponent<engine::Renderer>();
    if (cloth && renderer && !renderer->isVisible()) cloth->SetEnabled(false);
}

void ClothColidersAutoDetect::OnBecameVisible() {
    if (!cloth) return;
    cloth->SetEnabled(true);
    std::vector<engine::Ref<engine::Component>> capsules;
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), kSearchRadius))
        if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c)) capsules.emplace_back(capsule);
    cloth->SetCapsuleColliders(std::move(capsules));
}

void ClothColidersAutoDetect::OnBecameInvisible() {
    if (cloth) cloth->SetEnabled(false);
}

REGISTER_COMPONENT(ClothColidersAutoDetect);

}  // namespace game
