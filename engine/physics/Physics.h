#pragma once
// Physics: the scene queries and global settings of the current world's
// physics, and PhysicsWorld, the per-world system behind them.
//
// Usage:
//   1. Put colliders (Box/Sphere/Capsule/MeshCollider) on objects; add a
//      RigidBody to an object to make it and the colliders below it move.
//   2. Step the world: each fixed step syncs moved transforms into physics,
//      simulates, writes dynamic bodies back and delivers OnTriggerEnter /
//      OnCollisionEnter.
//   3. Ask questions with Physics::Raycast and friends.
//
// Query rules (every query):
//   - layerMask picks colliders by their object's layer; the default is every
//     layer but 2 ("Ignore Raycast").
//   - Triggers are hit unless hitTriggers is false.
//   - A ray does not report a collider that contains its origin; a sphere
//     cast does not report a collider the sphere overlaps at its start
//     (SphereCastAll does, at distance 0).
//   - Results come nearest first (distance, then the order in which the
//     colliders were enabled); OverlapSphere sorts by the distance from the
//     centre to each collider's surface (0 when the centre is inside).
//   - Queries see every collider where its transform is now: before each
//     query the transforms moved since the last sync (and only those, so a
//     query after nothing moved costs nothing extra) are copied into physics.
//   - The forms that take a std::vector fill it (clearing it first) and
//     reuse its storage: no allocation once it is large enough. The forms
//     that take a std::span never allocate and keep the nearest results
//     when there are more than fit.
//   - maxDistance is clamped to kMaxQueryDistance; a zero or non-finite
//     direction, a negative distance or radius finds nothing.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class Collider;
class RigidBody;
class Transform;

struct RaycastHit {
    Vec3 point{0};   ///< world, metres
    Vec3 normal{0};  ///< unit surface normal at the point
    float distance = 0;  ///< metres from the origin along the direction
    Ref<Collider> collider;
    Ref<RigidBody> body;  ///< the collider's body, empty for a static collider

    Transform* transform() const;  ///< the collider's transform, or null
};

inline constexpr float kMaxQueryDistance = 100000.0f;  ///< metres
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    static constexpr float kDefaultGravityY = -9.81f;

    // ---- settings ("gravity": [x, y, z]; "ignoreLayerCollisions": [[a, b], ...]
    // with layers by number or name)
    bool ReadSetting(const std::string& key, const nlohmann::json& value) override;
    void ResetSettings() override;
    void SimulatePhysics() override;
    void TriggerListenerAdded(SceneObject& object) override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);  ///< m/s²
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

struct Physics {
    /// The current world's physics.
    static PhysicsWorld& world();

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Moves the physics copies of moved transforms now (queries and steps
    /// do it themselves; nothing needs to call this).
    static void SyncTransforms();

    // ---- rays
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = layers::kDefaultRaycast, bool hitTriggers = true);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = layers::kDefaultRaycast,
                        bool hitTriggers = true);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = layers::kDefaultRaycast, bool hitTriggers = true);
    /// Every collider along the ray, nearest first. Returns the count.
    static int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                          float maxDistance = kInfinity, uint32_t layerMask = layers::kDefaultRaycast,
                          bool hitTriggers = true);
    static int RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> hits,
                          float maxDistance = kInfinity, uint32_t layerMask = layers::kDefaultRaycast,
                          bool hitTriggers = true);
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = layers::kDefaultRaycast,
                                              bool hitTriggers = true);

    // ---- spheres
    /// Colliders that touch or overlap the sphere, nearest surface first.
    static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& colliders,
                             uint32_t layerMask = layers::kDefaultRaycast, bool hitTriggers = true);
    static int OverlapSphere(const Vec3& center, float radius, std::span<Collider*> colliders,
                             uint32_t layerMask = layers::kDefaultRaycast, bool hitTriggers = true);
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                uint32_t layerMask = layers::kDefaultRaycast,
                                                bool hitTriggers = true);
    /// The first collider a sphere of `radius` moving from `origin` along
    /// `direction` runs into. Colliders it overlaps at the start are skipped.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = layers::kDefaultRaycast,
                           bool hitTriggers = true);
    /// Every collider the moving sphere touches, nearest first; those it
    /// overlaps at the start come first with distance 0, normal opposite
    /// the direction and point the nearest point of the collider.
    static int SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                             std::vector<RaycastHit>& hits, float maxDistance = kInfinity,
                             uint32_t layerMask = layers::kDefaultRaycast, bool hitTriggers = true);
    static int SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                             std::span<RaycastHit> hits, float maxDistance = kInfinity,
                             uint32_t layerMask = layers::kDefaultRaycast, bool hitTriggers = true);
    static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius,
                                                 const Vec3& direction,
                                                 float maxDistance = kInfinity,
                                                 uint32_t layerMask = layers::kDefaultRaycast,
                                                 bool hitTriggers = true);
};

}  // namespace engine
