#pragma once
// Measures of a ragdoll as a player would notice them: how far a joint has
// come apart, and how deep a limb has sunk into the ground.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class CharacterJoint;
class Collider;
class Scene;
class SceneObject;
}  // namespace engine

namespace testing_support {

/// Where each joint's anchor sits on the body it hangs from, as built.
struct JointPin {
    engine::CharacterJoint* joint;
    engine::Vec3 onConnected;
};

std::vector<JointPin> Pins(engine::SceneObject& root);

/// Metres between the two ends of the widest-open joint.
float WidestGap(const std::vector<JointPin>& pins);

/// The deepest a ragdoll's limb colliders reach into the scene's static
/// boxes (the floor, steps), kept over the calls to Look.
class LimbDepth {
public:
    LimbDepth(engine::Scene& scene, engine::SceneObject& ragdoll);
    /// Takes in the limbs where they are now.
    void Look();
    float metres() const { return deepest_; }  ///< negative: never touched
    const std::string& limb() const { return limb_; }
    int look() const { return at_; }  ///< which call saw the deepest

private:
    struct Box {
        engine::Vec3 lo, hi;
    };
    std::vector<Box> ground_;
    std::vector<engine::Collider*> limbs_;
    float deepest_ = -1;
    std::string limb_;
    int at_ = -1, looks_ = 0;
};

}  // namespace testing_support
