/*
 * Runs a small state machine in the physics step: idle does nothing, armed watches the player's
 * distance, and active refills _creature whenever it is empty. Nothing here leads back from
 * active.
 */
#include "game/creatures/Creature1Generator.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/world/inventory/GameContentAsset.h"

namespace game {

REGISTER_COMPONENT(Creature1Generator);

void Creature1Generator::Describe(engine::Fields<Creature1Generator>& f) { f.Base<InteractiveObject>(); }

void Creature1Generator::OnPhysicsStep() {
    if (_status == kIdle) return;
    if (_status == kArmed) {
        const engine::SceneObject* player = sceneObject().scene().FindWithTag("Player");
        if (player && glm::length(player->transform().position() - transform().position()) < kWakeDistance)
            _status = kActive;
        // Even the step that wakes it ends here, so the first creature comes one step later.
        return;
    }
    if (_creature) return;
    const engine::Ref<engine::SceneObject>& original = GameContentAsset::Instance().monsterCreature1;
    // Without a template it stays active and tries again next step.
    if (!original) return;
    _creature = &engine::Instantiate(*original, transform().position(), transform().rotation()).transform();
}

}  // namespace game
