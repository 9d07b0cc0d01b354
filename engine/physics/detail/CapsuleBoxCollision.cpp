#include "engine/physics/detail/CapsuleBoxCollision.h"

// A capsule is the set of points within `radius` of its core segment, so its
// contact with a box follows from the point of the segment nearest the box:
//   1. In box space the squared distance from the segment to the box is a
//      convex, piecewise quadratic function of the segment parameter; its
//      pieces change where a coordinate crosses a face plane. Minimising each
//      piece exactly gives the nearest point.
//   2. That point gives the contact (normal from the box surface to it). The
//      segment's ends add a point each when they are near too, so a capsule
//      lying on a face rests on two points from the first step.
//   3. A core segment that enters the box is pushed out through the face
//      that frees all of it with the shortest move.

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine::physics_detail {

namespace {

float BoxDistance2(const btVector3& p, const btVector3& half) {
    float s = 0;
    for (int i = 0; i < 3; ++i) {
        float out = std::abs(p[i]) - half[i];
        if (out > 0) s += out * out;
    }
    return s;
}

btVector3 ClampToBox(const btVector3& p, const btVector3& half) {
    return btVector3(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                     std::clamp(p.z(), -half.z(), half.z()));
}

class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), manifold_(ci.m_manifold), swapped_(swapped) {
        const btCollisionObject* capsule = (swapped ? w1 : w0)->getCollisionObject();
        const btCollisionObject* box = (swapped ? w0 : w1)->getCollisionObject();
        if (!manifold_ && m_dispatcher->needsCollision(capsule, box)) {
            manifold_ = m_dispatcher->getNewManifold(capsule, box);
            own_ = true;
        }
    }

    ~CapsuleBoxAlgorithm() override {
        if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override;

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // no continuous collision for this pair
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_ && own_) out.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
            return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, m_swapped);
        }
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    bool own_ = false;
    bool swapped_ = false;
};

// The dispatcher's pool hands out blocks the size of its largest default
// algorithm; this one must fit in them.
static_assert(sizeof(CapsuleBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capsuleWrap = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper* boxWrap = swapped_ ? w0 : w1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    result->setPersistentManifold(manifold_);

    const btTransform& tc = capsuleWrap->getWorldTransform();
    const btTransform& tb = boxWrap->getWorldTransform();
    const float radius = capsule->getRadius();
    const btVector3 axis = tc.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    const btVector3 a = tb.invXform(tc.getOrigin() - axis);
    const btVector3 d = tb.invXform(tc.getOrigin() + axis) - a;
    const btVector3 half = box->getHalfExtentsWithMargin();
    const float reach = radius + manifold_->getContactBreakingThreshold();
    // Normals and points go in relative to the manifold's second body.
    const bool capsuleFirst = manifold_->getBody0() == capsuleWrap->getCollisionObject();
    auto report = [&](const btVector3& localNormal, const btVector3& localOnBox, float depth) {
        const btVector3 n = tb.getBasis() * localNormal;
        const btVector3 onBox = tb * localOnBox;
        if (capsuleFirst)
            result->addContactPoint(n, onBox, depth);
        else
            result->addContactPoint(-n, onBox + n * depth, depth);
    };

    float t = 0;
    const float nearest2 = SegmentBoxNearest(a, d, half, t);
    if (nearest2 > 0) {
        if (nearest2 < reach * reach) {
            const btVector3 p = a + d * t;
            const btVector3 q = ClampToBox(p, half);
            const float dist = std::sqrt(nearest2);
            report((p - q) / dist, q, dist - radius);
        }
        for (float end : {0.0f, 1.0f}) {
            if (std::abs(end - t) < 1e-3f) continue;
            const btVector3 p = a + d * end;
            const btVector3 q = ClampToBox(p, half);
            const float e2 = (p - q).length2();
            if (e2 <= 0 || e2 >= reach * reach) continue;
            const float e = std::sqrt(e2);
            report((p - q) / e, q, e - radius);
        }
    } else {
        // Push the whole core segment out through the face that needs the
        // shortest move.
        const btVector3 b = a + d;
        float need = FLT_MAX;
        int axis = 0;
        float side = 1;
        for (int i = 0; i < 3; ++i) {
            const float up = half[i] - std::min(a[i], b[i]);
            const float down = std::max(a[i], b[i]) + half[i];
            if (up < need) {
                need = up;
                axis = i;
                side = 1;
            }
            if (down < need) {
                need = down;
                axis = i;
                side = -1;
            }
        }
        const btVector3& deepest = (a[axis] - b[axis]) * side < 0 ? a : b;
        btVector3 normal(0, 0, 0);
        normal[axis] = side;
        btVector3 onBox = ClampToBox(deepest, half);
        onBox[axis] = side * half[axis];
        report(normal, onBox, -(need + radius));
    }
    if (own_ && manifold_->getNumContacts()) result->refreshContactPoints();
}

}  // namespace

float SegmentBoxNearest(const btVector3& a, const btVector3& d, const btVector3& half, float& tBest) {
    // Parameters where the segment crosses a face plane cut it into pieces
    // on which each axis is either inside its slab or beyond one face.
    float ts[8];
    int n = 0;
    ts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float plane : {-half[i], half[i]}) {
            float t = (plane - a[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    ts[n++] = 1;
    for (int i = 2; i < n - 1; ++i)  // at most six: insertion sort
        for (int j = i; j > 1 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);

    float best = FLT_MAX;
    tBest = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        const float mid = 0.5f * (t0 + t1);
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + d[i] * mid;
            float off;
            if (p > half[i])
                off = a[i] - half[i];
            else if (p < -half[i])
                off = a[i] + half[i];
            else
                continue;
            num += off * d[i];
            den += d[i] * d[i];
        }
        const float t = den > 0 ? std::clamp(-num / den, t0, t1) : t0;
        const float g = BoxDistance2(a + d * t, half);
        if (g < best) {
            best = g;
            tBest = t;
            if (g == 0) break;
        }
    }
    return best;
}

void RegisterCapsuleBoxCollision(btCollisionDispatcher& dispatcher) {
    static CapsuleBoxAlgorithm::CreateFunc capsuleFirst;
    static CapsuleBoxAlgorithm::CreateFunc boxFirst;
    boxFirst.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst);
}

}  // namespace engine::physics_detail
