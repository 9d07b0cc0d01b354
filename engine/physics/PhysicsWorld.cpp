// The physics world: registrations, the step and contact delivery.
//
// How it is put together:
//   1. Every enabled collider gets a ColliderState with its own shape. A
//      static collider is one Bullet collision object; the solid colliders of
//      a body are the children of that body's compound shape (a body of one
//      convex collider at its mass frame collides through that shape alone);
//      a trigger on a body is a collision object of its own that follows the
//      body.
//   2. Changes (a collider enabled, resized, made a trigger; a body made
//      kinematic) only mark things dirty; Flush builds them before the next
//      query or step, so a ragdoll switch of a whole skeleton rebuilds each
//      body once.
//   3. The transform of every collider and body is watched: one that moves
//      (itself or through a parent) or whose object changes layer goes on
//      the `moved` list once, and SyncTransforms copies only those into
//      physics, before each step and each query, so a query sees the scene
//      as it is now at the cost of what moved since the last one.
//   4. A step: the sync, Bullet advances one fixed step, joints are
//      projected, dynamic bodies write their poses back (parents before
//      children; what physics wrote needs no copying back, so it comes off
//      the list), and new contact pairs are delivered.
//   5. Which pairs collide is decided by the broadphase filter and again
//      every step in the near callback (layers, triggers, kinematic
//      switches); a switch takes the object out of the world and back, or
//      makes the broadphase look at its pairs again. A pair with a trigger
//      is settled by the gap between the shapes (TriggerOverlap.h), not by
//      Bullet's contact search, and is only made when an object on one of
//      its sides has a behaviour that hears trigger contacts; an object that
//      gets its first such behaviour has its pairs looked for again.
//   6. A kinematic body that nothing can touch (FitsRayOnly: no moving body
//      or trigger on a layer its own meets, no joint to a moving body) is
//      not in Bullet's world at all: its solid colliders sit in the ray-only
//      tree of its layer, which only queries walk. One alone on its
//      transform with all its colliders there is watched through a list of
//      its own (`rayMoved`): its moves wait for a query of its layer or the
//      next step and are then copied in one pass that touches only its pose
//      and its box (its colliders are placed when a query meets it). Its
//      velocity comes from its poses at the last two steps, kept only when
//      it moves. Animated hit zones cost the simulation and every other
//      query nothing this way.
//   7. A trigger of a kinematic body that no behaviour on its side hears
//      (Quiet) can only make pairs with objects that listen, so it is not in
//      Bullet's world either: it sits in the quiet tree, which queries walk,
//      and after Bullet's part of a step each listening object of Bullet's
//      world looks for the quiet triggers it touches (TouchQuietTriggers),
//      settled by the shapes' gap as Bullet's trigger pairs are. Listening
//      meshes, whose gaps that cannot tell, keep the triggers of the layers
//      they meet in Bullet's world. A crowd's limb zones follow their bones
//      for the price of a loose box in that tree.

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/CapsuleBoxCollision.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/physics/detail/TriggerOverlap.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kTouchDistance = 0.0f;  // a new pair counts once the surfaces meet
constexpr float kRestSpeed = 0.05f;     // m/s below which a contact uses static friction
constexpr float kPoseEpsilon = 1e-5f;
constexpr size_t kSyncAhead = 4;  // bodies the ray-only pass looks ahead
constexpr int kRayTreeLookahead = 2;  // levels a moved ray-only leaf climbs before it is put back
constexpr float kRayLeadMoves = 16;   // moves like the last that a new ray-only box reaches ahead by
constexpr float kRayLeadMost = 0.5f;  // metres it reaches ahead at most along each axis

PhysicsObject* InfoOf(const btCollisionObject* o) {
    return static_cast<PhysicsObject*>(o->getUserPointer());
}

ColliderState* ColliderOf(const PhysicsObject* info, int index) {
    if (!info) return nullptr;
    if (info->kind != ObjectKind::Body) return info->collider;
    auto& children = info->body->children;
    if (index >= 0 && index < static_cast<int>(children.size())) return children[index];
    return children.size() == 1 ? children[0] : nullptr;
}

ColliderState* ColliderOfWrapper(const btCollisionObjectWrapper* w, int index) {
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<ColliderState*>(p);
    return ColliderOf(InfoOf(w->getCollisionObject()), index);
}

const PhysicsMaterial& MaterialOf(const ColliderState* c) {
    static const PhysicsMaterial kDefault;
    return c && c->collider ? c->collider->material() : kDefault;
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    const PhysicsMaterial& a = MaterialOf(ColliderOfWrapper(w0, index0));
    const PhysicsMaterial& b = MaterialOf(ColliderOfWrapper(w1, index1));
    cp.m_combinedFriction = PhysicsMaterial::Combine(a.dynamicFriction, a.frictionCombine,
                                                     b.dynamicFriction, b.frictionCombine);
    cp.m_combinedRestitution =
        PhysicsMaterial::Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
    return true;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* owner = static_cast<Dispatcher&>(dispatcher).owner;
    const PhysicsObject* a =
        InfoOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const PhysicsObject* b =
        InfoOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    const bool collide = owner && a && b && owner->ShouldCollide(*a, *b);
    if (collide && !owner->TouchTriggers(*a, *b)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // A pair that stopped colliding (layer or kinematic switch), or one
    // settled without Bullet, must not keep old contact points.
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
}

btMatrix3x3 Basis(const Vec3& x, const Vec3& y) {
    Vec3 ax = math::Normalized(x);
    if (ax == math::kZero) ax = math::kRight;
    Vec3 ay = y - ax * glm::dot(y, ax);
    ay = math::Normalized(ay);
    if (ay == math::kZero) {
        Vec3 any = std::abs(ax.y) < 0.9f ? math::kUp : math::kRight;
        ay = math::Normalized(any - ax * glm::dot(any, ax));
    }
    Vec3 az = glm::cross(ax, ay);
    return btMatrix3x3(ax.x, ay.x, az.x, ax.y, ay.y, az.y, ax.z, ay.z, az.z);
}

float Damping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

bool AtOrigin(const btTransform& t) {
    constexpr float kEps = 1e-6f;
    if (t.getOrigin().length2() > kEps * kEps) return false;
    const btMatrix3x3& m = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::abs(m[r][c] - (r == c ? 1.0f : 0.0f)) > kEps) return false;
    return true;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// A watched transform's tag is its record, or, while its body is batched,
// the body itself with the lowest bit set: the ray-only pass reaches the
// body without going through the record and its lists.
void* BatchTag(BodyState& b) { return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&b) | 1u); }

BodyState* BatchedBodyOf(void* tag) {
    const auto bits = reinterpret_cast<uintptr_t>(tag);
    return bits & 1u ? reinterpret_cast<BodyState*>(bits & ~uintptr_t(1)) : nullptr;
}

TransformRecord& RecordOf(void* tag) {
    if (BodyState* b = BatchedBodyOf(tag)) return *b->record;
    return *static_cast<TransformRecord*>(tag);
}

}  // namespace

// ------------------------------------------------------------------ filter

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    const PhysicsObject* a = InfoOf(static_cast<btCollisionObject*>(pa->m_clientObject));
    const PhysicsObject* b = InfoOf(static_cast<btCollisionObject*>(pb->m_clientObject));
    if (!a || !b) return false;
    // Static colliders never become anything else (a collider that joins a
    // body gets a new object), and a body's parts never meet each other.
    if (a->kind == ObjectKind::Static && b->kind == ObjectKind::Static) return false;
    if (a->body && a->body == b->body) return false;
    // Pairs that may never collide cost nothing later. What decides it only
    // changes with the object: a body made kinematic or a collider made a
    // trigger is taken out of the world and put back, and a change of an
    // object's layer or of the masks makes the broadphase look again.
    return !owner || owner->ShouldCollide(*a, *b);
}

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->isActive() && !o->isKinematicObject()) updateSingleAabb(o);
    }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        btTransform predicted;
        body->predictIntegratedTransform(timeStep, predicted);
        body->proceedToTransform(predicted);
    }
}

// ------------------------------------------------------------------ set-up

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    dispatcher.owner = this;
    filter.owner = this;
    dispatcher.setNearCallback(&NearCallback);
    RegisterCapsuleBoxCollision(dispatcher);
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setForceUpdateAllAabbs(false);
    dynamics.setGravity(ToBt(gravity));
    layerMasks.fill(0xFFFFFFFFu);
    // A zone that left its box is put back near where it was instead of
    // from the top of its tree: a crowd's zones leave theirs every few
    // steps, and they move a few centimetres at a time.
    for (btDbvt& tree : rayTrees) tree.m_lkhd = kRayTreeLookahead;
    gContactAddedCallback = &ContactAdded;
    // The step's and the queries' work lists start with room for a level's
    // crowd, so a step with more contacts or a sweep past more colliders
    // than any before it does not allocate mid-play.
    candidates.reserve(kQueryRoom);
    treeSteps.reserve(kQueryRoom);
    queryHits.reserve(kQueryRoom);
    points.reserve(kContactRoom);
    triggerTouches.reserve(kContactRoom);
    touching.reserve(kContactRoom);
    touchingNext.reserve(kContactRoom);
    events.reserve(kQueryRoom);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) DropJoint(*j);
    for (auto& c : colliders) {
        DropObject(*c);
        if (c->collider) c->collider->SetState(nullptr);
    }
    for (auto& b : bodies) {
        RemoveBodyFromWorld(*b);
        if (b->rb) b->rb->SetState(nullptr);
    }
    for (auto& j : joints)
        if (j->joint) j->joint->SetState(nullptr);
    for (auto& r : records) r->transform->SetWatch(nullptr, nullptr);
    joints.clear();
    bodies.clear();
    colliders.clear();
    records.clear();
}

namespace {
int LayerOf(const PhysicsObject& o) { return o.kind == ObjectKind::Body ? o.body->layer : o.collider->layer; }
}  // namespace

bool PhysicsWorld::Impl::LayersMeet(const PhysicsObject& a, const PhysicsObject& b) const {
    return (layerMasks[LayerOf(a)] >> LayerOf(b)) & 1u;
}

namespace {
bool IsTrigger(const PhysicsObject& o) {
    return o.kind == ObjectKind::BodyTrigger || (o.kind == ObjectKind::Static && o.collider->trigger);
}
}  // namespace

namespace {

/// The colliders of one side of a pair.
std::span<ColliderState* const> CollidersOf(const PhysicsObject& o) {
    return o.kind == ObjectKind::Body ? std::span<ColliderState* const>(o.body->children)
                                      : std::span<ColliderState* const>(&o.collider, 1);
}

/// Calls `f(trigger, other, gap)` for each collider of a trigger pair near
/// enough to the trigger to keep a touch going (as Bullet keeps contact
/// points), with the gap in metres. False when the pair has no trigger or
/// holds a mesh, whose gap this cannot tell.
template <class F>
bool ForTriggerTouches(const PhysicsObject& a, const PhysicsObject& b, F&& f) {
    const bool aTrigger = IsTrigger(a);
    if (!aTrigger && !IsTrigger(b)) return false;
    ColliderState* trigger = aTrigger ? a.collider : b.collider;
    const std::span<ColliderState* const> others = CollidersOf(aTrigger ? b : a);
    if (trigger->world.kind == ShapeKind::Mesh) return false;
    for (const ColliderState* c : others)
        if (c->world.kind == ShapeKind::Mesh) return false;
    const float keep = gContactBreakingThreshold;
    const Bounds reach{trigger->bounds.center, trigger->bounds.extents + Vec3(keep)};
    for (ColliderState* c : others) {
        float gap = 0;
        if (reach.Intersects(c->bounds) && ShapeGap(trigger->world, c->world, gap) && gap <= keep)
            f(trigger, c, gap);
    }
    return true;
}

bool Hears(const SceneObject* o) { return o && o->hearsTriggers(); }

/// Whether a trigger event of this side reaches a behaviour that handles
/// it: events go to the collider's object and to its body's.
bool Hears(const PhysicsObject& o) {
    if (o.body && Hears(o.body->object)) return true;
    for (const ColliderState* c : CollidersOf(o))
        if (c->collider && Hears(&c->collider->sceneObject())) return true;
    return false;
}

}  // namespace

bool PhysicsWorld::Impl::TouchTriggers(const PhysicsObject& a, const PhysicsObject& b) {
    return ForTriggerTouches(a, b, [&](ColliderState* trigger, ColliderState* c, float gap) {
        triggerTouches.push_back(TriggerTouch{trigger, c, gap});
    });
}

bool PhysicsWorld::Impl::EitherHears(const PhysicsObject& a, const PhysicsObject& b) {
    return Hears(a) || Hears(b);
}

bool PhysicsWorld::Impl::ShouldCollide(const PhysicsObject& a, const PhysicsObject& b) const {
    auto side = [](const PhysicsObject& o, bool& trigger, bool& moving, bool& hasBody, int& layer) {
        hasBody = o.body != nullptr;
        moving = o.kind == ObjectKind::Body && !o.body->kinematic;
        trigger = o.kind == ObjectKind::BodyTrigger ||
                  (o.kind == ObjectKind::Static && o.collider->trigger);
        layer = o.kind == ObjectKind::Body ? o.body->layer : o.collider->layer;
        return o.kind != ObjectKind::Body || !o.body->children.empty();
    };
    bool ta, ma, ba, tb, mb, bb;
    int la, lb;
    if (!side(a, ta, ma, ba, la) || !side(b, tb, mb, bb, lb)) return false;
    if (a.body && a.body == b.body) return false;
    if (!ma && !mb) {
        // Nothing moves on its own: only a trigger with a body can notice.
        if (!ta && !tb) return false;
        if (!ba && !bb) return false;
    }
    if (!((layerMasks[la] >> lb) & 1u)) return false;
    // A trigger pair stops nothing; it only matters to a listener. A crowd
    // of animated limb triggers brushing each other, the creatures' capsules
    // and the ground makes hundreds of pairs no one hears.
    return !(ta || tb) || EitherHears(a, b);
}

btTransform PhysicsWorld::Impl::ObjectPose(const Transform& t) const {
    return ToBt(t.position(), t.rotation());
}

btTransform PhysicsWorld::Impl::MassPose(const BodyState& b) const {
    btTransform w = ObjectPose(*b.transform);
    if (!b.massShifts) return w * b.mass;
    // The product's origin, and its basis, which the mass frame leaves as it is.
    w.setOrigin(w(ToBt(b.massOrigin)));
    return w;
}

BodyState* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& comp : t->sceneObject().components())
            if (comp->IsExactly<RigidBody>())
                if (BodyState* b = static_cast<RigidBody*>(comp.get())->state()) return b;
    }
    return nullptr;
}

void PhysicsWorld::Impl::SetGravity(const Vec3& g) {
    gravity = g;
    dynamics.setGravity(ToBt(g));
    for (auto& b : bodies) {
        ApplyBodySettings(*b);
        if (b->inWorld && !b->kinematic) b->body->activate(true);
    }
}

void PhysicsWorld::Impl::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        layerMasks[a] &= ~(1u << b);
        layerMasks[b] &= ~(1u << a);
    } else {
        layerMasks[a] |= 1u << b;
        layerMasks[b] |= 1u << a;
    }
    for (auto& body : bodies)
        if (body->inWorld && !body->kinematic) body->body->activate(true);
    // The broadphase only keeps pairs whose layers meet: let it look again.
    RefreshAllPairs();
    placementDirty = true;
}

void PhysicsWorld::Impl::RefreshAllPairs() {
    btCollisionObjectArray& all = dynamics.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->getBroadphaseHandle()) dynamics.refreshBroadphaseProxy(all[i]);
}

bool PhysicsWorld::Impl::LoosenBox(const btCollisionObject& o, LooseBox& box) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return LoosenBox(lo, hi, box);
}

bool PhysicsWorld::Impl::LoosenBox(btVector3 lo, btVector3 hi, LooseBox& box, const btVector3& lead) {
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    const bool inside = lo.x() >= box.lo.x() && lo.y() >= box.lo.y() && lo.z() >= box.lo.z() &&
                        hi.x() <= box.hi.x() && hi.y() <= box.hi.y() && hi.z() <= box.hi.z();
    if (inside) return false;
    const btVector3 slack(kKinematicBoxSlack, kKinematicBoxSlack, kKinematicBoxSlack);
    const btVector3 zero(0, 0, 0);
    btVector3 ahead = lead, behind = lead;
    ahead.setMax(zero);
    behind.setMin(zero);
    box.lo = lo - slack + behind;
    box.hi = hi + slack + ahead;
    return true;
}

void PhysicsWorld::Impl::RefreshBodyBox(BodyState& b) {
    if (!b.inWorld) return;
    btRigidBody& body = *b.body;
    if (!b.kinematic || !body.getBroadphaseHandle()) {
        dynamics.updateSingleAabb(&body);
        return;
    }
    if (LoosenBox(body, b.loose)) broadphase.setAabb(body.getBroadphaseHandle(), b.loose.lo, b.loose.hi, &dispatcher);
}

bool PhysicsWorld::Impl::FitsRayOnly(const BodyState& b) const {
    if (!b.kinematic || b.joints > 0) return false;
    if (b.children.empty()) return true;  // only triggers: those are objects of their own
    for (const ColliderState* c : b.children)
        if (c->layer != b.layer) return false;
    return (layerMasks[b.layer] & pairLayers) == 0;
}

void PhysicsWorld::Impl::PlaceKinematicBodies() {
    if (!rayMoved.empty()) SyncRayMoved();  // a body leaving the trees takes its pose along
    placementDirty = false;
    // First the triggers: a body coming back to Bullet's world below places
    // its own by the listeners' layers found here.
    PlaceQuietTriggers();
    pairLayers = 0;
    for (auto& b : bodies)
        if (b->inWorld && !b->kinematic && !b->children.empty()) pairLayers |= 1u << b->layer;
    for (auto& c : colliders)
        if (c->trigger && c->valid && c->object) pairLayers |= 1u << c->layer;
    for (auto& b : bodies) {
        if (!b->inWorld || FitsRayOnly(*b) == b->rayOnly) continue;
        RemoveBodyFromWorld(*b);
        AddBodyToWorld(*b);
    }
}

namespace {

/// A ray-only body's pose when step `step` was taken (counted from 1), for
/// the last two steps; its moves are synced before every step, so the
/// step count at a move tells which step first saw it.
const btTransform& PoseAtStep(const BodyState& b, int64_t step) {
    if (b.moved < step) return b.pose();
    if (b.movedEarlier < step) return b.poseBefore();
    return b.poseEarlier();
}

}  // namespace

void PhysicsWorld::Impl::MoveRayOnly(BodyState& b, const btTransform& pose) {
    if (pose == b.pose()) return;
    // The box reaches ahead along the move, so that a body walking on
    // leaves it less often: putting a leaf back costs a walk through the
    // tree, and a crowd's zones drift out of their boxes every few steps.
    btVector3 lead = (pose.getOrigin() - b.pose().getOrigin()) * kRayLeadMoves;
    const btVector3 most(kRayLeadMost, kRayLeadMost, kRayLeadMost);
    lead.setMin(most);
    lead.setMax(-most);
    b.MoveTo(pose, static_cast<int64_t>(steps));
    b.bodyStale = true;
    b.placed = false;
    if (!b.rayLeaf) return;
    // The box of the shape at its new pose, from its box at rest: the
    // shape itself stays untouched.
    const btVector3 center = pose * b.localCenter;
    const btVector3 half = pose.getBasis().absolute() * b.localHalf;
    if (LoosenBox(center - half, center + half, b.loose, lead)) {
        btDbvtVolume box = btDbvtVolume::FromMM(b.loose.lo, b.loose.hi);
        rayTrees[b.rayTree].update(b.rayLeaf, box);
    }
}

void PhysicsWorld::Impl::BodyMotion(const BodyState& b, btVector3& linear, btVector3& angular) const {
    if (!b.rayOnly) {
        linear = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
        return;
    }
    if (stepDelta <= 0) {
        linear = angular = btVector3(0, 0, 0);
        return;
    }
    // What Bullet would have derived for it at the last step.
    const auto last = static_cast<int64_t>(steps);
    btTransformUtil::calculateVelocity(PoseAtStep(b, last - 1), PoseAtStep(b, last), stepDelta, linear,
                                       angular);
}

void PhysicsWorld::Impl::RefreshPairs(btCollisionObject* object) {
    if (!object || !object->getBroadphaseHandle()) return;
    dynamics.refreshBroadphaseProxy(object);
    // The new proxy has the body's exact box: a loose box kept from before
    // would let it move out of that one unseen.
    if (PhysicsObject* info = InfoOf(object); info && info->kind == ObjectKind::Body)
        info->body->loose = LooseBox{};
}

// ------------------------------------------------------------------ shapes

void PhysicsWorld::Impl::BuildShape(ColliderState& c, bool dynamicBody) {
    Collider& col = *c.collider;
    c.local = col.localShape();
    c.layer = col.sceneObject().layer();
    c.trigger = col.isTrigger();
    Vec3 s = glm::abs(col.transform().lossyScale());
    s = glm::max(s, Vec3(1e-6f));
    c.scale = s;
    c.shape.reset();
    c.inner.reset();
    c.valid = true;
    c.builtDynamic = dynamicBody;
    c.centerOffset = c.local.center * s;
    WorldShape& w = c.world;
    switch (c.local.kind) {
        case Collider::LocalShape::Kind::Box: {
            Vec3 half = glm::max(glm::abs(c.local.size) * 0.5f * s, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            float minHalf = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(0.04f, minHalf * 0.5f));
            c.shape = std::move(box);
            w.kind = ShapeKind::Box;
            w.half = half;
            break;
        }
        case Collider::LocalShape::Kind::Sphere: {
            float r = std::max(c.local.radius * std::max({s.x, s.y, s.z}), 1e-4f);
            c.shape = std::make_unique<btSphereShape>(r);
            w.kind = ShapeKind::Sphere;
            w.radius = r;
            break;
        }
        case Collider::LocalShape::Kind::Capsule: {
            int axis = std::clamp(c.local.direction, 0, 2);
            float ra = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) ra = std::max(ra, s[i]);
            float r = std::max(c.local.radius * ra, 1e-4f);
            float full = std::max(c.local.height * s[axis], 2 * r);
            float halfSeg = full * 0.5f - r;
            if (axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, 2 * halfSeg);
            else if (axis == 2)
                c.shape = std::make_unique<btCapsuleShapeZ>(r, 2 * halfSeg);
            else
                c.shape = std::make_unique<btCapsuleShape>(r, 2 * halfSeg);
            w.kind = ShapeKind::Capsule;
            w.radius = r;
            w.halfSegment = halfSeg;
            w.axis = axis;
            break;
        }
        case Collider::LocalShape::Kind::Mesh: {
            c.centerOffset = Vec3(0);
            const MeshBvh* bvh = c.local.mesh ? MeshBvhOf(*c.local.mesh) : nullptr;
            w.kind = ShapeKind::Mesh;
            w.mesh = bvh;
            w.scale = s;
            if (!bvh) {
                c.valid = false;
                break;
            }
            if (dynamicBody || c.local.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vec3& v : bvh->vertices) hull->addPoint(ToBt(v), false);
                hull->recalcLocalAabb();
                hull->setLocalScaling(ToBt(s));
                hull->setMargin(0.01f);
                c.shape = std::move(hull);
            } else {
                c.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh->shape.get(), ToBt(s));
            }
            break;
        }
    }
    if (c.shape) c.shape->setUserPointer(&c);
    c.shapeDirty = false;
}

void PhysicsWorld::Impl::DropObject(ColliderState& c) {
    if (c.object && c.inWorld) {
        btVector3 lo, hi;
        c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
        RemoveColliderObject(c);
        WakeAround(Bounds{FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f)});
    }
    c.inWorld = false;
    c.object.reset();
}

void PhysicsWorld::Impl::PlaceStatic(ColliderState& c) {
    const Transform& t = c.collider->transform();
    Vec3 p = t.TransformPoint(c.local.center);
    Quat q = t.rotation();
    btTransform tr = ToBt(p, q);
    if (c.object) {
        c.object->setWorldTransform(tr);
        c.object->setInterpolationWorldTransform(tr);
        if (c.inWorld) dynamics.updateSingleAabb(c.object.get());
    }
    c.world.pos = p;
    c.world.rot = glm::mat3_cast(q);
    c.bounds = c.world.WorldBounds();
}

void PhysicsWorld::Impl::MakeStatic(ColliderState& c) {
    DropObject(c);
    c.body = nullptr;
    c.childIndex = -1;
    if (c.shapeDirty || c.builtDynamic) BuildShape(c, false);
    PlaceStatic(c);
    if (!c.valid) return;
    c.object = std::make_unique<btCollisionObject>();
    c.info = PhysicsObject{ObjectKind::Static, &c, nullptr};
    c.object->setUserPointer(&c.info);
    c.object->setCollisionShape(c.shape.get());
    int flags =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    PlaceStatic(c);
    dynamics.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter);
    c.object->setActivationState(ISLAND_SLEEPING);
    c.inWorld = true;
    if (c.trigger) placementDirty = true;
    btVector3 lo, hi;
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
    WakeAround(Bounds{FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f)});
}

void PhysicsWorld::Impl::WakeAround(const Bounds& box) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            const PhysicsObject* info = InfoOf(o);
            if (info && info->kind == ObjectKind::Body && !info->body->kinematic) o->activate(true);
            return true;
        }
    } waker;
    btVector3 lo = ToBt(box.min()) - btVector3(0.05f, 0.05f, 0.05f);
    btVector3 hi = ToBt(box.max()) + btVector3(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo, hi, waker);
}

// ------------------------------------------------------------------ colliders

void PhysicsWorld::Impl::AddCollider(Collider& col) {
    if (col.state()) return;
    auto state = std::make_unique<ColliderState>();
    ColliderState& c = *state;
    c.collider = &col;
    c.ref = &col;
    c.id = nextId++;
    c.bornAt = steps;
    c.index = colliders.size();
    colliders.push_back(std::move(state));
    col.SetState(&c);
    c.record = &Track(col.transform());
    c.record->colliders.push_back(&c);
    if (BodyState* b = FindBody(col)) {
        BuildShape(c, !b->kinematic);
        AttachToBody(c, *b);
    } else {
        BuildShape(c, false);
        MakeStatic(c);
    }
    // A mesh whose object listens keeps the triggers it could meet in
    // Bullet's world (see Quiet).
    if (c.local.kind == Collider::LocalShape::Kind::Mesh) placementDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& col) {
    ColliderState* c = col.state();
    if (!c) return;
    if (c->body) DetachFromBody(*c);
    if (c->trigger) placementDirty = true;
    DropObject(*c);
    col.SetState(nullptr);
    c->collider = nullptr;
    std::erase(c->record->colliders, c);
    Untrack(*c->record);
    size_t i = c->index;
    if (i + 1 != colliders.size()) {
        std::swap(colliders[i], colliders.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();
}

void PhysicsWorld::Impl::ColliderChanged(Collider& col) {
    ColliderState* c = col.state();
    if (!c) return;
    c->shapeDirty = true;
    if (c->body) c->body->shapeDirty = true;
    dirty = true;
}

void PhysicsWorld::Impl::AttachToBody(ColliderState& c, BodyState& b) {
    DropObject(c);
    c.body = &b;
    c.childIndex = -1;
    b.colliders.push_back(&c);
    b.selfContained = false;  // until the rebuild looks again
    b.shapeDirty = true;
    dirty = true;
}

void PhysicsWorld::Impl::DetachFromBody(ColliderState& c) {
    BodyState* b = c.body;
    if (!b) return;
    std::erase(b->colliders, &c);
    b->selfContained = false;
    // The compound must not keep a child shape that may go away.
    for (int i = b->compound->getNumChildShapes() - 1; i >= 0; --i)
        if (b->compound->getChildShape(i) == c.shape.get()) b->compound->removeChildShapeByIndex(i);
    std::erase(b->children, &c);
    if (b->inWorld) {
        RemoveBodyFromWorld(*b);
        b->shapeDirty = true;
    }
    // Nor may the body itself, when it collided through this one shape.
    if (b->body->getCollisionShape() == c.shape.get())
        b->body->setCollisionShape(b->compound.get());
    DropObject(c);
    b->shapeDirty = true;
    dirty = true;
    c.body = nullptr;
    c.childIndex = -1;
}

// ------------------------------------------------------------------ bodies

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& b) {
    if (b.inWorld) return;
    CommitPose(b);
    b.loose = LooseBox{};
    const bool wasRayOnly = b.rayOnly;
    b.rayOnly = FitsRayOnly(b);
    moversDirty = true;
    rewatchDirty = true;
    if (b.rayOnly) {
        if (wasRayOnly)
            b.poses[b.poseSlot] = b.body->getWorldTransform();
        else
            b.ForgetMoves(b.body->getWorldTransform());
        b.rayTree = static_cast<uint8_t>(b.layer);
        if (!b.children.empty()) {
            LoosenBox(*b.body, b.loose);
            b.rayLeaf = rayTrees[b.rayTree].insert(btDbvtVolume::FromMM(b.loose.lo, b.loose.hi), b.body.get());
        }
    } else {
        // Back from the ray-only trees: Bullet derives the first velocity
        // from the pose of the last step, not from one long past.
        if (wasRayOnly) {
            b.body->setInterpolationWorldTransform(PoseAtStep(b, static_cast<int64_t>(steps)));
            EnsurePlaced(b);
        }
        dynamics.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    if (b.kinematic)
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->activate(true);
    }
    ApplyBodySettings(b);
    b.inWorld = true;
    for (ColliderState* c : b.colliders)
        if (c->object && !c->inWorld) AddBodyTrigger(*c);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    CommitPose(b);
    moversDirty = true;
    rewatchDirty = true;
    if (b.rayLeaf) {
        rayTrees[b.rayTree].remove(b.rayLeaf);
        b.rayLeaf = nullptr;
    } else if (!b.rayOnly) {
        dynamics.removeRigidBody(b.body.get());
    }
    b.inWorld = false;
    for (ColliderState* c : b.colliders)
        if (c->object && c->inWorld) RemoveColliderObject(*c);
}

bool PhysicsWorld::Impl::Quiet(const ColliderState& c) const {
    if (!c.object || !c.body || !c.body->kinematic || c.local.kind == Collider::LocalShape::Kind::Mesh) return false;
    // Its pairs would all be settled by the shapes' gap, which a mesh
    // listener's are not.
    return !Hears(c.info) && (layerMasks[c.layer] & meshListenLayers) == 0;
}

void PhysicsWorld::Impl::AddBodyTrigger(ColliderState& c) {
    c.inWorld = true;
    if (Quiet(c)) {
        c.loose = LooseBox{};
        LoosenBox(*c.object, c.loose);
        c.quietLeaf = quietTriggers.insert(btDbvtVolume::FromMM(c.loose.lo, c.loose.hi), c.object.get());
        quietLayers |= 1u << c.layer;
    } else {
        dynamics.addCollisionObject(c.object.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    }
    c.object->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::RemoveColliderObject(ColliderState& c) {
    if (c.quietLeaf) {
        quietTriggers.remove(c.quietLeaf);
        c.quietLeaf = nullptr;
    } else {
        dynamics.removeCollisionObject(c.object.get());
    }
    c.inWorld = false;
}

void PhysicsWorld::Impl::RefreshTriggerBox(ColliderState& c) {
    if (!c.quietLeaf) {
        // Triggers in Bullet's world keep exact boxes: a looser one makes
        // pairs with every limb near it, which costs more than the boxes it
        // saves.
        dynamics.updateSingleAabb(c.object.get());
        return;
    }
    if (LoosenBox(*c.object, c.loose)) {
        btDbvtVolume box = btDbvtVolume::FromMM(c.loose.lo, c.loose.hi);
        quietTriggers.update(c.quietLeaf, box);
    }
}

namespace {

/// Whether a behaviour on the collider's object or on its body's hears triggers.
bool HearsCollider(const ColliderState& c) {
    return (c.collider && Hears(&c.collider->sceneObject())) || (c.body && Hears(c.body->object));
}

}  // namespace

void PhysicsWorld::Impl::PlaceQuietTriggers() {
    meshListenLayers = 0;
    for (auto& c : colliders)
        if (c->valid && c->local.kind == Collider::LocalShape::Kind::Mesh && HearsCollider(*c))
            meshListenLayers |= (1u << c->layer) | (c->body ? 1u << c->body->layer : 0u);
    quietLayers = 0;
    for (auto& cp : colliders) {
        ColliderState& c = *cp;
        if (!c.object || !c.inWorld || !c.body) continue;
        if (Quiet(c) != (c.quietLeaf != nullptr)) {
            RemoveColliderObject(c);
            AddBodyTrigger(c);
        }
        if (c.quietLeaf) quietLayers |= 1u << c.layer;
    }
}

template <class F>
void PhysicsWorld::Impl::ForQuietTouches(const PhysicsObject& x, F&& f) {
    const std::span<ColliderState* const> own = CollidersOf(x);
    if (own.empty() || !quietTriggers.m_root) return;
    // Bullet's pair would need the boxes to meet, each widened by the
    // distance its contacts keep at.
    const btVector3 keep(2 * gContactBreakingThreshold, 2 * gContactBreakingThreshold, 2 * gContactBreakingThreshold);
    btVector3 lo = ToBt(own[0]->bounds.min()), hi = ToBt(own[0]->bounds.max());
    for (const ColliderState* c : own.subspan(1)) {
        lo.setMin(ToBt(c->bounds.min()));
        hi.setMax(ToBt(c->bounds.max()));
    }
    struct Visit : btDbvt::ICollide {
        PhysicsWorld::Impl* w = nullptr;
        const PhysicsObject* x = nullptr;
        std::remove_reference_t<F>* f = nullptr;
        void Process(const btDbvtNode* leaf) override {
            const PhysicsObject* q = InfoOf(static_cast<const btCollisionObject*>(leaf->data));
            if (!q || !w->ShouldCollide(*q, *x)) return;
            // A listening trigger is the trigger of the pair, as it is for
            // another trigger in Bullet's world.
            if (IsTrigger(*x))
                ForTriggerTouches(*x, *q, *f);
            else
                ForTriggerTouches(*q, *x, *f);
        }
    } visit;
    visit.w = this;
    visit.x = &x;
    visit.f = &f;
    quietTriggers.collideTVNoStackAlloc(quietTriggers.m_root, btDbvtVolume::FromMM(lo - keep, hi + keep), quietStack,
                                        visit);
}

void PhysicsWorld::Impl::TouchQuietTriggers() {
    if (!quietTriggers.m_root) return;
    const btCollisionObjectArray& all = dynamics.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i)
        if (const PhysicsObject* x = InfoOf(all[i]); x && Hears(*x))
            ForQuietTouches(*x, [&](ColliderState* trigger, ColliderState* c, float gap) {
                triggerTouches.push_back(TriggerTouch{trigger, c, gap});
            });
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyState& b) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.useGravity() && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    float dt = world.time().fixedDelta;
    body.setDamping(Damping(rb.drag(), dt), Damping(rb.angularDrag(), dt));
    RigidbodyConstraints k = rb.constraints();
    body.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1,
                                   k & FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1,
                                    k & FreezeRotationZ ? 0 : 1));
    body.setSleepingThresholds(0.05f, 0.05f);
}

void PhysicsWorld::Impl::AddBody(RigidBody& rb) {
    if (rb.state()) return;
    auto state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.rb = &rb;
    b.object = &rb.sceneObject();
    b.transform = &rb.transform();
    b.ref = &rb;
    b.id = nextId++;
    b.index = bodies.size();
    b.kinematic = rb.isKinematic();
    b.layer = rb.sceneObject().layer();
    b.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo ci(b.kinematic ? 0 : rb.mass(), nullptr,
                                                b.compound.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(ci);
    b.info = PhysicsObject{ObjectKind::Body, nullptr, &b};
    b.body->setUserPointer(&b.info);
    int flags = b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setWorldTransform(ObjectPose(rb.transform()));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    bodies.push_back(std::move(state));
    rb.SetState(&b);
    b.record = &Track(rb.transform());
    b.record->bodies.push_back(&b);
    // Colliders at or below that have no nearer body now move with this one.
    for (Collider* col : rb.sceneObject().GetComponentsInChildren<Collider>()) {
        ColliderState* c = col->state();
        if (!c || c->body == &b || FindBody(*col) != &b) continue;
        if (c->body) DetachFromBody(*c);
        c->shapeDirty = true;
        AttachToBody(*c, b);
    }
    RebuildBody(b);
    if (!b.kinematic) {
        b.body->setLinearVelocity(ToBt(rb.storedVelocity));
        b.body->setAngularVelocity(ToBt(rb.storedAngularVelocity * math::kDeg2Rad));
    }
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& rb) {
    BodyState* b = rb.state();
    if (!b) return;
    Flush();
    btVector3 linear, angular;
    BodyMotion(*b, linear, angular);
    rb.storedVelocity = FromBt(linear);
    rb.storedAngularVelocity = FromBt(angular) * math::kRad2Deg;
    placementDirty = true;
    for (auto& j : joints)
        if (j->own == b || j->other == b) {
            DropJoint(*j);
            dirty = true;
        }
    RemoveBodyFromWorld(*b);
    if (b->batched) {
        // What stays on its transform is synced by every query again.
        b->record->transform->SetWatch(&moved, b->record);
        b->batched = false;
    }
    rb.SetState(nullptr);
    std::erase(b->record->bodies, b);
    Untrack(*b->record);
    std::vector<ColliderState*> orphans = b->colliders;
    for (ColliderState* c : orphans) DetachFromBody(*c);
    for (ColliderState* c : orphans) {
        if (BodyState* other = FindBody(*c->collider)) {
            c->shapeDirty = true;
            AttachToBody(*c, *other);
        } else {
            c->shapeDirty = true;
            MakeStatic(*c);
        }
    }
    btVector3 lo, hi;
    b->body->getAabb(lo, hi);
    size_t i = b->index;
    if (i + 1 != bodies.size()) {
        std::swap(bodies[i], bodies.back());
        bodies[i]->index = i;
    }
    std::erase(writeOrder, b);
    std::erase(movers, b);
    bodies.pop_back();
}

void PhysicsWorld::Impl::BodyChanged(RigidBody& rb) {
    if (BodyState* b = rb.state()) {
        b->shapeDirty = true;
        dirty = true;
    }
}

void PhysicsWorld::Impl::BodySettingsChanged(RigidBody& rb) {
    if (BodyState* b = rb.state()) {
        ApplyBodySettings(*b);
        if (b->inWorld && !b->kinematic) b->body->activate(true);
    }
}

namespace {

float VolumeOf(const ColliderState& c) {
    const WorldShape& w = c.world;
    switch (w.kind) {
        case ShapeKind::Box:
            return 8 * w.half.x * w.half.y * w.half.z;
        case ShapeKind::Sphere:
            return 4.18879f * w.radius * w.radius * w.radius;
        case ShapeKind::Capsule:
            return 3.14159265f * w.radius * w.radius * (2 * w.halfSegment) +
                   4.18879f * w.radius * w.radius * w.radius;
        case ShapeKind::Mesh: {
            Bounds bb = w.WorldBounds();
            return std::max(8 * bb.extents.x * bb.extents.y * bb.extents.z, 1e-6f);
        }
    }
    return 1e-6f;
}

}  // namespace

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
    RigidBody& rb = *b.rb;
    bool wasIn = b.inWorld;
    CommitPose(b);
    RemoveBodyFromWorld(b);
    (void)wasIn;
    // The collider shapes may be rebuilt below; the body must not point at one.
    b.body->setCollisionShape(b.compound.get());
    // The object pose the body stands for now (kept in step with the
    // transform by the sync).
    btTransform objPose = b.body->getWorldTransform() * b.mass.inverse();
    b.kinematic = rb.isKinematic();
    b.layer = rb.sceneObject().layer();
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
    b.children.clear();

    // Shape frames relative to the body object.
    const Transform& bt = rb.transform();
    Quat bodyRot = bt.rotation();
    Vec3 bodyPos = bt.position();
    Quat invRot = math::Inverse(bodyRot);
    std::vector<btTransform> rel;
    rel.reserve(b.colliders.size());
    for (ColliderState* c : b.colliders) {
        if (c->shapeDirty || c->builtDynamic != !b.kinematic) BuildShape(*c, !b.kinematic);
        const Transform& ct = c->collider->transform();
        c->offsetRot = invRot * ct.rotation();
        c->offsetPos = invRot * (ct.position() - bodyPos);
        Vec3 shapePos = invRot * (ct.TransformPoint(c->local.center) - bodyPos);
        if (c->local.kind == Collider::LocalShape::Kind::Mesh) shapePos = c->offsetPos;
        rel.push_back(ToBt(shapePos, c->offsetRot));
        c->layer = c->collider->sceneObject().layer();
        c->trigger = c->collider->isTrigger();
    }

    // Mass frame: centre and principal axes of every collider, triggers included.
    float mass = std::max(rb.mass(), 1e-7f);
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(mass / 6, mass / 6, mass / 6);
    {
        btCompoundShape massShape(false);
        std::vector<std::unique_ptr<btCollisionShape>> proxies;
        std::vector<btScalar> masses;
        float total = 0;
        for (size_t i = 0; i < b.colliders.size(); ++i) {
            ColliderState* c = b.colliders[i];
            if (!c->valid) continue;
            total += VolumeOf(*c);
        }
        for (size_t i = 0; i < b.colliders.size(); ++i) {
            ColliderState* c = b.colliders[i];
            if (!c->valid) continue;
            btCollisionShape* shape = c->shape.get();
            if (c->local.kind == Collider::LocalShape::Kind::Mesh) {
                btVector3 lo, hi;
                shape->getAabb(btTransform::getIdentity(), lo, hi);
                proxies.push_back(std::make_unique<btBoxShape>((hi - lo) * 0.5f));
                btTransform t = rel[i];
                t.setOrigin(t * ((lo + hi) * 0.5f));
                massShape.addChildShape(t, proxies.back().get());
            } else {
                massShape.addChildShape(rel[i], shape);
            }
            masses.push_back(total > 0 ? mass * VolumeOf(*c) / total : mass);
        }
        if (massShape.getNumChildShapes() > 0) {
            massShape.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], mass * 1e-4f);
        }
    }
    b.mass = principal;
    b.massShifts = principal.getBasis() == btMatrix3x3::getIdentity();
    b.massOrigin = FromBt(principal.getOrigin());
    b.inertia = inertia;
    btTransform invMass = principal.inverse();

    for (size_t i = 0; i < b.colliders.size(); ++i) {
        ColliderState* c = b.colliders[i];
        c->inBody = invMass * rel[i];
        c->childIndex = -1;
        if (!c->valid) {
            c->object.reset();
            continue;
        }
        if (c->trigger) {
            if (!c->object) c->object = std::make_unique<btCollisionObject>();
            c->info = PhysicsObject{ObjectKind::BodyTrigger, c, &b};
            c->object->setUserPointer(&c->info);
            c->object->setCollisionShape(c->shape.get());
            c->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                         btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        } else {
            c->object.reset();
            c->childIndex = b.compound->getNumChildShapes();
            b.compound->addChildShape(c->inBody, c->shape.get());
            b.children.push_back(c);
        }
    }
    b.compound->recalculateLocalAabb();
    b.scale = glm::abs(bt.lossyScale());
    b.selfContained = std::all_of(b.colliders.begin(), b.colliders.end(),
                                  [&](const ColliderState* c) { return c->record == b.record && !c->object; });
    // A body of one solid convex collider placed at its mass frame collides
    // through that collider's shape itself: around a single child the
    // compound only adds a second level to every pair test.
    if (b.children.size() == 1 && b.children[0]->shape->isConvex() &&
        AtOrigin(b.children[0]->inBody))
        b.body->setCollisionShape(b.children[0]->shape.get());
    btVector3 lo, hi;
    b.body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    b.localCenter = (lo + hi) * 0.5f;
    b.localHalf = (hi - lo) * 0.5f;

    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    btTransform w = objPose * principal;
    body.setWorldTransform(w);
    body.setInterpolationWorldTransform(w);
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.shapeDirty = false;
    placementDirty = true;
    AddBodyToWorld(b);
    PlaceBodyColliders(b);
    // Joints keep their frames in object space; their mass frames may have moved.
    for (auto& j : joints)
        if (j->own == &b || j->other == &b) {
            DropJoint(*j);
            dirty = true;
        }
}

void PhysicsWorld::Impl::PlaceBodyColliders(BodyState& b) {
    CommitPose(b);
    b.placed = true;
    const btTransform& w = b.body->getWorldTransform();
    for (ColliderState* c : b.colliders) {
        btTransform sw = w * c->inBody;
        if (c->object) {
            c->object->setWorldTransform(sw);
            c->object->setInterpolationWorldTransform(sw);
            if (c->inWorld) RefreshTriggerBox(*c);
        }
        c->world.pos = FromBt(sw.getOrigin());
        c->world.rot = FromBt(sw.getBasis());
        c->bounds = c->world.WorldBounds();
    }
}

// ------------------------------------------------------------------ joints

void PhysicsWorld::Impl::AddJoint(CharacterJoint& j) {
    if (j.state()) return;
    auto state = std::make_unique<JointState>();
    state->joint = &j;
    state->index = joints.size();
    j.SetState(state.get());
    joints.push_back(std::move(state));
    dirty = true;
}

void PhysicsWorld::Impl::RemoveJoint(CharacterJoint& j) {
    JointState* s = j.state();
    if (!s) return;
    DropJoint(*s);
    j.SetState(nullptr);
    size_t i = s->index;
    if (i + 1 != joints.size()) {
        std::swap(joints[i], joints.back());
        joints[i]->index = i;
    }
    joints.pop_back();
}

void PhysicsWorld::Impl::JointChanged(CharacterJoint& j) {
    if (JointState* s = j.state()) {
        DropJoint(*s);
        s->haveFrames = false;
        dirty = true;
    }
}

void PhysicsWorld::Impl::DropJoint(JointState& j) {
    if (j.constraint) {
        dynamics.removeConstraint(j.constraint.get());
        j.constraint.reset();
        if (j.own) --j.own->joints;
        if (j.other) --j.other->joints;
        placementDirty = true;
    }
    j.built = false;
    j.own = nullptr;
    j.other = nullptr;
}

namespace {

/// Bullet's cone-twist joint holds a round or nearly round swing cone well,
/// but not one much wider one way than the other: a knee (80 by 5 degrees)
/// folded right through it as the body landed on it, and the kick back
/// out tore the joint open and drove the shin into the floor. Such hinge-
/// like ranges go on separate axes instead.
constexpr float kWidestRoundCone = 2.0f;  ///< wider swing over narrower one a cone still holds
/// Twist range over the wider swing a cone still holds. A knee that bends
/// about its twist axis over a narrow cone went 30 degrees past its range,
/// and the body around it never came to rest.
constexpr float kWidestTwistOverCone = 3.0f;
/// How much of an angular limit's overshoot the solver takes back in a
/// step, where Bullet's own 0.2 left a knee rocking against its stop under
/// the body lying on it.
constexpr float kAngularStopErp = 0.5f;

/// A joint's twist limits in degrees, each on its own side of zero.
struct TwistRange {
    float low, high;
    explicit TwistRange(const CharacterJoint& cj)
        : low(std::clamp(cj.lowTwistLimit, -180.0f, 0.0f)), high(std::clamp(cj.highTwistLimit, 0.0f, 180.0f)) {}
};

std::unique_ptr<btTypedConstraint> MakeConeJoint(const CharacterJoint& cj, btRigidBody& own,
                                                 btRigidBody& connected, btTransform frameInOwn,
                                                 btTransform frameInConnected) {
    const auto [low, high] = TwistRange(cj);
    const float twistMid = (low + high) * 0.5f;
    const float twistSpan = (high - low) * 0.5f;
    // Centre the allowed twist range: Bullet's twist limit is symmetric.
    btMatrix3x3 twist(btQuaternion(btVector3(1, 0, 0), twistMid * math::kDeg2Rad));
    frameInConnected.setBasis(frameInConnected.getBasis() * twist);
    auto joint =
        std::make_unique<btConeTwistConstraint>(own, connected, frameInOwn, frameInConnected);
    const float s1 = std::clamp(cj.swing1Limit, 0.0f, 177.0f) * math::kDeg2Rad;
    const float s2 = std::clamp(cj.swing2Limit, 0.0f, 177.0f) * math::kDeg2Rad;
    // Bullet's first swing span turns about the frame's z axis, the second about y.
    // A softness of exactly 1 lets Bullet's cone overshoot badly on a hard
    // hit; 0.9 keeps the limit and only eases the last tenth of it.
    joint->setLimit(s2, s1, twistSpan * math::kDeg2Rad, 0.9f, 0.3f, 1.0f);
    return joint;
}

/// One angular limit per axis of the joint's frame (x twist, y swing1, z
/// swing2), read as the limb's turn from the connected body: a range need
/// not be the same both ways on the twist axis, so a knee bent about it
/// bends one way only.
std::unique_ptr<btTypedConstraint> MakeHingeLikeJoint(const CharacterJoint& cj, btRigidBody& own,
                                                      btRigidBody& connected,
                                                      const btTransform& frameInOwn,
                                                      const btTransform& frameInConnected) {
    const float s1 = std::clamp(cj.swing1Limit, 0.0f, 180.0f);
    const float s2 = std::clamp(cj.swing2Limit, 0.0f, 180.0f);
    // The middle angle of the three is only well defined within 90 degrees
    // either way: it goes to the narrower swing.
    const bool swing2InMiddle = s2 <= s1;
    constexpr float kMiddleMost = 85.0f;
    const float y = swing2InMiddle ? s1 : std::min(s1, kMiddleMost);
    const float z = swing2InMiddle ? std::min(s2, kMiddleMost) : s2;
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
        connected, own, frameInConnected, frameInOwn, swing2InMiddle ? RO_XZY : RO_XYZ);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    const auto [low, high] = TwistRange(cj);
    // Bullet turns the other way about an axis than our left-handed degrees.
    joint->setAngularLowerLimit(btVector3(-high, -y, -z) * math::kDeg2Rad);
    joint->setAngularUpperLimit(btVector3(-low, y, z) * math::kDeg2Rad);
    for (int axis = 3; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, kAngularStopErp, axis);
    return joint;
}

/// A jointed limb is thin and a falling body swings it fast: a forearm at
/// 5 m/s moves further in a step than it is thick, so it would be found in
/// the floor only after it sank in, and the floor then lifts it out over
/// half a second. Moving more than a part of its thickness in a step, it is
/// swept, and Bullet stops it at the surface in that same step.
void SweepWhenFast(BodyState& b) {
    if (b.kinematic || b.children.size() != 1 || !b.body->getCollisionShape()->isConvex()) return;
    const WorldShape& w = b.children[0]->world;
    const float thin =
        w.kind == ShapeKind::Box ? std::min({w.half.x, w.half.y, w.half.z}) : w.radius;
    if (w.kind == ShapeKind::Mesh || thin <= 0) return;
    b.body->setCcdMotionThreshold(0.3f * thin);
    b.body->setCcdSweptSphereRadius(0.9f * thin);
}

std::unique_ptr<btTypedConstraint> MakeJointConstraint(const CharacterJoint& cj, btRigidBody& own,
                                                       btRigidBody* other,
                                                       const btTransform& frameInOwn,
                                                       const btTransform& frameInOther) {
    btRigidBody& connected = other ? *other : btTypedConstraint::getFixedBody();
    const float wide = std::max(cj.swing1Limit, cj.swing2Limit);
    const float narrow = std::min(cj.swing1Limit, cj.swing2Limit);
    const TwistRange twist(cj);
    if (wide <= narrow * kWidestRoundCone && twist.high - twist.low <= wide * kWidestTwistOverCone)
        return MakeConeJoint(cj, own, connected, frameInOwn, frameInOther);
    return MakeHingeLikeJoint(cj, own, connected, frameInOwn, frameInOther);
}

}  // namespace

void PhysicsWorld::Impl::BuildJoint(JointState& j) {
    CharacterJoint& cj = *j.joint;
    RigidBody* ownRb = cj.GetComponent<RigidBody>();
    BodyState* own = ownRb ? ownRb->state() : nullptr;
    if (!own) return;
    // The connected body is gone: the joint lets go (see CharacterJoint.h).
    // Its frame on that body means nothing without it.
    if (cj.connectedBody.expired()) return;
    BodyState* other = nullptr;
    if (cj.connectedBody) {
        other = cj.connectedBody->state();
        if (!other || other == own) return;
    }
    const Transform& t = cj.transform();
    if (!j.haveFrames) {
        btTransform local(Basis(cj.axis, cj.swingAxis), ToBt(cj.anchor * t.lossyScale()));
        j.frameInOwnObject = local;
        btTransform worldFrame = ObjectPose(t) * local;
        j.frameInOtherObject =
            other ? ObjectPose(other->rb->transform()).inverse() * worldFrame : worldFrame;
        j.haveFrames = true;
    }
    // Between two bodies that do not move (an animated skeleton) a joint has
    // nothing to hold; it is built when one of them is made dynamic, on the
    // frames taken now.
    if (own->kinematic && (!other || other->kinematic)) return;
    j.frameInOwnBody = own->mass.inverse() * j.frameInOwnObject;
    j.frameInOtherBody =
        other ? other->mass.inverse() * j.frameInOtherObject : j.frameInOtherObject;
    j.constraint = MakeJointConstraint(cj, *own->body, other ? other->body.get() : nullptr,
                                       j.frameInOwnBody, j.frameInOtherBody);
    // Bullet's solver needs both ends in its world.
    for (BodyState* b : {own, other})
        if (b) {
            SweepWhenFast(*b);
            ++b->joints;
            if (b->rayOnly && b->inWorld) {
                RemoveBodyFromWorld(*b);
                AddBodyToWorld(*b);
            }
        }
    dynamics.addConstraint(j.constraint.get(), true);
    j.own = own;
    j.other = other;
    j.built = true;
}

void PhysicsWorld::Impl::ProjectJoints() {
    for (auto& jp : joints) {
        JointState& j = *jp;
        if (!j.built || !j.joint->enableProjection || !j.own || j.own->kinematic) continue;
        btRigidBody& body = *j.own->body;
        btTransform frameA = body.getWorldTransform() * j.frameInOwnBody;
        btTransform frameB =
            (j.other ? j.other->body->getWorldTransform() : btTransform::getIdentity()) *
            j.frameInOtherBody;
        btVector3 error = frameB.getOrigin() - frameA.getOrigin();
        float limit = std::max(0.0f, j.joint->projectionDistance);
        btTransform w = body.getWorldTransform();
        bool moved = false;
        // Put back only as far as the joint may stretch: all the way, a shin
        // snapped up to a thigh pressed low by the body above went through
        // the floor, and the floor lifts it out only over half a second.
        const float stretch = error.length();
        if (stretch > limit) {
            w.setOrigin(w.getOrigin() + error * (1.0f - limit / stretch));
            moved = true;
        }
        // Turned too far past the swing cone: turn back about the anchor.
        float angleLimit = std::max(0.0f, j.joint->projectionAngle);
        if (angleLimit < 180.0f) {
            btVector3 axisA = frameA.getBasis().getColumn(0);
            btVector3 axisB = frameB.getBasis().getColumn(0);
            float swing = axisA.angle(axisB) * math::kRad2Deg;
            float cone = std::max(j.joint->swing1Limit, j.joint->swing2Limit);
            if (swing > cone + angleLimit) {
                btVector3 turnAxis = axisA.cross(axisB);
                if (turnAxis.length2() > 1e-12f) {
                    float back = (swing - cone) * math::kDeg2Rad;
                    btQuaternion q(turnAxis.normalized(), back);
                    btVector3 pivot = frameB.getOrigin();
                    w.setOrigin(pivot + quatRotate(q, w.getOrigin() - pivot));
                    w.setRotation(q * w.getRotation());
                    moved = true;
                }
            }
        }
        if (moved) {
            body.setWorldTransform(w);
            body.setInterpolationWorldTransform(w);
        }
    }
}

// ------------------------------------------------------------------ flush and sync

void PhysicsWorld::Impl::FlushNow() {
    // Building reads bodies' poses: none may wait.
    if (!rayMoved.empty()) SyncRayMoved();
    dirty = false;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->shapeDirty) RebuildBody(*bodies[i]);
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderState& c = *colliders[i];
        if (!c.body && c.shapeDirty) MakeStatic(c);  // drops the old object before the old shape
    }
    for (auto& j : joints)
        if (!j->built) BuildJoint(*j);
    dirty = false;
}

TransformRecord& PhysicsWorld::Impl::Track(Transform& t) {
    if (void* tag = t.watchTag()) return RecordOf(tag);
    auto record = std::make_unique<TransformRecord>();
    record->transform = &t;
    record->index = records.size();
    t.SetWatch(&moved, record.get());
    records.push_back(std::move(record));
    return *records.back();
}

void PhysicsWorld::Impl::Untrack(TransformRecord& r) {
    if (!r.colliders.empty() || !r.bodies.empty()) return;
    r.transform->SetWatch(nullptr, nullptr);
    size_t i = r.index;
    if (i + 1 != records.size()) {
        std::swap(records[i], records.back());
        records[i]->index = i;
    }
    records.pop_back();
}

void PhysicsWorld::Impl::SyncMoved() {
    // One walk: a collider that moved to another body (or off one) only
    // marks what to rebuild, and the rebuild after it starts from the
    // bodies' new poses.
    for (size_t i = 0; i < moved.size(); ++i)
        SyncRecord(RecordOf(moved[i].watchTag()));
    moved.Clear();
    Flush();
}

void PhysicsWorld::Impl::SyncRayMoved() {
    // Only a layer change could send one of these elsewhere (and a change
    // of scale rebuilds): short of that, the pose is all there is to copy.
    const bool relayered = rayMoved.relayered();
    const size_t n = rayMoved.size();
    for (size_t i = 0; i < n; ++i) {
        // A crowd of zones is scattered over the heap and each one's copy is
        // short: ask for the transform and then the body of the ones a few
        // places ahead, so that their memory arrives while this one is done.
        // The body's first two lines hold all the pass reads of it but
        // the current pose, which the first line gives.
        if (i + 2 * kSyncAhead < n) rayMoved[i + 2 * kSyncAhead].PrefetchWorldPose();
        if (i + kSyncAhead < n)
            if (BodyState* ahead = BatchedBodyOf(rayMoved[i + kSyncAhead].watchTag())) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        if (i + kSyncAhead / 2 < n)
            if (const BodyState* ahead = BatchedBodyOf(rayMoved[i + kSyncAhead / 2].watchTag()))
                __builtin_prefetch(&ahead->pose());
        void* tag = rayMoved[i].watchTag();
        BodyState* b = BatchedBodyOf(tag);
        // Whether it is still alone on its transform is for the re-watch to
        // find out (see Rewatch), which syncs the whole record as it moves it.
        const bool asBatched = b && b->rayOnly && b->inWorld && b->selfContained &&
                               !(relayered && b->layer != b->object->layer()) &&
                               math::Equal(glm::abs(b->transform->lossyScale()), b->scale);
        if (asBatched) {
            MoveRayOnly(*b, MassPose(*b));
        } else {
            (void)rayMoved[i].position();  // read, as taking it off the list asks
            SyncRecord(RecordOf(tag));
        }
    }
    rayMoved.ClearRead();
}

bool PhysicsWorld::Impl::Batchable(const BodyState& b) const {
    return b.rayOnly && b.inWorld && b.selfContained && b.record->bodies.size() == 1;
}

void PhysicsWorld::Impl::Rewatch() {
    rewatchDirty = false;
    batchLayers = 0;
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        const bool batch = Batchable(b);
        if (batch != b.batched) {
            b.batched = batch;
            // A move still waiting on the old list is dropped with it: copy it.
            if (batch)
                b.transform->SetWatch(&rayMoved, BatchTag(b));
            else
                b.transform->SetWatch(&moved, b.record);
            SyncRecord(*b.record);
        }
        if (b.batched) batchLayers |= 1u << b.layer;
    }
}

void PhysicsWorld::Impl::SyncRecord(TransformRecord& r) {
    if (r.bodies.size() == 1 && r.bodies[0]->selfContained) {
        // The colliders here are all the body's own, on its object: only
        // their layer and scale can have changed with it.
        BodyState& b = *r.bodies[0];
        const int layer = b.object->layer();
        const Vec3 scale = glm::abs(b.transform->lossyScale());
        for (ColliderState* c : r.colliders) {
            SyncColliderLayer(*c, layer);
            if (!math::Equal(scale, c->scale)) ColliderChanged(*c->collider);
        }
        SyncBody(b);
        return;
    }
    for (ColliderState* c : r.colliders) SyncCollider(*c);
    for (BodyState* b : r.bodies) SyncBody(*b);
}

void PhysicsWorld::Impl::SyncColliderLayer(ColliderState& c, int layer) {
    if (c.layer == layer) return;
    c.layer = layer;
    RefreshPairs(c.object.get());
    placementDirty = true;
}

void PhysicsWorld::Impl::SyncCollider(ColliderState& c) {
    Collider& col = *c.collider;
    SyncColliderLayer(c, col.sceneObject().layer());
    Transform& t = col.transform();
    // On its body's own object a collider keeps that body however it
    // moves (a body coming or going there re-attaches it itself).
    const bool onBody = c.body && c.body->object == &col.sceneObject();
    BodyState* b = onBody ? c.body : FindBody(col);
    if (b != c.body) {
        if (c.body) DetachFromBody(c);
        c.shapeDirty = true;
        if (b)
            AttachToBody(c, *b);
        else
            MakeStatic(c);
        return;
    }
    if (!math::Equal(glm::abs(t.lossyScale()), c.scale)) {
        ColliderChanged(col);
        return;
    }
    if (!b) {
        // Bodies resting on a moved static collider must notice it.
        Bounds before = c.bounds;
        PlaceStatic(c);
        WakeAround(before);
        WakeAround(c.bounds);
        return;
    }
    if (onBody) return;
    const Transform& bt = b->rb->transform();
    Quat invRot = math::Inverse(bt.rotation());
    Vec3 offPos = invRot * (t.position() - bt.position());
    Quat offRot = invRot * t.rotation();
    if (glm::length(offPos - c.offsetPos) > kPoseEpsilon ||
        math::Angle(offRot, c.offsetRot) > 0.01f) {
        b->shapeDirty = true;
        dirty = true;
    }
}

void PhysicsWorld::Impl::SyncBodyLayer(BodyState& b) {
    if (b.layer == b.object->layer()) return;
    placementDirty = true;
    if (b.rayOnly && b.inWorld) {
        // Its tree is its layer's.
        RemoveBodyFromWorld(b);
        b.layer = b.object->layer();
        AddBodyToWorld(b);
        return;
    }
    b.layer = b.object->layer();
    RefreshPairs(b.body.get());
}

void PhysicsWorld::Impl::SyncBody(BodyState& b) {
    SyncBodyLayer(b);
    btTransform w = MassPose(b);
    if (b.rayOnly && b.inWorld) {
        MoveRayOnly(b, w);
        PlaceBodyColliders(b);
        return;
    }
    // Only the pose: Bullet derives a kinematic body's velocity from the
    // move since the last step, however many syncs it took.
    b.body->setWorldTransform(w);
    if (!b.kinematic) {
        b.body->setInterpolationWorldTransform(w);
        b.body->activate(true);
    }
    RefreshBodyBox(b);
    PlaceBodyColliders(b);
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents before children: writing a parent moves its children.
    writeOrder.clear();
    for (BodyState* b : movers) {
        b->depth = DepthOf(*b->transform);
        writeOrder.push_back(b);
    }
    // Ids are unique, so a plain sort is deterministic (and allocates nothing).
    std::sort(writeOrder.begin(), writeOrder.end(), [](const BodyState* a, const BodyState* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->id < b->id;
    });
    for (BodyState* b : writeOrder) {
        if (!b->body->isActive()) continue;
        btTransform pose = b->body->getWorldTransform() * b->mass.inverse();
        Transform& t = b->rb->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Physics put it there: nothing to copy back at the next sync.
        moved.Remove(t);
        PlaceBodyColliders(*b);
    }
    // Kinematic bodies stay where the sync put them: a step never moves them.
}

void PhysicsWorld::Impl::Step(float dt) {
    // Every move before the step, ray-only ones too: a ray-only body's
    // velocity is told by the step count at its moves.
    SyncTransforms();
    ++steps;
    stepDelta = dt;
    if (moversDirty) FindMovers();
    for (BodyState* b : movers) b->preVelocity = b->body->getLinearVelocity();
    triggerTouches.clear();
    dynamics.stepSimulation(dt, 0, dt);
    TouchQuietTriggers();
    ProjectJoints();
    WriteBack();
    CollectContacts();
    DeliverContacts();
}

void PhysicsWorld::Impl::FindMovers() {
    moversDirty = false;
    movers.clear();
    for (auto& bp : bodies)
        if (!bp->kinematic && bp->inWorld) movers.push_back(bp.get());
}

// ------------------------------------------------------------------ contacts

void PhysicsWorld::Impl::CollectContacts() {
    points.clear();
    uint32_t order = 0;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const PhysicsObject* ia = InfoOf(m->getBody0());
        const PhysicsObject* ib = InfoOf(m->getBody1());
        const btRigidBody* ra = btRigidBody::upcast(m->getBody0());
        const btRigidBody* rb = btRigidBody::upcast(m->getBody1());
        for (int k = 0; k < count; ++k) {
            btManifoldPoint& pt = m->getContactPoint(k);
            ColliderState* ca = ColliderOf(ia, pt.m_index0);
            ColliderState* cb = ColliderOf(ib, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            // Resting contacts hold with static friction, sliding ones use the dynamic one.
            const PhysicsMaterial& ma = MaterialOf(ca);
            const PhysicsMaterial& mb = MaterialOf(cb);
            btVector3 va = ra ? ra->getVelocityInLocalPoint(pt.getPositionWorldOnA() -
                                                            ra->getCenterOfMassPosition())
                              : btVector3(0, 0, 0);
            btVector3 vb = rb ? rb->getVelocityInLocalPoint(pt.getPositionWorldOnB() -
                                                            rb->getCenterOfMassPosition())
                              : btVector3(0, 0, 0);
            btVector3 rel = va - vb;
            rel -= pt.m_normalWorldOnB * rel.dot(pt.m_normalWorldOnB);
            bool resting = rel.length() < kRestSpeed;
            pt.m_combinedFriction =
                resting ? PhysicsMaterial::Combine(ma.staticFriction, ma.frictionCombine,
                                                   mb.staticFriction, mb.frictionCombine)
                        : PhysicsMaterial::Combine(ma.dynamicFriction, ma.frictionCombine,
                                                   mb.dynamicFriction, mb.frictionCombine);
            PointRecord r;
            Vec3 pa = FromBt(pt.getPositionWorldOnA()), pb = FromBt(pt.getPositionWorldOnB());
            Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from b toward a
            if (ca->id < cb->id) {
                r.a = ca;
                r.b = cb;
                r.normal = normal;
            } else {
                r.a = cb;
                r.b = ca;
                r.normal = -normal;
            }
            r.key = PairKey(ca->id, cb->id);
            r.point = (pa + pb) * 0.5f;
            r.distance = pt.getDistance();
            r.order = order++;
            points.push_back(r);
        }
    }
    for (const TriggerTouch& t : triggerTouches) {
        PointRecord r;
        r.a = t.a->id < t.b->id ? t.a : t.b;
        r.b = r.a == t.a ? t.b : t.a;
        r.key = PairKey(t.a->id, t.b->id);
        r.point = (t.a->world.pos + t.b->world.pos) * 0.5f;
        r.normal = Vec3(0);
        r.distance = t.gap;
        r.order = order++;
        points.push_back(r);
    }
    std::sort(points.begin(), points.end(), [](const PointRecord& x, const PointRecord& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    events.clear();
    touchingNext.clear();
    for (size_t i = 0; i < points.size();) {
        size_t j = i;
        float minDistance = points[i].distance;
        while (j < points.size() && points[j].key == points[i].key) {
            minDistance = std::min(minDistance, points[j].distance);
            ++j;
        }
        uint64_t key = points[i].key;
        bool was = std::binary_search(touching.begin(), touching.end(), key);
        if (was || minDistance <= kTouchDistance) touchingNext.push_back(key);
        if (!was && minDistance <= kTouchDistance) {
            const PointRecord& first = points[i];
            ContactEvent e;
            e.trigger = first.a->trigger || first.b->trigger;
            e.a = first.a->ref;
            e.b = first.b->ref;
            if (first.a->body) {
                e.bodyA = first.a->body->ref;
                if (!first.a->body->kinematic) e.velocityA = FromBt(first.a->body->preVelocity);
            }
            if (first.b->body) {
                e.bodyB = first.b->body->ref;
                if (!first.b->body->kinematic) e.velocityB = FromBt(first.b->body->preVelocity);
            }
            for (size_t k = i; k < j && e.count < 4; ++k)
                e.points[e.count++] =
                    ContactPoint{points[k].point, points[k].normal, points[k].distance};
            // Collisions need a moving body; triggers only need something to notice.
            bool movingA = first.a->body && !first.a->body->kinematic;
            bool movingB = first.b->body && !first.b->body->kinematic;
            if (e.trigger || movingA || movingB) events.push_back(std::move(e));
        }
        i = j;
    }
    touching.swap(touchingNext);
}

namespace {

template <class F>
void ForBehaviours(SceneObject& o, F&& f) {
    // By index: a hook may add components to this very object.
    for (size_t i = 1; i < o.components().size(); ++i)
        // Only behaviours that took part already: one made during this step
        // hears of contacts after its OnStart.
        if (auto* b = dynamic_cast<Behaviour*>(o.components()[i].get()); b && b->takesPart())
            f(*b);
}

void DeliverSide(Collider& self, RigidBody* selfBody, Collider& other, bool trigger,
                 const Collision* c) {
    SceneObject& o = self.sceneObject();
    auto call = [&](Behaviour& b) {
        if (trigger)
            b.OnTriggerEnter(other);
        else
            b.OnCollisionEnter(*c);
    };
    ForBehaviours(o, call);
    if (selfBody && &selfBody->sceneObject() != &o) ForBehaviours(selfBody->sceneObject(), call);
}

}  // namespace

void PhysicsWorld::Impl::DeliverContacts() {
    if (events.empty() || delivering) return;
    delivering = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering};
    for (size_t i = 0; i < events.size(); ++i) {
        ContactEvent& e = events[i];
        if (!e.a || !e.b) continue;
        if (e.trigger) {
            DeliverSide(*e.a, e.bodyA.get(), *e.b, true, nullptr);
            if (!e.a || !e.b) continue;
            DeliverSide(*e.b, e.bodyB.get(), *e.a, true, nullptr);
            continue;
        }
        Collision forA;
        forA.collider = e.b;
        forA.body = e.bodyB;
        forA.thisCollider = e.a;
        forA.relativeVelocity = e.velocityB - e.velocityA;
        forA.contactCount = e.count;
        for (int k = 0; k < e.count; ++k) forA.contacts[k] = e.points[k];
        DeliverSide(*e.a, e.bodyA.get(), *e.b, false, &forA);
        if (!e.a || !e.b) continue;
        Collision forB;
        forB.collider = e.a;
        forB.body = e.bodyA;
        forB.thisCollider = e.b;
        forB.relativeVelocity = e.velocityA - e.velocityB;
        forB.contactCount = e.count;
        for (int k = 0; k < e.count; ++k) {
            forB.contacts[k] = e.points[k];
            forB.contacts[k].normal = -e.points[k].normal;
        }
        DeliverSide(*e.b, e.bodyB.get(), *e.a, false, &forB);
    }
}

// ------------------------------------------------------------------ listeners

void PhysicsWorld::Impl::TriggerListenerAdded(SceneObject& o) {
    void* tag = o.transform().watchTag();
    if (!tag) return;  // nothing of physics on it
    TransformRecord* record = &RecordOf(tag);
    // Its own triggers are quiet no more, and a listening mesh can take
    // others out of the quiet tree: they join Bullet's world first.
    PlaceQuietTriggers();
    // What of this object is in Bullet's world: pairs it was left out of
    // because no one heard them are found again when its proxies are.
    listening.clear();
    auto note = [&](btCollisionObject* object) {
        if (object && object->getBroadphaseHandle() &&
            std::find(listening.begin(), listening.end(), object) == listening.end())
            listening.push_back(object);
    };
    for (ColliderState* c : record->colliders) {
        note(c->object.get());
        if (c->body && !c->object) note(c->body->body.get());
    }
    for (BodyState* b : record->bodies) {
        note(b->body.get());
        for (ColliderState* c : b->colliders) note(c->object.get());
    }
    for (btCollisionObject* object : listening) RefreshPairs(object);
    SeedTouching(o);
}

void PhysicsWorld::Impl::SeedTouching(const SceneObject& o) {
    auto involves = [&](const PhysicsObject& side) {
        if (side.body && side.body->object == &o) return true;
        for (const ColliderState* c : CollidersOf(side))
            if (c->collider && &c->collider->sceneObject() == &o) return true;
        return false;
    };
    const size_t before = touching.size();
    // Only colliders that were there at the last step could have been
    // touching then; a newer one's first touch is still to be heard.
    auto seed = [&](ColliderState* trigger, ColliderState* c, float gap) {
        if (gap <= kTouchDistance && trigger->bornAt < steps && c->bornAt < steps)
            touching.push_back(PairKey(trigger->id, c->id));
    };
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const PhysicsObject* a = InfoOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
        const PhysicsObject* b = InfoOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
        if (!a || !b || !(involves(*a) || involves(*b)) || !ShouldCollide(*a, *b)) continue;
        ForTriggerTouches(*a, *b, seed);
    }
    // The quiet triggers near the object's own parts in Bullet's world
    // (`listening`, gathered by TriggerListenerAdded); none of them is its own.
    for (const btCollisionObject* object : listening)
        if (const PhysicsObject* x = InfoOf(object)) ForQuietTouches(*x, seed);
    if (touching.size() == before) return;
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
}

// ------------------------------------------------------------------ the system

PhysicsWorld::PhysicsWorld(World& world)
    : WorldSystem(world), impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() {
    ForgetCachedPhysicsWorld(this);
}

bool PhysicsWorld::ReadSetting(const std::string& key, const nlohmann::json& value) {
    if (key == "gravity") {
        if (!value.is_array() || value.size() != 3)
            throw std::runtime_error("expected [x, y, z] in m/s²");
        Vec3 g;
        for (int i = 0; i < 3; ++i) {
            if (!value[i].is_number()) throw std::runtime_error("expected [x, y, z] in m/s²");
            g[i] = value[i].get<float>();
            if (!std::isfinite(g[i])) throw std::runtime_error("gravity must be finite");
        }
        SetGravity(g);
        return true;
    }
    if (key == "ignoreLayerCollisions") {
        if (!value.is_array()) throw std::runtime_error("expected a list of [layer, layer] pairs");
        auto layerOf = [](const nlohmann::json& j) {
            int l = -1;
            if (j.is_number_integer())
                l = j.get<int>();
            else if (j.is_string())
                l = LayerFromName(j.get<std::string>());
            if (l < 0 || l > 31) throw std::runtime_error("a layer must be 0..31 or a layer name");
            return l;
        };
        for (const auto& pair : value) {
            if (!pair.is_array() || pair.size() != 2)
                throw std::runtime_error("expected a list of [layer, layer] pairs");
            IgnoreLayerCollision(layerOf(pair[0]), layerOf(pair[1]), true);
        }
        return true;
    }
    return false;
}

void PhysicsWorld::ResetSettings() {
    impl_->layerMasks.fill(0xFFFFFFFFu);
    impl_->SetGravity(Vec3(0, kDefaultGravityY, 0));
}

void PhysicsWorld::SimulatePhysics() {
    impl_->Step(world().time().fixedDelta);
}

void PhysicsWorld::TriggerListenerAdded(SceneObject& object) {
    impl_->TriggerListenerAdded(object);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->SetGravity(g);
}
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    impl_->IgnoreLayerCollision(a, b, ignore);
}
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((impl_->layerMasks[a] >> b) & 1u);
}

REGISTER_WORLD_SYSTEM(PhysicsWorld, 50);

}  // namespace engine
