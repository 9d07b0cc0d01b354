#pragma once
// PlayerLifeIndicator: the player's remaining life as the fill of a Filled
// image on its own object. It binds to the player's life once found and
// looks again, step by step, after the player has died; once the life it
// showed is gone the bar is empty.

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class HumSimpleLife;

class PlayerLifeIndicator : public engine::Behaviour {
public:
    engine::Ref<engine::Image> img;
    engine::Ref<HumSimpleLife> life;

    static void Describe(engine::Fields<PlayerLifeIndicator>& f);

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    bool bound_ = false;  // a life was found once
};

}  // namespace game
