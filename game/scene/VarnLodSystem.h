#pragma once
// Switches the scene part it sits on off while the main camera is farther
// than `_distance` from it and on again when the camera comes near. The check
// is a repeating call, so it keeps running while the part itself is switched
// off: that is how the part comes back.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class VarnLodSystem : public engine::Behaviour {
public:
    float _distance = 50;
    engine::Ref<engine::Transform> _pivot;
    bool _checkRigidbody = false;
    /// Every instance that has started and is not destroyed, in registration
    /// order. Kept for the whole run of the current world.
    static std::vector<engine::Ref<VarnLodSystem>>& allLods();

    static void Describe(engine::Fields<VarnLodSystem>& f);

    void OnStart() override;
    void OnDestroy() override;

    /// Activates the scene object of every registered part.
    static void ForceActivateAll();
    void ForceActivate();
    /// One distance check.
    void Work();

private:
    // Seconds before the first check; the random part spreads many parts'
    // checks over different frames.
    static constexpr float kFirstCheck = 2.0f;
    static constexpr float kCheckInterval = 2.0f;
};

}  // namespace game
