#pragma once
// StairDismount: the ragdoll test bench. A click on one of the character's
// limbs knocks the character down and pushes that limb along the click's
// ray for a quarter of a second; Space stands it up again. Its limbs score
// their hard knocks (RagdollPartScript).
//
// Scene data: {"type": "StairDismount", "scoreTextTemplate": "templates/ui/ScoreText.json"}

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RigidBody;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class StairDismount : public engine::Behaviour {
public:
    float impactEndTime = 0;
    engine::Ref<engine::RigidBody> impactTarget;
    engine::Vec3 impact{0};
    int score = 0;
    engine::Ref<engine::SceneObject> scoreTextTemplate;

    static void Describe(engine::Fields<StairDismount>& f);
    void OnStart() override;
    void OnFrame() override;

    void StandUp();
};

}  // namespace game
