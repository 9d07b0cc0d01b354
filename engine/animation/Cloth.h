#pragma once
// Cloth: a hanging sheet simulated once a frame while the component is
// enabled (disabled, it costs nothing and keeps its shape). Its top edge is
// held by the object's transform; the rest falls and swings under
// `acceleration`, keeps its weave, and is pushed out of the capsule
// colliders it was given. The sheet is drawn through the MeshFilter on the
// same object, whose mesh it replaces with its own.
//
// Scene data: {"type": "Cloth", "size": [1, 1.5], "resolution": 8,
//              "stiffness": 1, "damping": 0.02, "acceleration": [0, -9.81, 0]}

#include <memory>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class Fields;

class Cloth final : public Behaviour {
public:
    Vec2 size{1, 1};  ///< metres across (local x) and down (local -y)
    int resolution = 8;  ///< particles along each side [Limit: 2..64]
    float stiffness = 1;  ///< share of each stretch undone per iteration, 0..1
    float damping = 0.02f;  ///< share of velocity lost per step, 0..1
    Vec3 acceleration{0, -9.81f, 0};  ///< world metres per second squared

    Cloth() = default;
    Cloth(const Cloth& o);
    static void Describe(Fields<Cloth>& f);

    void OnEnable() override;
    void OnDisable() override;

    /// The capsule colliders the cloth collides with (components that are
    /// CapsuleShapes; others are kept but ignored), replacing the set. The
    /// set is copied into the room the last one left, so a caller that keeps
    /// its own list for the next time allocates nothing.
    void SetCapsuleColliders(const std::vector<Ref<Component>>& colliders);
    const std::vector<Ref<Component>>& capsuleColliders() const { return capsules_; }

    /// One simulation step of `deltaTime` seconds (the animation system runs
    /// it each frame).
    void Simulate(float deltaTime);
    /// World positions of the particles, row by row from the held edge.
    const std::vector<Vec3>& particles() const { return positions_; }
    /// The sheet in the object's local space.
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

private:
    void Build();
    void UpdateMesh();
    std::vector<Ref<Component>> capsules_;
    std::vector<Vec3> positions_, previous_;
    std::vector<Vec3> restLocal_;
    std::shared_ptr<Mesh> mesh_;
    int builtResolution_ = 0;
    Vec2 builtSize_{0, 0};
    int systemSlot_ = -1;
    friend class AnimationSystem;
};

}  // namespace engine
