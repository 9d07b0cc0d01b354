#pragma once
// The inside of PhysicsWorld: the Bullet world and the registrations of
// colliders, bodies and joints. Components reach it through
// world().System<PhysicsWorld>().impl().

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/PhysicsInternal.h"

namespace engine {
class SceneObject;
class Transform;
class World;
}  // namespace engine

namespace engine::physics_detail {

/// Lets the broadphase keep only pairs that can ever matter.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    const PhysicsWorld::Impl* owner = nullptr;
};

/// Knows its world, so the near callback can ask it which pairs collide.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsWorld::Impl* owner = nullptr;
};

/// Bullet's world, minus one chore: Bullet refreshes the box of every
/// active object before each step, but kinematic bodies only move when
/// their transforms do, and the sync has already refreshed those. With a
/// crowd of animated limbs that halves the box work of a step.
///
/// And one it does differently: a fast ragdoll limb gets predictive contacts
/// (see SweepWhenFast in PhysicsWorld.cpp), which the solver honours
/// together with the limb's joints. Bullet would then also cut the limb's
/// move short at the first touch along a sweep, on its own, which holds
/// it off the floor while its joints let the rest of the body fall past.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void integrateTransforms(btScalar timeStep) override;
};

/// A world shape from a collider's current transform (not the physics copy).
bool MakeWorldShape(const Collider& c, WorldShape& out);

}  // namespace engine::physics_detail

namespace engine {

/// Drops the facade's cached pointer to a physics world that goes away.
void ForgetCachedPhysicsWorld(const PhysicsWorld* p);

struct PhysicsWorld::Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    physics_detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    physics_detail::PairFilter filter;

    Vec3 gravity{0, PhysicsWorld::kDefaultGravityY, 0};
    std::array<uint32_t, 32> layerMasks{};

    std::vector<std::unique_ptr<physics_detail::ColliderState>> colliders;
    std::vector<std::unique_ptr<physics_detail::BodyState>> bodies;
    std::vector<std::unique_ptr<physics_detail::JointState>> joints;
    std::vector<std::unique_ptr<physics_detail::TransformRecord>> records;
    /// Transforms of colliders and bodies moved (or relayered) since the last sync.
    MovedTransforms moved;
    uint32_t nextId = 1;
    bool dirty = false;  // a shape, body or joint waits to be built

    /// Kinematic bodies that can meet nothing (FitsRayOnly), one tree per
    /// body layer: only queries walk them, and a query skips the trees of
    /// layers outside its mask. A crowd of animated hit zones costs Bullet
    /// nothing this way: no broadphase pairs to look for as they move, no
    /// velocities to derive each step, no ground ray walking through them.
    std::array<btDbvt, 32> rayTrees;
    /// A node a query's walk of these trees has yet to look into, and how
    /// far along the query's ray it begins.
    struct TreeStep {
        const btDbvtNode* node;
        btScalar at;
    };
    std::vector<TreeStep> treeSteps;  // reused by every walk
    /// Layers holding something a kinematic solid could touch: moving bodies
    /// with solid colliders, and triggers.
    uint32_t pairLayers = 0;
    /// A body, a trigger, a layer, a mask or a joint changed: which kinematic
    /// bodies fit the ray-only trees is decided again at the next sync.
    bool placementDirty = false;
    float stepDelta = 0;  ///< seconds of the last step (ray-only velocities)

    /// Triggers of kinematic bodies on whose side nothing listens, and that
    /// no listening mesh could meet (Quiet): a trigger pair is only made for
    /// a listener, so only the listening objects of Bullet's world look for
    /// them, at each step (TouchQuietTriggers). They live in a tree of their
    /// own that queries walk too, with loose boxes. A crowd's animated limb
    /// zones, moved several times a frame, then cost a box update now and
    /// then instead of Bullet's search for new pairs at every move.
    btDbvt quietTriggers;
    btAlignedObjectArray<const btDbvtNode*> quietStack;  // reused by the listeners' walks
    uint32_t quietLayers = 0;       ///< layers of the quiet triggers (may hold more)
    uint32_t meshListenLayers = 0;  ///< layers of listening objects with a mesh collider
    bool Quiet(const physics_detail::ColliderState& c) const;
    /// Puts a body's trigger object in the world: Bullet's, or the quiet tree.
    void AddBodyTrigger(physics_detail::ColliderState& c);
    /// Takes a collider's object out of whichever of the two holds it.
    void RemoveColliderObject(physics_detail::ColliderState& c);
    /// Brings the box of a body's trigger object up to date after it moved.
    void RefreshTriggerBox(physics_detail::ColliderState& c);
    /// Moves body triggers between Bullet's world and the quiet tree as they
    /// now fit, after the listeners' mesh layers are found again.
    void PlaceQuietTriggers();
    /// Notes the touches of the quiet triggers with Bullet's listening
    /// objects, as Bullet's pairs note theirs during a step.
    void TouchQuietTriggers();
    /// Calls f(trigger, other, gap) for each quiet trigger near enough to
    /// the listening object `x` to touch it (see ForTriggerTouches).
    template <class F>
    void ForQuietTouches(const physics_detail::PhysicsObject& x, F&& f);

    // ---- registration (components call these)
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(RigidBody& rb);
    void RemoveBody(RigidBody& rb);
    void BodyChanged(RigidBody& rb);          // mass, kinematic: rebuild
    void BodySettingsChanged(RigidBody& rb);  // gravity, drag, constraints
    void AddJoint(CharacterJoint& j);
    void RemoveJoint(CharacterJoint& j);
    void JointChanged(CharacterJoint& j);

    /// Builds whatever waits to be built. Cheap when nothing does.
    void Flush() {
        if (dirty) FlushNow();
    }
    void FlushNow();
    /// Builds what waits and copies the transforms moved since the last sync
    /// (only those) into physics. Cheap when nothing moved. Batched ray-only
    /// bodies wait while `layers` holds none of theirs: nothing but a query
    /// of their layer sees them.
    void SyncTransforms(uint32_t layers = 0xFFFFFFFFu) {
        Flush();
        if (!moved.empty()) SyncMoved();
        if (!rayMoved.empty() && ((layers & batchLayers) || rayMoved.relayered() || rewatchDirty)) {
            SyncRayMoved();
            Flush();
        }
        if (placementDirty) PlaceKinematicBodies();
        if (rewatchDirty) Rewatch();
    }
    void SyncMoved();
    /// Watched transforms of batched ray-only bodies moved since their last
    /// sync: the ground rays and overlaps of a crowd never walk them, and
    /// they are synced in one pass when a query of their layers comes, and
    /// before each step.
    MovedTransforms rayMoved;
    uint32_t batchLayers = 0;  ///< layers of the batched bodies
    /// A body may have to change the list that watches it (see Rewatch).
    bool rewatchDirty = false;
    void SyncRayMoved();
    /// Watches every body's transform through the list it belongs on now;
    /// a transform that changes lists is synced as it goes.
    void Rewatch();
    /// Whether a body belongs on the ray-only list: ray-only, alone on its
    /// transform, and all its colliders its own there.
    bool Batchable(const physics_detail::BodyState& b) const;
    void SyncRecord(physics_detail::TransformRecord& r);
    /// Puts a ray-only body at `pose` (its mass frame): its box in its tree
    /// and the poses its velocity comes from. Its colliders wait (`placed`).
    void MoveRayOnly(physics_detail::BodyState& b, const btTransform& pose);
    /// Places a batched body's colliders if a move left them behind.
    void EnsurePlaced(physics_detail::BodyState& b) {
        if (!b.placed) PlaceBodyColliders(b);
    }
    /// Gives Bullet's body a ray-only body's latest pose before it is read.
    static void CommitPose(physics_detail::BodyState& b) {
        if (!b.bodyStale) return;
        b.body->setWorldTransform(b.pose());
        b.bodyStale = false;
    }
    /// Whether a body in the world may live in the ray-only trees: kinematic,
    /// joined to nothing that moves, its solid colliders on its own layer,
    /// and that layer meeting nothing it could touch (or no solid collider).
    bool FitsRayOnly(const physics_detail::BodyState& b) const;
    /// Moves kinematic bodies into or out of the ray-only trees as they now fit.
    void PlaceKinematicBodies();
    /// Widens the loose box of a kinematic body when the object's shape
    /// left it; true when it changed.
    bool LoosenBox(const btCollisionObject& o, physics_detail::LooseBox& box);
    /// The same for a shape's box lo..hi; a new box also reaches `lead` further
    /// the way it points.
    static bool LoosenBox(btVector3 lo, btVector3 hi, physics_detail::LooseBox& box,
                          const btVector3& lead = btVector3(0, 0, 0));
    /// The velocities of a body (m/s, rad/s), also of one outside Bullet's world.
    void BodyMotion(const physics_detail::BodyState& b, btVector3& linear, btVector3& angular) const;
    void Step(float dt);
    void SetGravity(const Vec3& g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    /// Makes the broadphase find the pairs of one object (or of all) again,
    /// after a change of layers the pair filter reads.
    void RefreshPairs(btCollisionObject* object);
    void RefreshAllPairs();
    /// Brings a moved body's broadphase box up to date. A kinematic body's
    /// box is kept a little larger than it is and only replaced when the
    /// body leaves it: animated limbs move a few centimetres a step, and each
    /// new box makes the broadphase look for pairs all over again.
    void RefreshBodyBox(physics_detail::BodyState& b);
    static constexpr float kKinematicBoxSlack = 0.15f;  ///< metres
    /// Whether the two objects' layers may collide at all. The broadphase
    /// asks it too, so a pair of layers that never meet costs nothing.
    bool LayersMeet(const physics_detail::PhysicsObject& a, const physics_detail::PhysicsObject& b) const;
    bool ShouldCollide(const physics_detail::PhysicsObject& a,
                       const physics_detail::PhysicsObject& b) const;
    /// Settles a pair with a trigger by the shapes' gap instead of Bullet's
    /// contact search (see TriggerOverlap.h), noting the colliders that are
    /// near enough in `triggerTouches`. False when the pair is not a trigger
    /// pair or holds a mesh: Bullet decides those.
    bool TouchTriggers(const physics_detail::PhysicsObject& a, const physics_detail::PhysicsObject& b);
    struct TriggerTouch {
        physics_detail::ColliderState* a;
        physics_detail::ColliderState* b;
        float gap;  ///< metres, zero or below when touching
    };
    std::vector<TriggerTouch> triggerTouches;  // of the step under way
    /// Whether a trigger event between these two would reach a behaviour
    /// that handles it, on either side (see SceneObject::hearsTriggers).
    static bool EitherHears(const physics_detail::PhysicsObject& a, const physics_detail::PhysicsObject& b);
    /// An object got its first trigger listener: the pairs of its colliders
    /// and bodies are looked for again, and those touching already count as
    /// touching, so the listener hears of the next overlap, not of one that
    /// began before it came.
    void TriggerListenerAdded(SceneObject& o);
    void SeedTouching(const SceneObject& o);
    std::vector<btCollisionObject*> listening;  // reused by TriggerListenerAdded
    /// Steps taken, counted as each begins (after its sync): also what a
    /// ray-only body's moves are told apart by.
    uint64_t steps = 0;

    // ---- queries
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                 bool triggers, RaycastHit* hit);
    int RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                   bool triggers);
    int OverlapSphere(const Vec3& center, float radius, uint32_t mask, bool triggers);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                    uint32_t mask, bool triggers, RaycastHit* hit);
    int SphereCastAll(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                      uint32_t mask, bool triggers);

    struct QueryHit {
        physics_detail::ColliderState* collider;
        physics_detail::ShapeHit hit;
    };
    /// Results of the last *All / overlap query, sorted.
    std::vector<QueryHit> queryHits;
    std::vector<const btCollisionObject*> candidates;
    void FillHit(const QueryHit& q, RaycastHit& out) const;

    // ---- helpers
    physics_detail::BodyState* FindBody(const Collider& c) const;
    void BuildShape(physics_detail::ColliderState& c, bool dynamicBody);
    void RebuildBody(physics_detail::BodyState& b);
    void MakeStatic(physics_detail::ColliderState& c);
    void DropObject(physics_detail::ColliderState& c);
    void AttachToBody(physics_detail::ColliderState& c, physics_detail::BodyState& b);
    void DetachFromBody(physics_detail::ColliderState& c);
    void PlaceStatic(physics_detail::ColliderState& c);
    void PlaceBodyColliders(physics_detail::BodyState& b);
    void AddBodyToWorld(physics_detail::BodyState& b);
    void RemoveBodyFromWorld(physics_detail::BodyState& b);
    void BuildJoint(physics_detail::JointState& j);
    void DropJoint(physics_detail::JointState& j);
    void ApplyBodySettings(physics_detail::BodyState& b);
    physics_detail::TransformRecord& Track(Transform& t);
    void Untrack(physics_detail::TransformRecord& r);
    void SyncCollider(physics_detail::ColliderState& c);
    /// Takes in a change of the collider object's layer.
    void SyncColliderLayer(physics_detail::ColliderState& c, int layer);
    void SyncBody(physics_detail::BodyState& b);
    /// Takes in a change of the body object's layer.
    void SyncBodyLayer(physics_detail::BodyState& b);
    void WakeAround(const Bounds& b);
    btTransform ObjectPose(const Transform& t) const;
    /// The pose of a body's mass frame, from its transform.
    btTransform MassPose(const physics_detail::BodyState& b) const;
    void ProjectJoints();
    void WriteBack();
    void CollectContacts();
    void DeliverContacts();

    // ---- contacts
    struct PointRecord {
        uint64_t key;
        physics_detail::ColliderState* a;  // lower id
        physics_detail::ColliderState* b;
        Vec3 point;
        Vec3 normal;  // from b toward a
        float distance;
        uint32_t order;
    };
    struct ContactEvent {
        bool trigger;
        Ref<Collider> a, b;
        Ref<RigidBody> bodyA, bodyB;
        Vec3 velocityA{0}, velocityB{0};
        std::array<ContactPoint, 4> points{};  // normals from b toward a
        int count = 0;
    };
    static constexpr size_t kQueryRoom = 256;     ///< colliders a query or a step's events start with room for
    static constexpr size_t kContactRoom = 2048;  ///< contact points a step starts with room for
    std::vector<PointRecord> points;
    std::vector<uint64_t> touching, touchingNext;
    std::vector<ContactEvent> events;
    std::vector<physics_detail::BodyState*> writeOrder;
    /// The bodies the simulation moves, in the world, in list order; made
    /// again when a body comes or goes (`moversDirty`), so a step does not
    /// walk a crowd of kinematic limbs to find them.
    std::vector<physics_detail::BodyState*> movers;
    bool moversDirty = true;
    void FindMovers();
    bool delivering = false;
};

namespace physics_detail {
/// The physics of the world a component lives in, or null when the world
/// has none (a component's destructor may run after the system is gone).
inline PhysicsWorld::Impl* ImplOf(const Component& c) {
    auto* system = c.world().FindSystem<PhysicsWorld>();
    return system ? &system->impl() : nullptr;
}
}  // namespace physics_detail

}  // namespace engine
