#include "game/ui/PlayerLifeIndicator.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "game/player/HumSimpleLife.h"

namespace game {

void PlayerLifeIndicator::OnStart() {
    img = GetComponent<engine::Image>();
}

void PlayerLifeIndicator::OnPhysicsStep() {
    if (life) {
        if (img) img->SetFillAmount(life->lifes / life->maxLife);
        return;
    }
    // The life goes with the killing blow, before this step could show it:
    // a bar that had a life and lost it shows the death, not the life left
    // before the last blow.
    if (bound_ && img) img->SetFillAmount(0);
    // Bound now, filled from the next step.
    if (engine::SceneObject* player = world().scene().FindWithTag("Player"))
        life = player->GetComponentInChildren<HumSimpleLife>();
    if (life) bound_ = true;
}

void PlayerLifeIndicator::Describe(engine::Fields<PlayerLifeIndicator>&) {}

REGISTER_COMPONENT(PlayerLifeIndicator);

}  // namespace game
