#pragma once
// ClothColidersAutoDetect: a cloth is simulated only while its renderer is in
// some camera's view. Each time it comes into view it collides with the
// capsule colliders found within 10 metres at that moment; the set is kept
// until the next time.

#include <vector>

#include "engine/animation/Cloth.h"
#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
class Collider;
}  // namespace engine

namespace game {

class ClothColidersAutoDetect : public engine::Behaviour {
public:
    engine::Ref<engine::Cloth> cloth;

    static constexpr float kSearchRadius = 10.0f;  ///< metres around the component

    static void Describe(engine::Fields<ClothColidersAutoDetect>& f);

    void OnStart() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    std::vector<engine::Collider*> found_;
    std::vector<engine::Ref<engine::Component>> capsules_;
};

}  // namespace game
