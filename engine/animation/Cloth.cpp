/*
 * Simulates a sheet as a grid of particles in world space, where a particle's velocity is the gap
 * between positions_ and previous_. Build lays out the grid and makes the mesh; Simulate then
 * integrates, pulls neighbours back to their rest spacing, pushes particles out of capsules and
 * hands the result to UpdateMesh. Enabling registers the component with the AnimationSystem and
 * disabling removes it, while the particles and mesh stay in place in between.
 */
#include "engine/animation/Cloth.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/core/CapsuleShape.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace engine {

REGISTER_COMPONENT(Cloth);

namespace {
constexpr int kIterations = 4;
}

// Copies the settings and the collider list but no particles or mesh, so the copy builds its own
// sheet when first enabled instead of writing into the source's mesh.
Cloth::Cloth(const Cloth& o)
    : Behaviour(o),
      size(o.size),
      resolution(o.resolution),
      stiffness(o.stiffness),
      damping(o.damping),
      acceleration(o.acceleration),
      capsules_(o.capsules_) {}

void Cloth::Describe(Fields<Cloth>& f) {
    f.Field("size", &Cloth::size);
    f.Field("resolution", &Cloth::resolution);
    f.Field("stiffness", &Cloth::stiffness);
    f.Field("damping", &Cloth::damping);
    f.Field("acceleration", &Cloth::acceleration);
}

void Cloth::OnEnable() {
    if (auto* s = world().FindSystem<AnimationSystem>()) s->Add(*this);
    // Particles left from an earlier enable are kept, so the sheet resumes from its last shape.
    if (positions_.empty()) Build();
}

void Cloth::OnDisable() {
    if (auto* s = world().FindSystem<AnimationSystem>()) s->Remove(*this);
}

void Cloth::SetCapsuleColliders(const std::vector<Ref<Component>>& colliders) { capsules_ = colliders; }

void Cloth::Build() {
    // At least 2 per side, because the spacing divides by n - 1.
    const int n = std::clamp(resolution, 2, 64);
    builtResolution_ = n;
    builtSize_ = size;
    restLocal_.clear();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            float u = static_cast<float>(c) / (n - 1), v = static_cast<float>(r) / (n - 1);
            // Row 0 is the held edge at local y 0, centred on x. With size (1, 1.5) and resolution
            // 8, x runs from -0.5 to 0.5 and row 7 lies at y -1.5.
            restLocal_.push_back(Vec3((u - 0.5f) * size.x, -v * size.y, 0));
        }
    const Transform& t = transform();
    positions_.resize(restLocal_.size());
    for (size_t i = 0; i < restLocal_.size(); ++i) positions_[i] = t.TransformPoint(restLocal_[i]);
    // Equal positions mean zero velocity, so a rebuilt sheet starts at rest.
    previous_ = positions_;
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "cloth";
    // Both faces, so the sheet shows from either side. Each face has its own
    // copy of the vertices: shared ones would sum opposite normals to nothing
    // and the sheet would be drawn unlit.
    const uint32_t count = static_cast<uint32_t>(restLocal_.size());
    mesh_->positions = restLocal_;
    mesh_->positions.insert(mesh_->positions.end(), restLocal_.begin(), restLocal_.end());
    mesh_->uvs.resize(2 * count);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            mesh_->uvs[r * n + c] = mesh_->uvs[count + r * n + c] =
                Vec2(static_cast<float>(c) / (n - 1), 1.0f - static_cast<float>(r) / (n - 1));
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            uint32_t a = r * n + c, b = a + 1, d = a + n, e = d + 1;
            for (uint32_t i : {a, b, e, a, e, d}) mesh_->indices.push_back(i);
            // The second copy starts at `count` and winds the other way round, which turns its
            // normals to the back.
            for (uint32_t i : {a, e, b, a, d, e}) mesh_->indices.push_back(count + i);
        }
    mesh_->RecalculateNormals();
    mesh_->RecalculateBounds();
    if (auto* f = GetComponent<MeshFilter>()) f->SetSharedMesh(mesh_);
}

void Cloth::Simulate(float dt) {
    // Compares against the values last built, so changing size or resolution at run time rebuilds
    // the grid and drops its motion. This comes before the dt test, so it happens on a zero step
    // too.
    if (builtResolution_ != std::clamp(resolution, 2, 64) || builtSize_ != size) Build();
    if (dt <= 0 || positions_.empty()) return;
    const int n = builtResolution_;
    const Transform& t = transform();
    const float keep = 1.0f - math::Clamp01(damping);
    for (size_t i = 0; i < positions_.size(); ++i) {
        Vec3 p = positions_[i];
        // Verlet step: from rest, with dt 0.02 and acceleration -9.81, a particle moves -9.81 *
        // 0.0004 = -0.0039 m.
        positions_[i] = p + (p - previous_[i]) * keep + acceleration * (dt * dt);
        previous_[i] = p;
    }
    const float dx = size.x / (n - 1), dy = size.y / (n - 1);
    const float k = math::Clamp01(stiffness);
    auto satisfy = [&](size_t a, size_t b, float rest, bool aPinned) {
        Vec3 d = positions_[b] - positions_[a];
        float len = glm::length(d);
        if (len < 1e-9f) return;
        // A link 0.12 long with rest 0.10 and k 1 gives a fix 0.02 long: each end moves 0.01, or b
        // takes all of it when a is pinned.
        Vec3 fix = d * ((len - rest) / len) * k;
        if (aPinned) {
            positions_[b] -= fix;
        } else {
            positions_[a] += fix * 0.5f;
            positions_[b] -= fix * 0.5f;
        }
    };
    for (int it = 0; it < kIterations; ++it) {
        // The constraints below may shift the held row, so each iteration puts it back. Setting
        // previous_ as well keeps the transform's movement from turning into velocity.
        for (int c = 0; c < n; ++c) positions_[c] = previous_[c] = t.TransformPoint(restLocal_[c]);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                size_t i = r * n + c;
                if (c + 1 < n) satisfy(i, i + 1, dx, r == 0);
                if (r + 1 < n) satisfy(i, i + n, dy, r == 0);
            }
        for (const Ref<Component>& ref : capsules_) {
            auto* shape = dynamic_cast<const CapsuleShape*>(ref.get());
            Vec3 a, b;
            float radius;
            if (!shape || !shape->WorldCapsule(a, b, radius)) continue;
            Vec3 ab = b - a;
            float len2 = glm::dot(ab, ab);
            // Starts at the second row, since the first belongs to the transform.
            for (size_t i = static_cast<size_t>(n); i < positions_.size(); ++i) {
                Vec3& p = positions_[i];
                // Nearest point on the capsule's axis, clamped to its ends; an axis of almost no
                // length is treated as a sphere around a.
                float u = len2 > 1e-12f ? math::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
                Vec3 closest = a + ab * u;
                Vec3 out = p - closest;
                float d = glm::length(out);
                if (d >= radius) continue;
                // A particle right on the axis has no outward direction, so it leaves along
                // kForward instead of dividing by zero.
                p = closest + (d > 1e-6f ? out / d : math::kForward) * radius;
            }
        }
    }
    UpdateMesh();
}

void Cloth::UpdateMesh() {
    if (!mesh_) return;
    const Transform& t = transform();
    // Particles live in world space but the mesh is drawn under the object's transform, so both
    // vertex copies are converted back to local space.
    Mat4 toLocal = t.worldToLocalMatrix();
    const size_t count = positions_.size();
    for (size_t i = 0; i < count; ++i)
        mesh_->positions[i] = mesh_->positions[count + i] = Vec3(toLocal * Vec4(positions_[i], 1.0f));
    mesh_->RecalculateNormals();
    mesh_->RecalculateBounds();
}

}  // namespace engine
