// Scene queries: rays, sphere overlaps and sphere casts. The broadphase
// finds the candidates; the exact tests of QueryGeometry decide, so a ray
// knows when it starts inside a collider. Nothing here allocates once the
// scratch lists have grown to the largest query seen.

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// The cast holds because PhysicsWorld::Impl stores the address of a PhysicsObject as the user
// pointer of each body, static collider and trigger object it makes; an object without one gives
// null, which callers test.
PhysicsObject* InfoOf(const btCollisionObject* o) { return static_cast<PhysicsObject*>(o->getUserPointer()); }

/// Calls f(collider) for every collider the object stands for.
template <class F>
void ForColliders(const btCollisionObject* o, F&& f) {
    // A body's object stands for its solid colliders, kept in `children`. A trigger on a body has
    // an object of its own and comes through the second branch, so it is reported through that
    // object and not through the body.
    const PhysicsObject* info = InfoOf(o);
    if (!info) return;
    if (info->kind == ObjectKind::Body) {
        for (ColliderState* c : info->body->children) f(*c);
    } else if (info->collider) {
        f(*info->collider);
    }
}

// The last word on whether a query may see a collider. The trees are only a coarse filter: the
// quiet tree mixes layers, and a body's children may lie on layers other than the body's.
bool Accept(const ColliderState& c, uint32_t mask, bool triggers) {
    // BuildShape clears `valid` for a mesh that yields no usable triangles; such a collider has no
    // shape to test.
    if (!c.valid || !c.collider) return false;
    if (c.trigger && !triggers) return false;
    // Read from the scene object itself. With layer 3, mask 0b1000 shifts down to 1 and passes,
    // while 0b0100 shifts to 0 and fails.
    int layer = c.collider->sceneObject().layer();
    return (mask >> layer) & 1u;
}

// Checks a ray and puts it in the form the rest relies on: `unit` gets length 1, so that distances
// along the ray are in world units, and `maxDistance` is cut down in place. A length of zero is
// accepted.
bool ValidRay(const Vec3& origin, const Vec3& dir, float& maxDistance, Vec3& unit) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z)) return false;
    // NaN needs its own test, since `maxDistance < 0` is false for it.
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    unit = math::Normalized(dir);
    if (unit == math::kZero) return false;
    // An infinite length is allowed in and becomes finite here; otherwise the end point origin +
    // dir * maxDistance would not be finite.
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

// Gathers each object whose box the ray meets and leaves the exact tests for later. It never
// shortens the ray, so the walk reaches everything up to the full length, as the queries that
// return all hits need.
struct RayCollect : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*>* out;
    RayCollect(const Vec3& dir, float length, std::vector<const btCollisionObject*>& o) : out(&o) {
        for (int i = 0; i < 3; ++i) {
            // The box tests multiply by the inverse direction, so a zero component gets a huge
            // finite value in place of a division by zero. A direction of (0, 0, -1) gives
            // inverses (large, large, -1) and signs (0, 0, 1).
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* p) override {
        out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

/// The closest ray hit, found while the broadphase walks; each hit shortens
/// the ray the walk still has to follow.
struct RayClosest : btBroadphaseRayCallback {
    Vec3 origin, dir;
    uint32_t mask;
    bool triggers;
    // Starts as the ray's length and then holds the distance of the nearest hit, so RayShape is
    // given an ever shorter ray.
    float best;
    ColliderState* found = nullptr;
    ShapeHit hit;
    RayClosest(const Vec3& o, const Vec3& d, float length, uint32_t m, bool t)
        : origin(o), dir(d), mask(m), triggers(t), best(length) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* p) override {
        Consider(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
    void Consider(const btCollisionObject* o) {
        ForColliders(o, [&](ColliderState& c) {
            if (!Accept(c, mask, triggers)) return;
            ShapeHit h;
            if (!RayShape(c.world, origin, dir, best, h)) return;
            // Equal distances go to the lower id, so the answer does not depend on the order of
            // the walk. The test of `found` lets a first hit at exactly the full length count:
            // with best at 10 and nothing found, a hit at 10 is kept.
            if (found && (h.t > best || (h.t == best && c.id > found->id))) return;
            best = h.t;
            found = &c;
            hit = h;
        });
        // WalkTree reads this same callback by reference, so the shorter length takes effect from
        // its next box test.
        m_lambda_max = best;
    }
};

/// Calls visit(leaf) for the leaves of `tree` whose boxes, widened by
/// lo..hi, the ray from `origin` touches before `ray.m_lambda_max`, which
/// the visits may shorten as they find hits. Bullet's own walk keeps the
/// length it started with and visits children in a fixed order; this one
/// goes to the nearer child first and skips what lies past the nearest hit
/// so far, so a shot into a crowd stops looking at the first zones it meets.
template <class Visit>
void WalkTree(const btDbvt& tree, const btBroadphaseRayCallback& ray, const btVector3& origin, const btVector3& lo,
              const btVector3& hi, std::vector<PhysicsWorld::Impl::TreeStep>& stack, Visit&& visit) {
    // An empty tree has no root.
    if (!tree.m_root) return;
    // The distance along the ray at which it enters the widened box of a node, if before the end.
    auto enters = [&](const btDbvtNode* n, btScalar& at) {
        // Growing the box by the swept shape lets the shape be treated as a point. For a sphere of
        // radius 0.5, lo is -0.5 and hi is 0.5, and a node spanning 2 to 3 on an axis is tested as
        // 1.5 to 3.5.
        const btVector3 bounds[2] = {n->volume.Mins() - hi, n->volume.Maxs() - lo};
        return btRayAabb2(origin, ray.m_rayDirectionInverse, ray.m_signs, bounds, at, 0, ray.m_lambda_max);
    };
    btScalar at = 0;
    if (!enters(tree.m_root, at)) return;
    // The stack belongs to the caller and is reused for its capacity. A visit must not start
    // another walk on the same stack, as this would drop the steps still waiting.
    stack.clear();
    stack.push_back({tree.m_root, at});
    while (!stack.empty()) {
        const PhysicsWorld::Impl::TreeStep step = stack.back();
        stack.pop_back();
        if (step.at > ray.m_lambda_max) continue;  // a hit found since it was pushed lies nearer
        if (step.node->isleaf()) {
            visit(step.node);
            continue;
        }
        // Each distance means something only if the matching test below passed.
        btScalar a = 0, b = 0;
        const bool inA = enters(step.node->childs[0], a);
        const bool inB = enters(step.node->childs[1], b);
        // The nearer goes on last, to be taken first.
        if (inA && inB && a < b) {
            stack.push_back({step.node->childs[1], b});
            stack.push_back({step.node->childs[0], a});
        } else {
            // Also covers two hits where the second child is as near or nearer: with a = 4 and b =
            // 2, child 0 goes on first and child 1 last, so child 1 is popped first.
            if (inA) stack.push_back({step.node->childs[0], a});
            if (inB) stack.push_back({step.node->childs[1], b});
        }
    }
}

/// Calls f(object) for the ray-only bodies (see PhysicsWorld::Impl::rayTrees)
/// and the quiet triggers of the layers in `mask` whose boxes the ray of `ray` from `from` touches,
/// widened by lo..hi (a swept box; zero for a plain ray), up to the ray's length.
template <class F>
void WalkRayOnly(PhysicsWorld::Impl& w, const btBroadphaseRayCallback& ray, const Vec3& from, const btVector3& lo,
                 const btVector3& hi, uint32_t mask, F&& f) {
    auto visit = [&](const btDbvtNode* leaf) {
        // Leaves of both kinds of tree carry the btCollisionObject they were inserted with in
        // AddBodyToWorld or AddBodyTrigger.
        const auto* o = static_cast<const btCollisionObject*>(leaf->data);
        // A batched body's colliders follow its pose only once a query meets it.
        const PhysicsObject* info = InfoOf(o);
        if (info && info->body) w.EnsurePlaced(*info->body);
        f(o);
    };
    const btVector3 origin = ToBt(from);
    // Visits one tree per set bit, lowest first, as layers & (layers - 1) clears the lowest bit.
    // Mask 0b1010 walks tree 1, becomes 0b1000, walks tree 3 and ends at 0. The loop condition
    // keeps countr_zero from seeing 0, whose result of 32 is no layer.
    for (uint32_t layers = mask; layers != 0; layers &= layers - 1)
        WalkTree(w.rayTrees[std::countr_zero(layers)], ray, origin, lo, hi, w.treeSteps, visit);
    // The triggers no one hears, kept out of Bullet's world, are seen too.
    if (mask & w.quietLayers) WalkTree(w.quietTriggers, ray, origin, lo, hi, w.treeSteps, visit);
}

// Nearest first, with the id settling ties, so that equal distances come out in the same order
// each time.
bool HitBefore(const PhysicsWorld::Impl::QueryHit& a, const PhysicsWorld::Impl::QueryHit& b) {
    return a.hit.t != b.hit.t ? a.hit.t < b.hit.t : a.collider->id < b.collider->id;
}

// The same collider may come through two broadphase objects of one body
// walk; sort, then drop repeats of a collider.
void SortUnique(std::vector<PhysicsWorld::Impl::QueryHit>& hits) {
    // Groups the hits by collider with the nearest of each group in front, because std::unique
    // keeps the first of a run. A at 5, B at 3 and A at 2 become A2, A5, B3 (or B3, A2, A5), and
    // A5 is dropped.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.collider != b.collider ? a.collider < b.collider : HitBefore(a, b);
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const auto& a, const auto& b) { return a.collider == b.collider; }),
               hits.end());
    // The grouping went by address, which means nothing to a caller; this restores the order by
    // distance.
    std::sort(hits.begin(), hits.end(), HitBefore);
}

}  // namespace

void PhysicsWorld::Impl::FillHit(const QueryHit& q, RaycastHit& out) const {
    out.point = q.hit.point;
    out.normal = q.hit.normal;
    out.distance = q.hit.t;
    out.collider = q.collider->ref;
    // The body is written in both cases, as `out` may be a caller's reused struct that still names
    // the body of an earlier hit.
    if (q.collider->body)
        out.body = q.collider->body->ref;
    else
        out.body = nullptr;
}

bool PhysicsWorld::Impl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                 bool triggers, RaycastHit* out) {
    Vec3 dir;
    // On a refused ray, as on a miss, `out` is left as it was.
    if (!ValidRay(origin, direction, maxDistance, dir)) return false;
    // Must come before the walks: it brings the boxes and poses in physics up to date with the
    // scene, and both the trees and the exact tests read those.
    SyncTransforms(mask);
    RayClosest cb(origin, dir, maxDistance, mask, triggers);
    broadphase.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    const btVector3 none(0, 0, 0);
    // The same callback goes on through the trees outside Bullet's world, so a hit already found
    // there cuts this walk short, and a nearer one here replaces it.
    WalkRayOnly(*this, cb, origin, none, none, mask,
                [&](const btCollisionObject* o) { cb.Consider(o); });
    if (!cb.found) return false;
    // The yes-or-no overload passes null and skips the copy.
    if (out) FillHit(QueryHit{cb.found, cb.hit}, *out);
    return true;
}

int PhysicsWorld::Impl::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                   bool triggers) {
    // The result is left in `queryHits` for the facade to copy. Clearing it before the ray is
    // checked makes a refused ray give no hits instead of those of the previous query.
    queryHits.clear();
    Vec3 dir;
    if (!ValidRay(origin, direction, maxDistance, dir)) return 0;
    SyncTransforms(mask);
    candidates.clear();
    RayCollect cb(dir, maxDistance, candidates);
    broadphase.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    const btVector3 none(0, 0, 0);
    WalkRayOnly(*this, cb, origin, none, none, mask,
                [&](const btCollisionObject* o) { candidates.push_back(o); });
    for (const btCollisionObject* o : candidates)
        ForColliders(o, [&](ColliderState& c) {
            if (!Accept(c, mask, triggers)) return;
            ShapeHit h;
            // Tested against the full length, not the nearest hit so far, since each collider
            // along the ray is wanted.
            if (RayShape(c.world, origin, dir, maxDistance, h)) queryHits.push_back(QueryHit{&c, h});
        });
    SortUnique(queryHits);
    return static_cast<int>(queryHits.size());
}

int PhysicsWorld::Impl::OverlapSphere(const Vec3& center, float radius, uint32_t mask, bool triggers) {
    queryHits.clear();
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return 0;
    // Written as a negation so that NaN is refused too; a radius of 0 is allowed and asks about a
    // point.
    if (!(radius >= 0) || !std::isfinite(radius)) return 0;
    SyncTransforms(mask);
    candidates.clear();
    // A ray of no length with the sphere's box around it: the broadphase's
    // box query allocates a stack on every call, its ray walk does not.
    RayCollect cb(Vec3(0), 0.0f, candidates);
    // With a length of zero only boxes that hold the centre once widened by the radius can pass,
    // which are those the sphere's own box reaches.
    broadphase.rayTest(ToBt(center), ToBt(center), cb, ToBt(Vec3(-radius)), ToBt(Vec3(radius)));
    WalkRayOnly(*this, cb, center, ToBt(Vec3(-radius)), ToBt(Vec3(radius)), mask,
                [&](const btCollisionObject* o) { candidates.push_back(o); });
    for (const btCollisionObject* o : candidates)
        ForColliders(o, [&](ColliderState& c) {
            if (!Accept(c, mask, triggers)) return;
            // A cheap box test first: a body's object brings all its solid colliders along, many
            // of which may be far from the sphere.
            if (!c.bounds.Intersects(Bounds{center, Vec3(radius)})) return;
            ShapeHit h;
            float d = PointShapeDistance(c.world, center, h.point, radius);
            if (d > radius) return;
            // There is no ray here, so the distance from the centre to the surface point takes its
            // place and SortUnique puts the nearest collider first.
            h.t = d;
            Vec3 n = center - h.point;
            float len = glm::length(n);
            // Points from the collider toward the centre. A centre at height 2 over a closest
            // point at height 1.5 gives (0, 1, 0). When the two coincide there is no direction to
            // normalise, and the normal stays zero.
            h.normal = len > 1e-6f ? n / len : Vec3(0);
            queryHits.push_back(QueryHit{&c, h});
        });
    SortUnique(queryHits);
    return static_cast<int>(queryHits.size());
}

namespace {

// The shared first half of both sphere casts: a ray along the centre's path against boxes widened
// by the radius, then f for each collider that Accept lets through. It may call f more than once
// for one collider, and f must not run another query, which would refill `candidates` during the
// loop.
template <class F>
void SweepCandidates(PhysicsWorld::Impl& w, const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                     uint32_t mask, bool triggers, F&& f) {
    w.candidates.clear();
    RayCollect cb(dir, maxDistance, w.candidates);
    w.broadphase.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb, ToBt(Vec3(-radius)),
                         ToBt(Vec3(radius)));
    WalkRayOnly(w, cb, origin, ToBt(Vec3(-radius)), ToBt(Vec3(radius)), mask,
                [&](const btCollisionObject* o) { w.candidates.push_back(o); });
    for (const btCollisionObject* o : w.candidates)
        ForColliders(o, [&](ColliderState& c) {
            if (Accept(c, mask, triggers)) f(c);
        });
}

}  // namespace

// Keeps only the nearest hit in locals and leaves `queryHits` alone. The sphere has to travel to a
// collider to hit it.
bool PhysicsWorld::Impl::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                    uint32_t mask, bool triggers, RaycastHit* out) {
    Vec3 dir;
    if (!ValidRay(origin, direction, maxDistance, dir) || !(radius >= 0) || !std::isfinite(radius)) return false;
    SyncTransforms(mask);
    ColliderState* found = nullptr;
    ShapeHit best;
    SweepCandidates(*this, origin, radius, dir, maxDistance, mask, triggers, [&](ColliderState& c) {
        Vec3 closest;
        // SphereCastAll differs here: it reports such colliders at distance 0.
        if (PointShapeDistance(c.world, origin, closest, radius) <= radius) return;  // overlaps at the start
        ShapeHit h;
        if (!SphereSweepShape(c.world, origin, radius, dir, maxDistance, h)) return;
        // The same tie rule as in RayClosest; `best` holds nothing until `found` is set, hence the
        // order of the tests.
        if (found && (h.t > best.t || (h.t == best.t && c.id > found->id))) return;
        found = &c;
        best = h;
    });
    if (!found) return false;
    if (out) FillHit(QueryHit{found, best}, *out);
    return true;
}

int PhysicsWorld::Impl::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                      uint32_t mask, bool triggers) {
    queryHits.clear();
    Vec3 dir;
    if (!ValidRay(origin, direction, maxDistance, dir) || !(radius >= 0) || !std::isfinite(radius)) return 0;
    SyncTransforms(mask);
    SweepCandidates(*this, origin, radius, dir, maxDistance, mask, triggers, [&](ColliderState& c) {
        ShapeHit h;
        // The distance test also fills in the contact point. No surface was met on the way, so the
        // hit gets distance 0, which sorts it first, and a normal facing back along the cast.
        if (PointShapeDistance(c.world, origin, h.point, radius) <= radius) {
            h.t = 0;
            h.normal = -dir;
            queryHits.push_back(QueryHit{&c, h});
            return;
        }
        if (SphereSweepShape(c.world, origin, radius, dir, maxDistance, h)) queryHits.push_back(QueryHit{&c, h});
    });
    SortUnique(queryHits);
    return static_cast<int>(queryHits.size());
}

// ------------------------------------------------------------------ meshes

const MeshBvh* physics_detail::MeshBvhOf(const MeshColliderData& data) {
    // A cached entry without a shape records a mesh found unusable, so that it is not examined
    // again on each call.
    if (data.bvh) return data.bvh->shape ? data.bvh.get() : nullptr;
    auto bvh = std::make_shared<MeshBvh>();
    // Stored before anything is checked, so that the early return below leaves that record behind.
    data.bvh = bvh;
    bvh->vertices = data.vertices;
    // A trailing incomplete triangle is ignored: 7 indices give the triangles starting at 0 and 3,
    // and the last index is left over.
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        uint32_t a = data.indices[i], b = data.indices[i + 1], c = data.indices[i + 2];
        size_t n = data.vertices.size();
        // One index out of range drops its triangle only; the rest of the mesh still collides.
        if (a >= n || b >= n || c >= n) continue;
        bvh->indices.insert(bvh->indices.end(), {a, b, c});
    }
    for (const Vec3& v : bvh->vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            // One vertex that is not finite rejects the whole mesh, even if no triangle uses it,
            // because BuildShape feeds every vertex to the hull of a convex or dynamic collider.
            bvh->indices.clear();
            break;
        }
    // BuildShape turns this null into a collider marked invalid.
    if (bvh->indices.empty()) return nullptr;
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(bvh->indices.size() / 3);
    // Bullet keeps these pointers and copies nothing, so they point into the MeshBvh's own
    // vectors, which must not change size while the shape is in use.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(bvh->indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(uint32_t);
    mesh.m_numVertices = static_cast<int>(bvh->vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(bvh->vertices.data());
    mesh.m_vertexStride = sizeof(Vec3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    bvh->array = std::make_unique<btTriangleIndexVertexArray>();
    bvh->array->addIndexedMesh(mesh, PHY_INTEGER);
    // The flags ask for quantized boxes and for the tree to be built now. The shape refers to
    // `array` by plain pointer, so the two are kept together in the MeshBvh.
    bvh->shape = std::make_unique<btBvhTriangleMeshShape>(bvh->array.get(), true, true);
    return bvh.get();
}

// ------------------------------------------------------------------ the facade

namespace {

// The last world asked for on this thread and its physics system, kept so that each static call
// need not look the system up again. Both are set and cleared together.
thread_local World* t_cachedWorld = nullptr;
thread_local PhysicsWorld* t_cachedSystem = nullptr;

PhysicsWorld::Impl& Current() { return Physics::world().impl(); }

// `out` must already have room for every hit; FillVector sees to that.
template <class Out>
int CopyHits(PhysicsWorld::Impl& w, Out& out) {
    int n = static_cast<int>(w.queryHits.size());
    for (int i = 0; i < n; ++i) w.FillHit(w.queryHits[i], out[i]);
    return n;
}

int FillVector(PhysicsWorld::Impl& w, std::vector<RaycastHit>& hits) {
    // Shrinks as well as grows, so no hits of an earlier call remain, and the caller's capacity is
    // reused.
    hits.resize(w.queryHits.size());
    return CopyHits(w, hits);
}

// The hits are sorted, so a short span keeps the nearest: 5 hits into a span of 3 drop the two
// farthest and return 3, the number written and not the number found.
int FillSpan(PhysicsWorld::Impl& w, std::span<RaycastHit> hits) {
    size_t n = std::min(hits.size(), w.queryHits.size());
    for (size_t i = 0; i < n; ++i) w.FillHit(w.queryHits[i], hits[i]);
    return static_cast<int>(n);
}

}  // namespace

PhysicsWorld& Physics::world() {
    World& w = World::Current();
    // The system is tested as well as the world, since a new World may lie at the address of a
    // destroyed one; ForgetCachedPhysicsWorld has emptied the cache by then.
    if (&w != t_cachedWorld || !t_cachedSystem) {
        t_cachedSystem = &w.System<PhysicsWorld>();
        t_cachedWorld = &w;
    }
    return *t_cachedSystem;
}

// Called from PhysicsWorld's destructor, so that the cache does not keep a pointer to a system
// that is gone. Another world's entry is left alone.
void ForgetCachedPhysicsWorld(const PhysicsWorld* p) {
    if (t_cachedSystem == p) {
        t_cachedSystem = nullptr;
        t_cachedWorld = nullptr;
    }
}

Vec3 Physics::gravity() { return world().gravity(); }
void Physics::SetGravity(const Vec3& g) { world().SetGravity(g); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { world().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return world().GetIgnoreLayerCollision(a, b); }
// The queries sync on their own before they look.
void Physics::SyncTransforms() { Current().SyncTransforms(); }

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      bool hitTriggers) {
    return Current().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr);
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
    return Current().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, &hit);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, bool hitTriggers) {
    return Current().Raycast(ray.origin, ray.direction, maxDistance, layerMask, hitTriggers, &hit);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance, uint32_t layerMask, bool hitTriggers) {
    auto& w = Current();
    // The count is not needed here: FillVector takes it from `queryHits`, which is empty after a
    // refused ray, so `hits` is emptied too.
    w.RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
    return FillVector(w, hits);
}
int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> hits, float maxDistance,
                        uint32_t layerMask, bool hitTriggers) {
    auto& w = Current();
    w.RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
    return FillSpan(w, hits);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    // Picks the overload that takes a vector by reference, an exact match that wins over the
    // conversion to a span.
    RaycastAll(origin, direction, hits, maxDistance, layerMask, hitTriggers);
    return hits;
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& colliders,
                           uint32_t layerMask, bool hitTriggers) {
    auto& w = Current();
    w.OverlapSphere(center, radius, layerMask, hitTriggers);
    colliders.resize(w.queryHits.size());
    // Accept has turned away states without a collider, so none of these is null. They are plain
    // pointers, good only as long as the colliders live.
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i] = w.queryHits[i].collider->collider;
    return static_cast<int>(colliders.size());
}
int Physics::OverlapSphere(const Vec3& center, float radius, std::span<Collider*> colliders, uint32_t layerMask,
                           bool hitTriggers) {
    auto& w = Current();
    w.OverlapSphere(center, radius, layerMask, hitTriggers);
    // As with FillSpan, a short span gets the nearest colliders and the count written.
    size_t n = std::min(colliders.size(), w.queryHits.size());
    for (size_t i = 0; i < n; ++i) colliders[i] = w.queryHits[i].collider->collider;
    return static_cast<int>(n);
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, hitTriggers);
    return out;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, bool hitTriggers) {
    // `hit` changes only when this returns true.
    return Current().SphereCast(origin, radius, direction, maxDistance, layerMask, hitTriggers, &hit);
}
int Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, std::vector<RaycastHit>& hits,
                           float maxDistance, uint32_t layerMask, bool hitTriggers) {
    auto& w = Current();
    w.SphereCastAll(origin, radius, direction, maxDistance, layerMask, hitTriggers);
    return FillVector(w, hits);
}
int Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, std::span<RaycastHit> hits,
                           float maxDistance, uint32_t layerMask, bool hitTriggers) {
    auto& w = Current();
    w.SphereCastAll(origin, radius, direction, maxDistance, layerMask, hitTriggers);
    return FillSpan(w, hits);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    SphereCastAll(origin, radius, direction, hits, maxDistance, layerMask, hitTriggers);
    return hits;
}

// A hit that names no collider has no transform either.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace engine
