/*
 * Turns each collider's local description into a world-space shape and keeps the physics world
 * informed of changes. Derived classes fill a LocalShape, and MakeWorldShape combines it with the
 * object's transform for bounds, closest-point queries and the triangles given to the navigation
 * builder. Those results are computed afresh on each call, so they follow the transform without
 * being told. Setters go through ShapeChanged, which reaches physics only while state_ is set,
 * between registration and removal.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

// Returns false only when there is no usable shape, which for the known kinds means a mesh
// collider without a search tree. Callers must check the result before reading `w`.
bool MakeWorldShape(const Collider& col, WorldShape& w) {
    Collider::LocalShape local = col.localShape();
    const Transform& t = col.transform();
    // Mirrored scales count by size alone, and the floor keeps every factor above zero for an
    // object flattened to nothing.
    Vec3 s = glm::max(glm::abs(t.lossyScale()), Vec3(1e-6f));
    Quat q = t.rotation();
    w.rot = glm::mat3_cast(q);
    w.pos = t.TransformPoint(local.center);
    switch (local.kind) {
        case Collider::LocalShape::Kind::Box:
            w.kind = ShapeKind::Box;
            // A box with a zero edge still gets a half extent of 0.0001, so it never becomes a
            // true plane. The abs covers negative sizes from scene data, which does not pass
            // through SetSize.
            w.half = glm::max(glm::abs(local.size) * 0.5f * s, Vec3(1e-4f));
            return true;
        case Collider::LocalShape::Kind::Sphere:
            w.kind = ShapeKind::Sphere;
            // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            w.radius = std::max(local.radius * std::max({s.x, s.y, s.z}), 1e-4f);
            return true;
        case Collider::LocalShape::Kind::Capsule: {
            int axis = std::clamp(local.direction, 0, 2);
            float ra = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) ra = std::max(ra, s[i]);
            w.kind = ShapeKind::Capsule;
            w.axis = axis;
            w.radius = std::max(local.radius * ra, 1e-4f);
            // Half the distance between the cap centres. Raising the height to at least two radii
            // keeps it from going negative: height 2 and radius 0.5 give 0.5, while height 0.6
            // gives 0, a sphere.
            w.halfSegment = std::max(local.height * s[axis], 2 * w.radius) * 0.5f - w.radius;
            return true;
        }
        case Collider::LocalShape::Kind::Mesh:
            w.kind = ShapeKind::Mesh;
            w.pos = t.position();
            w.scale = s;
            w.mesh = local.mesh ? MeshBvhOf(*local.mesh) : nullptr;
            return w.mesh != nullptr;
    }
    return false;
}

}  // namespace physics_detail

// state_ stays null in the copy, so two colliders never share one physics record and the copy is
// registered by its own OnEnable.
Collider::Collider(const Collider& o)
    : Behaviour(o), isTrigger_(o.isTrigger_), material_(o.material_) {}

// Covers a collider destroyed while still registered, so that physics keeps no pointer to it.
Collider::~Collider() {
    if (state_)
        if (auto* impl = ImplOf(*this)) impl->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& value) {
    material_ = value;
}

void Collider::ShapeChanged() {
    if (state_)
        if (auto* impl = ImplOf(*this)) impl->ColliderChanged(*this);
}

void Collider::OnEnable() {
    if (auto* impl = ImplOf(*this)) impl->AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* impl = ImplOf(*this)) impl->RemoveCollider(*this);
}

// A registered collider answers from its physics record. Otherwise the parents are walked from
// this object upward, and a disabled or inactive body is passed over in favour of one higher up.
RigidBody* Collider::attachedRigidBody() const {
    if (state_) return state_->body ? state_->body->rb : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (RigidBody* rb = t->sceneObject().GetComponent<RigidBody>();
            rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    WorldShape w;
    if (!MakeWorldShape(*this, w)) return Bounds{transform().position(), Vec3(0)};
    return w.WorldBounds();
}

// Without a shape the query point itself comes back, which a caller cannot tell from a point
// inside.
Vec3 Collider::ClosestPoint(const Vec3& point) const {
    WorldShape w;
    if (!MakeWorldShape(*this, w)) return point;
    Vec3 q;
    PointShapeDistance(w, point, q);
    return q;
}

bool Collider::IsStaticGeometry() const {
    if (!isActiveAndEnabled() || isTrigger_) return false;
    if (GetComponentInParent<RigidBody>()) return false;
    WorldShape w;
    // Building the shape here rejects a mesh collider that has no triangles to offer, so
    // AppendWorldTriangles has something to work with after a true result.
    return MakeWorldShape(*this, w);
}

namespace {

/// Appends triangle abc turned so it faces away from `inside`.
void Emit(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside) {
    Vec3 n = glm::cross(b - a, c - a);
    // A negative dot product means the normal points toward `inside`, and swapping b and c
    // reverses it. The test is reliable for convex shapes with `inside` in their interior, where
    // that point lies behind every face.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        out.insert(out.end(), {a, c, b});
    } else {
        out.insert(out.end(), {a, b, c});
    }
}

/// A round shape as rings of points about the local axis `axis`; `halfSeg`
/// stretches it into a capsule.
void EmitRound(std::vector<Vec3>& out, const WorldShape& w, float radius, float halfSeg, int axis) {
    constexpr int kRings = 8, kSegments = 12;
    // The other two axes follow in cyclic order: axis 1 (y) gives u = 2 (z) and v = 0 (x).
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    // The offset is a parameter because ring 4, the equator, is needed twice in a capsule: at the
    // top end for band 3 and at the bottom end for band 4.
    auto point = [&](int ring, int seg, float offset) {
        float phi = 3.14159265f * ring / kRings;  // 0 at the +axis pole
        float theta = 6.2831853f * seg / kSegments;
        Vec3 p(0);
        p[axis] = std::cos(phi) * radius + offset;
        p[u] = std::sin(phi) * std::cos(theta) * radius;
        p[v] = std::sin(phi) * std::sin(theta) * radius;
        return w.ToWorld(p);
    };
    for (int r = 0; r < kRings; ++r) {
        // The upper half sphere sits on the segment's top end, the lower on its bottom.
        float offset = r < kRings / 2 ? halfSeg : -halfSeg;
        for (int s = 0; s < kSegments; ++s) {
            Vec3 a = point(r, s, offset), b = point(r, s + 1, offset);
            Vec3 c = point(r + 1, s, offset), d = point(r + 1, s + 1, offset);
            Vec3 inside = w.ToWorld(Vec3(0));
            // At the first pole a and b coincide, and at the last pole c and d do, so one triangle
            // of each quad there has no area and is skipped. A sphere comes to 12 x 14 = 168
            // triangles.
            if (r != 0) Emit(out, a, b, c, inside);
            if (r != kRings - 1) Emit(out, b, d, c, inside);
        }
    }
    // With no segment the two equators meet and the side would have zero height. A real capsule
    // adds 24 triangles here.
    if (halfSeg > 0) {
        // The cylinder between the two half spheres.
        for (int s = 0; s < kSegments; ++s) {
            float t0 = 6.2831853f * s / kSegments, t1 = 6.2831853f * (s + 1) / kSegments;
            auto at = [&](float theta, float h) {
                Vec3 p(0);
                p[axis] = h;
                p[u] = std::cos(theta) * radius;
                p[v] = std::sin(theta) * radius;
                return w.ToWorld(p);
            };
            Vec3 a = at(t0, halfSeg), b = at(t1, halfSeg), c = at(t0, -halfSeg),
                 d = at(t1, -halfSeg);
            Emit(out, a, b, c, w.pos);
            Emit(out, b, d, c, w.pos);
        }
    }
}

}  // namespace

void Collider::AppendWorldTriangles(std::vector<Vec3>& out) const {
    WorldShape w;
    if (!MakeWorldShape(*this, w)) return;
    switch (w.kind) {
        case ShapeKind::Box: {
            Vec3 c[8];
            // The bits of the index pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner
            // 5 is (+x, -y, +z).
            for (int i = 0; i < 8; ++i)
                c[i] = w.ToWorld(Vec3(i & 1 ? w.half.x : -w.half.x, i & 2 ? w.half.y : -w.half.y,
                                      i & 4 ? w.half.z : -w.half.z));
            // Corners run around each face's edge, so the two triangles sharing the first and
            // third corner cover it exactly. Their turning direction does not matter, since Emit
            // corrects it.
            const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
            for (auto& f : faces) {
                Emit(out, c[f[0]], c[f[1]], c[f[2]], w.pos);
                Emit(out, c[f[0]], c[f[2]], c[f[3]], w.pos);
            }
            break;
        }
        case ShapeKind::Sphere:
            EmitRound(out, w, w.radius, 0, 1);
            break;
        case ShapeKind::Capsule:
            EmitRound(out, w, w.radius, w.halfSegment, w.axis);
            break;
        case ShapeKind::Mesh: {
            const MeshBvh& m = *w.mesh;
            // Mesh triangles keep their own winding, because a mesh may be concave and has no
            // single inside point for Emit. The tree's vertices are unscaled, so the scale is
            // applied before ToWorld.
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                    out.push_back(w.ToWorld(m.vertices[m.indices[i + k]] * w.scale));
            break;
        }
    }
}

// ------------------------------------------------------------------ shapes

void BoxCollider::SetCenter(const Vec3& v) {
    ChangeShape(center_, v);
}
void BoxCollider::SetSize(const Vec3& v) {
    // Clamping comes before the comparison in ChangeShape, so a negative size set on an already
    // zero box causes no rebuild.
    ChangeShape(size_, glm::max(v, Vec3(0)));
}
Collider::LocalShape BoxCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

void SphereCollider::SetCenter(const Vec3& v) {
    ChangeShape(center_, v);
}
void SphereCollider::SetRadius(float v) {
    ChangeShape(radius_, std::max(0.0f, v));
}
Collider::LocalShape SphereCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

void CapsuleCollider::SetCenter(const Vec3& v) {
    ChangeShape(center_, v);
}
void CapsuleCollider::SetRadius(float v) {
    ChangeShape(radius_, std::max(0.0f, v));
}
void CapsuleCollider::SetHeight(float v) {
    ChangeShape(height_, std::max(0.0f, v));
}
void CapsuleCollider::SetDirection(int axis) {
    ChangeShape(direction_, std::clamp(axis, 0, 2));
}
Collider::LocalShape CapsuleCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    // Clamped again because scene data writes direction_ directly, past SetDirection.
    s.direction = std::clamp(direction_, 0, 2);
    return s;
}

// The points are the centres of the end caps, not their tips. When the collider is disabled the
// outputs are left untouched.
bool CapsuleCollider::WorldCapsule(Vec3& pointA, Vec3& pointB, float& radius) const {
    if (!isActiveAndEnabled()) return false;
    const int axis = std::clamp(direction_, 0, 2);
    const Vec3 scale = glm::abs(transform().lossyScale());
    // The radius grows with the larger of the two scales across the axis.
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    radius = radius_ * across;
    // With height 2, radius 0.5, direction y and scale (1, 2, 3), the radius is 1.5 and half is 2
    // - 1.5 = 0.5. A capsule too short for its radius gives 0, and both points coincide.
    float half = std::max(0.0f, height_ * scale[axis] * 0.5f - radius);
    Vec3 localAxis(0);
    localAxis[axis] = 1;
    Vec3 c = transform().TransformPoint(center_);
    Vec3 d = transform().TransformDirection(localAxis) * half;
    pointA = c - d;
    pointB = c + d;
    return true;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    // Fresh data is made rather than edited in place, because copies of this collider may share
    // the old block and its search tree.
    auto data = std::make_shared<MeshColliderData>();
    data->vertices = std::move(vertices);
    data->indices = std::move(indices);
    mesh_ = std::move(data);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool v) {
    ChangeShape(convex_, v);
}

void MeshCollider::BuildFromData() {
    // The order of precedence is a mesh already set, then scene-data vertices, then the first
    // component that supplies one. If all fail, mesh_ stays null and the next enable tries again.
    if (mesh_) return;
    if (!vertices_.empty()) {
        auto data = std::make_shared<MeshColliderData>();
        data->vertices = vertices_;
        data->indices = triangles_;
        mesh_ = std::move(data);
        return;
    }
    for (auto& c : sceneObject().components())
        if (auto* source = dynamic_cast<const ColliderMeshSource*>(c.get())) {
            // Each source gets its own empty block, so anything a failing one wrote is dropped.
            auto data = std::make_shared<MeshColliderData>();
            if (source->GetColliderMesh(data->vertices, data->indices)) {
                mesh_ = std::move(data);
                return;
            }
        }
}

void MeshCollider::OnEnable() {
    // The mesh must exist before the base class registers the collider, or localShape would
    // describe a mesh collider with no triangles.
    BuildFromData();
    Collider::OnEnable();
}

Collider::LocalShape MeshCollider::localShape() const {
    LocalShape s;
    s.kind = LocalShape::Kind::Mesh;
    s.mesh = mesh_;
    s.convex = convex_;
    return s;
}

// ------------------------------------------------------------------ scene data

void Collider::Describe(Fields<Collider>& f) {
    f.Field("isTrigger", &Collider::isTrigger_);
    f.Field("material", &Collider::material_);
}
void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Base<Collider>();
    f.Field("center", &BoxCollider::center_);
    f.Field("size", &BoxCollider::size_);
}
void SphereCollider::Describe(Fields<SphereCollider>& f) {
    f.Base<Collider>();
    f.Field("center", &SphereCollider::center_);
    f.Field("radius", &SphereCollider::radius_);
}
void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
    f.Base<Collider>();
    f.Field("center", &CapsuleCollider::center_);
    f.Field("radius", &CapsuleCollider::radius_);
    f.Field("height", &CapsuleCollider::height_);
    f.Field("direction", &CapsuleCollider::direction_);
}
void MeshCollider::Describe(Fields<MeshCollider>& f) {
    f.Base<Collider>();
    f.Field("convex", &MeshCollider::convex_);
    // The arrays load into vertices_ and triangles_, not into mesh_; BuildFromData turns them into
    // the shape at enable.
    f.Field("vertices", &MeshCollider::vertices_);
    f.Field("triangles", &MeshCollider::triangles_);
}

REGISTER_COMPONENT(Collider);
REGISTER_COMPONENT(BoxCollider);
REGISTER_COMPONENT(SphereCollider);
REGISTER_COMPONENT(CapsuleCollider);
REGISTER_COMPONENT(MeshCollider);

}  // namespace engine
