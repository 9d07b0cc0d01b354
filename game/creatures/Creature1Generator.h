#pragma once
// Creature1Generator: a world object that, once armed (status 1) and
// approached by the player within 15 metres, becomes active (status 2) and
// from then on keeps one special creature alive at its spot, making a new
// one whenever the last one has gone. Its status is saved like any other
// interactive object's.

#include "engine/core/Object.h"
#include "game/world/InteractiveObject.h"

namespace engine {
template <class T>
class Fields;
}  // namespace engine

namespace game {

class Creature1Generator : public InteractiveObject {
public:
    engine::Ref<engine::Transform> _creature;

    static void Describe(engine::Fields<Creature1Generator>& f);
    void OnPhysicsStep() override;

    static constexpr int kIdle = 0, kArmed = 1, kActive = 2;
    static constexpr float kWakeDistance = 15;  ///< metres from the player
};

}  // namespace game
