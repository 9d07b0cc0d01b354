#pragma once
// The physics world's own bookkeeping around Bullet. Only engine/physics
// sources include this header; no Bullet type leaves the folder.

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/QueryGeometry.h"

namespace engine {
class RigidBody;
class SceneObject;
class CharacterJoint;
class Transform;
struct MeshColliderData;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return math::QuatXYZW(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
/// A rotation matrix as glm's (columns: the rotated axes).
inline glm::mat3 FromBt(const btMatrix3x3& m) {
    return glm::mat3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

struct BodyState;
struct ColliderState;

/// A broadphase box kept a little larger than its object (see
/// PhysicsWorld::Impl::LoosenBox); empty (lo > hi) until first set.
struct LooseBox {
    btVector3 lo{1, 1, 1};
    btVector3 hi{0, 0, 0};
};

/// The colliders and bodies on one transform's object, found again when that
/// transform is on the moved list (the transform's watch tag points here).
struct TransformRecord {
    Transform* transform = nullptr;
    size_t index = 0;  // in the world's record list
    std::vector<ColliderState*> colliders;
    std::vector<BodyState*> bodies;
};

/// The search tree of a mesh collider's triangles, unscaled.
struct MeshBvh {
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::vector<uint32_t> indices;  // the valid triangles only
    std::vector<Vec3> vertices;
};
/// Builds (once) and returns the tree of a mesh, or null when it has no
/// usable triangle.
const MeshBvh* MeshBvhOf(const MeshColliderData& data);

enum class ObjectKind : unsigned char { Static, Body, BodyTrigger };

/// What a Bullet collision object stands for (its user pointer).
struct PhysicsObject {
    ObjectKind kind = ObjectKind::Static;
    ColliderState* collider = nullptr;  // Static, BodyTrigger
    BodyState* body = nullptr;          // Body, BodyTrigger
};

struct ColliderState {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    uint32_t id = 0;
    size_t index = 0;  // in the world's collider list
    Collider::LocalShape local;
    Vec3 scale{1};
    int layer = 0;
    bool trigger = false;
    bool valid = false;  // has a usable shape
    bool shapeDirty = true;
    bool builtDynamic = false;  // the shape was built for a moving body (meshes differ)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> inner;  // a shape `shape` wraps (scaled meshes)
    WorldShape world;
    Bounds bounds;

    BodyState* body = nullptr;
    int childIndex = -1;  // in the body's compound, solid colliders only
    btTransform inBody = btTransform::getIdentity();  // shape frame in the body's mass frame
    Vec3 offsetPos{0};  // collider object pose relative to the body object
    Quat offsetRot{1, 0, 0, 0};
    Vec3 centerOffset{0};  // shape frame origin in the collider object, scaled

    std::unique_ptr<btCollisionObject> object;  // static collider or body trigger
    PhysicsObject info;
    bool inWorld = false;
    TransformRecord* record = nullptr;
    uint64_t bornAt = 0;  // steps the world had taken when this collider came
    // A body's trigger that only a listener elsewhere could ever pair with
    // (see PhysicsWorld::Impl::Quiet) is not in Bullet's world: queries and
    // the listeners find it through this leaf of the world's quiet tree.
    btDbvtNode* quietLeaf = nullptr;
    LooseBox loose;  // its box in that tree
};

// Aligned so that each group below starts its own cache line.
struct alignas(64) BodyState {
    // First what the pass over batched ray-only bodies reads (see
    // PhysicsWorld::Impl::SyncRayMoved), packed into the first lines: a
    // crowd of hit zones is synced twice a step, and each cache line it
    // pulls in counts.
    // The body's transform, held here so the sync of a crowd of bodies does
    // not pass through each component to reach it.
    Transform* transform = nullptr;
    // A kinematic body that nothing can touch stays out of Bullet's world
    // (see PhysicsWorld::Impl::FitsRayOnly): queries find its solid colliders
    // through `rayLeaf` in the ray-only tree of layer `rayTree` (no leaf when
    // it has none), and its velocity comes from the poses of its last steps.
    btDbvtNode* rayLeaf = nullptr;
    // The steps taken when it last moved, and when it moved before that
    // (-1: not since it left Bullet's world). With the poses below they
    // give a ray-only body's velocity, that of its last step (see
    // PhysicsWorld::Impl::BodyMotion); a still body costs nothing.
    int64_t moved = -1;
    int64_t movedEarlier = -1;
    Vec3 scale{1};
    int layer = 0;
    // The origin of `mass`, for the pose of a body whose mass frame only
    // shifts it (`massShifts`).
    Vec3 massOrigin{0};
    uint8_t poseSlot = 0;  // which of `poses` is the current one
    uint8_t rayTree = 0;
    // Flags, as bits to leave the first line room for all of the above.
    bool rayOnly : 1 = false;
    bool inWorld : 1 = false;
    // Every collider of the body is on the body's own object and none is an
    // object of Bullet's world (a trigger): a ray-only one may be batched.
    // Kept by the body's rebuild.
    bool selfContained : 1 = false;
    // Its transform is watched through the ray-only list (see
    // PhysicsWorld::Impl::rayMoved) rather than the one every query syncs.
    bool batched : 1 = false;
    // Its colliders' world shapes match its pose; a batched body's are placed
    // when a query comes across it.
    bool placed : 1 = true;
    bool bodyStale : 1 = false;
    bool kinematic : 1 = false;
    // `mass` only shifts the origin (to `massOrigin`): the pose is the
    // object's turned the same way, no rotation product needed.
    bool massShifts : 1 = false;

    LooseBox loose;  // a kinematic body's box in the broadphase or its ray-only tree
    // The centre and half size of the box of its solid shape in its mass
    // frame, at the scale it was built at: a batched sync needs neither the
    // shape nor the colliders.
    btVector3 localCenter{0, 0, 0};
    btVector3 localHalf{0, 0, 0};

    btTransform mass = btTransform::getIdentity();  // mass frame in the object's frame
    // A ray-only body's pose (its mass frame), the one it had before it
    // moved after step `moved` and the one before it moved after step
    // `movedEarlier`. They take turns: a step's first move writes over the
    // oldest instead of shifting the others down, so a crowd of zones moving
    // every step writes one pose each. Bullet's copy in `body` is brought up
    // to the current one only when something reads that (`bodyStale` until
    // then): a crowd of zones moves every step, and only what a query meets
    // is ever read. Each pose fills a cache line of its own.
    alignas(64) std::array<btTransform, 3> poses{btTransform::getIdentity(), btTransform::getIdentity(),
                                                 btTransform::getIdentity()};
    const btTransform& pose() const { return poses[poseSlot]; }
    const btTransform& poseBefore() const { return poses[poseSlot == 0 ? 2 : poseSlot - 1]; }
    const btTransform& poseEarlier() const { return poses[poseSlot == 2 ? 0 : poseSlot + 1]; }
    /// Forgets the moves: `p` is its pose, and was at every step before.
    void ForgetMoves(const btTransform& p) {
        moved = movedEarlier = -1;
        poses[poseSlot] = p;
    }
    /// Its pose becomes `p`, `step` steps taken.
    void MoveTo(const btTransform& p, int64_t step) {
        if (moved != step) {
            movedEarlier = moved;
            moved = step;
            poseSlot = static_cast<uint8_t>(poseSlot == 2 ? 0 : poseSlot + 1);
        }
        poses[poseSlot] = p;
    }


    const SceneObject* object = nullptr;
    std::unique_ptr<btCompoundShape> compound;  // before the body, which uses it
    std::unique_ptr<btRigidBody> body;

    RigidBody* rb = nullptr;
    Ref<RigidBody> ref;
    uint32_t id = 0;
    size_t index = 0;
    PhysicsObject info;
    btVector3 inertia{1, 1, 1};
    std::vector<ColliderState*> colliders;  // every attached collider
    std::vector<ColliderState*> children;   // compound child index -> collider
    bool shapeDirty = true;
    int depth = 0;
    btVector3 preVelocity{0, 0, 0};
    TransformRecord* record = nullptr;
    int joints = 0;  // built joints on either side
};

struct JointState {
    CharacterJoint* joint = nullptr;
    size_t index = 0;
    BodyState* own = nullptr;
    BodyState* other = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    bool built = false;
    bool haveFrames = false;
    btTransform frameInOwnObject = btTransform::getIdentity();    // object space
    btTransform frameInOtherObject = btTransform::getIdentity();  // object (or world) space
    btTransform frameInOwnBody = btTransform::getIdentity();      // the built joint's, mass frame
    btTransform frameInOtherBody = btTransform::getIdentity();    // mass (or world) frame
};

}  // namespace engine::physics_detail
