/*
 * Builds a humanoid from a HumanoidShape: a bone hierarchy, a skinned body mesh and a face sheet
 * with blend shapes. BonePosition is the shared source of proportions: Build places the bones with
 * it, and BodyMesh uses it for both the geometry and the bind poses, so these must change
 * together. Meshes and materials are made once per distinct shape and kept in the world's run
 * state, where later Build calls find them. Build reuses bones, body and face objects that already
 * exist, so it can be run again on the same root.
 */
#include "engine/animation/HumanoidBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
using B = HumanBone;

// The enum value doubles as the index into the skin's bone list and the mesh's bind poses.
int Bi(HumanBone b) { return static_cast<int>(b); }

/// Collects geometry into three sub-meshes with rigid or two-bone skinning.
struct BodyBuilder {
    Mesh m;
    // Triangles are gathered per sub-mesh, so parts can be added in any material order; Finish
    // joins them into consecutive ranges.
    std::vector<uint32_t> idx[3];

    // Adds one vertex and returns its index. The bone gets whatever weight the parent does not
    // take, so the two sum to 1; without a parent, or with zero parentWeight, the bone has it all.
    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv, int bone, int parent, float parentWeight) {
        m.positions.push_back(p);
        m.normals.push_back(math::Normalized(n));
        m.uvs.push_back(uv);
        BoneWeight w;
        w.boneIndex[0] = bone;
        w.weight[0] = 1.0f - parentWeight;
        if (parent >= 0 && parentWeight > 0) {
            w.boneIndex[1] = parent;
            w.weight[1] = parentWeight;
        } else {
            w.weight[0] = 1.0f;
        }
        m.boneWeights.push_back(w);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }

    // Callers may pass the corners in either order: the winding is swapped when the geometric
    // normal points against the sum of the vertex normals. The vertices must therefore already
    // carry outward normals.
    void Tri(int sub, uint32_t a, uint32_t b, uint32_t c) {
        Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        Vec3 out = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(n, out) < 0) std::swap(b, c);
        idx[sub].insert(idx[sub].end(), {a, b, c});
    }

    /// A tapered elliptic tube from a to b; `flat` scales the cross-section
    /// (x: across the body, y: front to back for an upright tube).
    void Tube(int sub, Vec3 a, Vec3 b, float ra, float rb, Vec2 flat, int bone, int parent, bool capA, bool capB) {
        const int rings = 4, segs = 10;
        Vec3 d = math::Normalized(b - a);
        Vec3 u, v;
        // Picks a reference axis well away from the tube's direction, so the projection below does
        // not collapse to zero. For an upright tube `flat.x` scales sideways; for a level arm it
        // scales vertically.
        if (std::abs(d.y) > 0.7f) {
            u = math::kRight;
            v = math::kForward;
        } else {
            u = math::kUp;
            v = math::kForward;
        }
        // Removes the part of u that lies along d, leaving the cross-section at right angles to
        // the tube.
        u = math::Normalized(u - d * glm::dot(u, d));
        v = math::Normalized(glm::cross(d, u));
        if (glm::dot(v, math::kForward) < 0 && std::abs(d.z) < 0.7f) v = -v;
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int r = 0; r < rings; ++r) {
            float f = static_cast<float>(r) / (rings - 1);
            Vec3 c = a + (b - a) * f;
            float rad = ra + (rb - ra) * f;
            // Softens the joint at the tube's start. With 4 rings, f is 0, 1/3, 2/3 and 1, so ring
            // 0 shares half its weight with the parent, and ring 1 already gives 0.5 - 0.67,
            // clamped to 0. The other rings follow the tube's own bone.
            float pw = parent >= 0 ? std::max(0.0f, 0.5f - f * 2.0f) : 0.0f;
            for (int s = 0; s < segs; ++s) {
                float ang = static_cast<float>(s) / segs * 2.0f * kPi;
                Vec3 off = u * (std::cos(ang) * rad * flat.x) + v * (std::sin(ang) * rad * flat.y);
                // The offset from the axis serves as the normal too; Vertex normalises it. The
                // taper is not taken into account.
                Vertex(c + off, off, Vec2(static_cast<float>(s) / segs, f), bone, parent, pw);
            }
        }
        for (int r = 0; r + 1 < rings; ++r)
            for (int s = 0; s < segs; ++s) {
                // The modulo joins the last segment back to the first, so a ring needs no
                // duplicate seam vertex.
                uint32_t i0 = base + r * segs + s, i1 = base + r * segs + (s + 1) % segs;
                uint32_t j0 = i0 + segs, j1 = i1 + segs;
                Tri(sub, i0, i1, j1);
                Tri(sub, i0, j1, j0);
            }
        // Closes an end with a fan around a new centre vertex. The rim reuses the ring's vertices
        // with their radial normals, so the winding is tested against the cap's own normal.
        auto cap = [&](int ring, const Vec3& centre, const Vec3& normal, float pw) {
            uint32_t c = Vertex(centre, normal, Vec2(0.5f, 0.5f), bone, parent, pw);
            for (int s = 0; s < segs; ++s) {
                uint32_t p0 = base + ring * segs + s, p1 = base + ring * segs + (s + 1) % segs;
                Vec3 n = glm::cross(m.positions[p0] - m.positions[c], m.positions[p1] - m.positions[c]);
                if (glm::dot(n, normal) < 0)
                    idx[sub].insert(idx[sub].end(), {c, p1, p0});
                else
                    idx[sub].insert(idx[sub].end(), {c, p0, p1});
            }
        };
        // The centre takes the same half parent weight as ring 0, so the cap moves with its rim
        // when the joint bends.
        if (capA) cap(0, a, -d, parent >= 0 ? 0.5f : 0.0f);
        if (capB) cap(rings - 1, b, d, 0.0f);
    }

    void Ellipsoid(int sub, Vec3 c, Vec3 radii, int bone) {
        const int rings = 8, segs = 12;
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        // Both loops include their end value: 9 rows of 13 vertices. The last column repeats the
        // first position so that the texture's u can reach 1.
        for (int r = 0; r <= rings; ++r) {
            float phi = -kPi * 0.5f + kPi * r / rings;
            for (int s = 0; s <= segs; ++s) {
                float th = 2.0f * kPi * s / segs;
                Vec3 unit(std::cos(phi) * std::sin(th), std::sin(phi), std::cos(phi) * std::cos(th));
                // Dividing by the radii gives the true ellipsoid normal; the plain unit direction
                // would tilt wrongly where the radii differ. No radius may be zero.
                Vertex(c + unit * radii, unit / radii, Vec2(static_cast<float>(s) / segs, static_cast<float>(r) / rings),
                       bone, -1, 0);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segs; ++s) {
                uint32_t a = base + r * (segs + 1) + s, b = a + 1, d = a + segs + 1, e = d + 1;
                // In the lowest band a and b meet at the pole, and in the highest e and d do, so
                // the triangle that would have no area is left out.
                if (r > 0) Tri(sub, a, b, e);
                if (r + 1 < rings) Tri(sub, a, e, d);
            }
    }

    // Each face has its own four vertices, 24 in all, so the edges stay hard instead of sharing
    // averaged normals.
    void Box(int sub, Vec3 c, Vec3 size, int bone) {
        Vec3 h = size * 0.5f;
        const Vec3 axes[3] = {math::kRight, math::kUp, math::kForward};
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2) {
                Vec3 n = axes[axis] * static_cast<float>(sign);
                Vec3 du = axes[(axis + 1) % 3] * h, dv = axes[(axis + 2) % 3] * h;
                // h is multiplied per component, so n picks out the half size along its own axis:
                // a size.x of 0.16 puts the two x faces 0.08 either side of c.
                Vec3 fc = c + n * h;
                uint32_t a = Vertex(fc - du - dv, n, Vec2(0, 0), bone, -1, 0);
                uint32_t b = Vertex(fc + du - dv, n, Vec2(1, 0), bone, -1, 0);
                uint32_t e = Vertex(fc + du + dv, n, Vec2(1, 1), bone, -1, 0);
                uint32_t d = Vertex(fc - du + dv, n, Vec2(0, 1), bone, -1, 0);
                Tri(sub, a, b, e);
                Tri(sub, a, e, d);
            }
    }

    // Moves the collected mesh out, so the builder is spent afterwards. Sub-mesh s covers the
    // triangles added under number s, and the renderer's materials must follow that same order.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto out = std::make_shared<Mesh>(std::move(m));
        out->name = name;
        out->indices.clear();
        for (int s = 0; s < 3; ++s) {
            out->subMeshes.push_back(SubMesh{static_cast<uint32_t>(out->indices.size()),
                                             static_cast<uint32_t>(idx[s].size())});
            out->indices.insert(out->indices.end(), idx[s].begin(), idx[s].end());
        }
        out->RecalculateBounds();
        return out;
    }
};

struct HumanoidAssets {
    struct Entry {
        HumanoidShape shape;
        std::shared_ptr<Mesh> body, face;
        std::vector<std::shared_ptr<Material>> bodyMaterials, faceMaterials;
    };
    std::vector<Entry> entries;
    // Finds the entry for an equal shape or creates it, so equal humanoids share meshes and
    // materials. The reference holds until another shape is added, since growing the vector may
    // move its entries.
    Entry& For(const HumanoidShape& shape) {
        for (Entry& e : entries)
            if (e.shape == shape) return e;
        Entry e;
        e.shape = shape;
        e.body = HumanoidBuilder::BodyMesh(shape);
        e.face = HumanoidBuilder::FaceMesh(shape);
        // The order must match the kSkin, kTop, kBottom sub-mesh numbers in BodyMesh; the face
        // list below follows kSkin, kDark, kLips in the same way.
        for (Color c : {shape.skinColor, shape.topColor, shape.bottomColor})
            e.bodyMaterials.push_back(std::make_shared<Material>(c));
        // Lips keep more red than green or blue: skin (0.8, 0.6, 0.5) gives (0.6, 0.27, 0.225).
        Color dark{0.08f, 0.06f, 0.05f, 1}, lips{shape.skinColor.r * 0.75f, shape.skinColor.g * 0.45f,
                                                  shape.skinColor.b * 0.45f, 1};
        for (Color c : {shape.skinColor, dark, lips}) e.faceMaterials.push_back(std::make_shared<Material>(c));
        entries.push_back(std::move(e));
        return entries.back();
    }
};

// Looks among direct children and creates the object if none has the name, which keeps a repeated
// Build from adding a second body or face.
SceneObject& ChildNamed(SceneObject& parent, const char* name) {
    for (Transform* c : parent.transform().children())
        if (c->sceneObject().name() == name) return c->sceneObject();
    return parent.scene().CreateObject(name, &parent.transform());
}

}  // namespace

// Rest position in the root's space, with the ground at y 0 and the arms held out level. At height
// 1.8 with the other factors 1, the ankle is at 0.10, knee 0.50, hip joint 0.92, hips 0.95,
// shoulders 1.45 and head 1.60, and a hand is 0.71 out to the side. Heights stack up from the
// ankle, so longer legs lift everything above them.
Vec3 HumanoidBuilder::BonePosition(HumanBone bone, const HumanoidShape& sh) {
    const float s = sh.height / 1.8f, l = sh.legLength, a = sh.armLength;
    // Build affects the joint spacing weakly: a build of 2 gives 1.15, not twice the width.
    const float w = 0.85f + 0.15f * sh.build;
    const float ankle = 0.10f * s, knee = ankle + 0.40f * s * l, hipJoint = knee + 0.42f * s * l;
    const float hips = hipJoint + 0.03f * s;
    const float shoulder = hips + 0.50f * s;
    const float armRoot = 0.17f * s * w;
    const float legX = 0.10f * s * w;
    switch (bone) {
        case B::Hips: return {0, hips, 0};
        case B::Spine: return {0, hips + 0.10f * s, 0};
        case B::Chest: return {0, hips + 0.30f * s, 0};
        case B::Neck: return {0, hips + 0.55f * s, 0};
        case B::Head: return {0, hips + 0.65f * s, 0};
        case B::LeftShoulder: return {-0.04f * s, shoulder, 0};
        case B::LeftUpperArm: return {-armRoot, shoulder, 0};
        case B::LeftLowerArm: return {-(armRoot + 0.28f * s * a), shoulder, 0};
        case B::LeftHand: return {-(armRoot + 0.54f * s * a), shoulder, 0};
        case B::RightShoulder: return {0.04f * s, shoulder, 0};
        case B::RightUpperArm: return {armRoot, shoulder, 0};
        case B::RightLowerArm: return {armRoot + 0.28f * s * a, shoulder, 0};
        case B::RightHand: return {armRoot + 0.54f * s * a, shoulder, 0};
        case B::LeftUpperLeg: return {-legX, hipJoint, 0};
        case B::LeftLowerLeg: return {-legX, knee, 0};
        case B::LeftFoot: return {-legX, ankle, 0};
        case B::LeftToes: return {-legX, 0.03f * s, 0.13f * s};
        case B::RightUpperLeg: return {legX, hipJoint, 0};
        case B::RightLowerLeg: return {legX, knee, 0};
        case B::RightFoot: return {legX, ankle, 0};
        case B::RightToes: return {legX, 0.03f * s, 0.13f * s};
        case B::LastBone: break;
    }
    return {0, 0, 0};
}

std::shared_ptr<Mesh> HumanoidBuilder::BodyMesh(const HumanoidShape& sh) {
    enum { kSkin = 0, kTop = 1, kBottom = 2 };
    // s scales lengths, while g also includes build and scales thickness, so a heavier body gets
    // thicker without getting taller.
    const float s = sh.height / 1.8f, g = sh.build * s;
    auto P = [&](HumanBone b) { return BonePosition(b, sh); };
    BodyBuilder bb;
    const Vec3 hips = P(B::Hips), spine = P(B::Spine), chest = P(B::Chest), neck = P(B::Neck), head = P(B::Head);
    // The pelvis has no parent bone to blend with, so all of it follows the hips.
    bb.Tube(kBottom, hips - Vec3(0, 0.10f * s, 0), spine, 0.15f * g, 0.14f * g, Vec2(1.0f, 0.75f), Bi(B::Hips), -1,
            true, false);
    bb.Tube(kTop, spine, chest, 0.14f * g, 0.16f * g, Vec2(1.0f, 0.7f), Bi(B::Spine), Bi(B::Hips), false, false);
    bb.Tube(kTop, chest, neck - Vec3(0, 0.02f * s, 0), 0.17f * g, 0.15f * g, Vec2(1.1f, 0.65f), Bi(B::Chest),
            Bi(B::Spine), false, true);
    bb.Tube(kSkin, neck, head + Vec3(0, 0.03f * s, 0), 0.05f * g, 0.045f * g, Vec2(1, 1), Bi(B::Neck), Bi(B::Chest),
            false, false);
    const float hs = s * sh.headSize;
    // Centred at the height FaceOffset returns, so the face sheet lines up with the head; change
    // both together.
    bb.Ellipsoid(kSkin, head + Vec3(0, 0.10f * hs, 0.01f * hs), Vec3(0.095f, 0.12f, 0.11f) * hs, Bi(B::Head));
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const float sx = left ? -1.0f : 1.0f;
        B shoulder = left ? B::LeftShoulder : B::RightShoulder, upper = left ? B::LeftUpperArm : B::RightUpperArm;
        B lower = left ? B::LeftLowerArm : B::RightLowerArm, hand = left ? B::LeftHand : B::RightHand;
        B thigh = left ? B::LeftUpperLeg : B::RightUpperLeg, shin = left ? B::LeftLowerLeg : B::RightLowerLeg;
        B foot = left ? B::LeftFoot : B::RightFoot, toes = left ? B::LeftToes : B::RightToes;
        bb.Tube(kTop, P(shoulder), P(upper), 0.06f * g, 0.06f * g, Vec2(1, 1), Bi(shoulder), Bi(B::Chest), false,
                false);
        bb.Tube(kTop, P(upper), P(lower), 0.055f * g, 0.045f * g, Vec2(1, 1), Bi(upper), Bi(shoulder), false, false);
        bb.Tube(kSkin, P(lower), P(hand), 0.045f * g, 0.035f * g, Vec2(1, 1), Bi(lower), Bi(upper), false, true);
        // The centre lies half the box's 0.16 length beyond the hand bone, so the box starts at
        // the wrist. BonePosition already mirrors the joints, and sx mirrors this offset.
        bb.Box(kSkin, P(hand) + Vec3(sx * 0.08f * s, 0, 0), Vec3(0.16f * s, 0.035f * g, 0.08f * g), Bi(hand));
        bb.Tube(kBottom, P(thigh), P(shin), 0.085f * g, 0.06f * g, Vec2(1, 1), Bi(thigh), Bi(B::Hips), false, false);
        bb.Tube(kBottom, P(shin), P(foot), 0.06f * g, 0.045f * g, Vec2(1, 1), Bi(shin), Bi(thigh), false, false);
        Vec3 f = P(foot);
        // At s = 1 the box spans y 0.01 to 0.10, reaching up to the ankle, and z -0.07 to 0.13,
        // where the toe bone sits.
        bb.Box(kBottom, Vec3(f.x, 0.055f * s, 0.03f * s), Vec3(0.09f * g, 0.09f * s, 0.20f * s), Bi(foot));
        Vec3 t = P(toes);
        bb.Box(kBottom, Vec3(t.x, 0.03f * s, t.z + 0.03f * s), Vec3(0.09f * g, 0.05f * s, 0.07f * s), Bi(toes));
    }
    auto mesh = bb.Finish("humanoid body");
    // Bind poses go in enum order to fit the vertices' bone indices. A plain translation undoes
    // the rest pose because Build gives every bone an identity rotation.
    for (int b = 0; b < kHumanBoneCount; ++b)
        mesh->bindPoses.push_back(glm::translate(Mat4(1), -BonePosition(static_cast<HumanBone>(b), sh)));
    return mesh;
}

// In the head bone's space. The forward distance is not included, as FaceMesh puts it into its
// vertices.
Vec3 HumanoidBuilder::FaceOffset(const HumanoidShape& sh) {
    const float hs = sh.height / 1.8f * sh.headSize;
    return Vec3(0, 0.10f * hs, 0);
}

// Makes each feature a separate quad floating just in front of the head, then adds blend shapes
// that shift the corners of one quad. Positions are relative to the point FaceOffset gives, and k
// scales them with the head.
std::shared_ptr<Mesh> HumanoidBuilder::FaceMesh(const HumanoidShape& sh) {
    enum { kSkin = 0, kDark = 1, kLips = 2 };
    const float k = sh.height / 1.8f * sh.headSize;
    // The head ellipsoid's front is at 0.01 + 0.11 = 0.12 in these units, so the sheet starts
    // 0.003 ahead of it.
    const float z = 0.123f * k;
    Mesh m;
    std::vector<uint32_t> idx[3];
    struct Feature {
        const char* name;
        uint32_t first, count;
    };
    std::vector<Feature> features;
    auto quad = [&](const char* name, int sub, float x0, float x1, float y0, float y1, float zo) {
        uint32_t base = static_cast<uint32_t>(m.positions.size());
        const Vec3 n = math::kForward;
        for (Vec3 p : {Vec3(x0, y0, 0), Vec3(x1, y0, 0), Vec3(x1, y1, 0), Vec3(x0, y1, 0)}) {
            // Curves the sheet back with the square of the distance from the centre. At k = 1 the
            // outer top corner of a brow (0.062, 0.055) drops by 0.037, from 0.127 to about 0.090.
            float bulge = z + zo - 0.6f * (p.x * p.x + p.y * p.y) / (0.11f * k);
            m.positions.push_back(Vec3(p.x, p.y, bulge));
            m.normals.push_back(n);
            // Dividing by k makes the texture layout independent of head size: x from -0.07 to
            // 0.07 and y from -0.08 to 0.08 map to 0..1.
            m.uvs.push_back(Vec2((p.x / k + 0.07f) / 0.14f, (p.y / k + 0.08f) / 0.16f));
        }
        // Face normal +z, out of the head: (0, 1, 2) is clockwise seen from the front.
        idx[sub].insert(idx[sub].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        features.push_back({name, base, 4});
    };
    const float ex = 0.035f * k, ey = 0.015f * k;
    quad("eyeLeft", kDark, -ex - 0.011f * k, -ex + 0.011f * k, ey - 0.008f * k, ey + 0.008f * k, 0.001f * k);
    quad("eyeRight", kDark, ex - 0.011f * k, ex + 0.011f * k, ey - 0.008f * k, ey + 0.008f * k, 0.001f * k);
    quad("lidLeft", kSkin, -ex - 0.014f * k, -ex + 0.014f * k, ey + 0.010f * k, ey + 0.022f * k, 0.003f * k);
    quad("lidRight", kSkin, ex - 0.014f * k, ex + 0.014f * k, ey + 0.010f * k, ey + 0.022f * k, 0.003f * k);
    quad("browLeft", kDark, -0.062f * k, -0.016f * k, 0.045f * k, 0.055f * k, 0.004f * k);
    quad("browRight", kDark, 0.016f * k, 0.062f * k, 0.045f * k, 0.055f * k, 0.004f * k);
    // Lips and shut lids stand well out: the head curves forward under them.
    quad("lipUpper", kLips, -0.028f * k, 0.028f * k, -0.050f * k, -0.040f * k, 0.010f * k);
    quad("lipLower", kLips, -0.026f * k, 0.026f * k, -0.064f * k, -0.053f * k, 0.010f * k);
    quad("nose", kSkin, -0.010f * k, 0.010f * k, -0.025f * k, 0.005f * k, 0.012f * k);
    quad("cheekLeft", kSkin, -0.065f * k, -0.040f * k, -0.035f * k, -0.010f * k, 0.001f * k);
    quad("cheekRight", kSkin, 0.040f * k, 0.065f * k, -0.035f * k, -0.010f * k, 0.001f * k);
    // Taken once all quads exist: a blend shape holds one delta for each vertex, so quads must not
    // be added after this.
    const size_t n = m.positions.size();
    auto feature = [&](const char* name) -> const Feature& {
        for (const Feature& f : features)
            if (std::string_view(f.name) == name) return f;
        // An unknown name falls back to the first feature, eyeLeft.
        return features.front();
    };
    // Appends a blend shape that moves one feature by `move`, given for k = 1, and leaves the
    // other vertices at zero. Its index is simply the order of the calls, so reordering them
    // changes what the face animation drives.
    auto shape = [&](std::string name, const char* feat, Vec3 move, bool lowerEdgeOnly) {
        BlendShape b;
        b.name = std::move(name);
        b.deltaPositions.assign(n, Vec3(0));
        const Feature& f = feature(feat);
        for (uint32_t i = 0; i < f.count; ++i) {
            // Corners 0 and 1 are a quad's lower edge.
            if (lowerEdgeOnly && i >= 2) continue;
            b.deltaPositions[f.first + i] = move * k;
        }
        m.blendShapes.push_back(std::move(b));
    };
    // The indices the face animation binds: 0, 1 lids, 2, 3 brows, 48, 49 lips.
    shape("eyelidLeftClosed", "lidLeft", Vec3(0, -0.026f, 0.008f), true);
    shape("eyelidRightClosed", "lidRight", Vec3(0, -0.026f, 0.008f), true);
    shape("browLeftUp", "browLeft", Vec3(0, 0.014f, 0), false);
    shape("browRightUp", "browRight", Vec3(0, 0.014f, 0), false);
    const char* feats[] = {"browLeft", "browRight", "lidLeft", "lidRight", "eyeLeft", "eyeRight", "cheekLeft",
                           "cheekRight", "nose", "lipUpper", "lipLower"};
    const std::pair<const char*, Vec3> dirs[] = {{"Down", Vec3(0, -0.008f, 0)},
                                                 {"In", Vec3(0, 0, -0.004f)},
                                                 {"Out", Vec3(0, 0, 0.006f)},
                                                 {"Wide", Vec3(0.006f, 0, 0)}};
    // Fills the indices between the brows and the lips: 4 shapes so far plus 11 features times 4
    // directions makes 48. Taking out a feature or direction would shift the lip shapes down,
    // while extra ones are cut off by the size test.
    for (const char* f : feats)
        for (const auto& [dir, move] : dirs) {
            if (m.blendShapes.size() == static_cast<size_t>(face::kLipUpperOpen)) break;
            shape(std::string(f) + dir, f, move, false);
        }
    shape("lipUpperOpen", "lipUpper", Vec3(0, 0.008f, 0), false);
    shape("lipLowerOpen", "lipLower", Vec3(0, -0.014f, 0), false);
    shape("jawOpen", "lipLower", Vec3(0, -0.02f, -0.004f), false);
    shape("smile", "cheekLeft", Vec3(0, 0.006f, 0.002f), false);
    auto out = std::make_shared<Mesh>(std::move(m));
    out->name = "humanoid face";
    for (int s = 0; s < 3; ++s) {
        out->subMeshes.push_back(
            SubMesh{static_cast<uint32_t>(out->indices.size()), static_cast<uint32_t>(idx[s].size())});
        out->indices.insert(out->indices.end(), idx[s].begin(), idx[s].end());
    }
    out->RecalculateBounds();
    return out;
}

// Creates or updates the rig under `root` and returns the hips object. Existing bones are found by
// name, and their local position and rotation are reset to the rest pose.
SceneObject& HumanoidBuilder::Build(SceneObject& root, const HumanoidShape& shape) {
    std::array<Transform*, kHumanBoneCount> bones{};
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const HumanBone b = static_cast<HumanBone>(i);
        const std::string name(HumanBoneObjectName(b));
        const HumanBone parent = HumanBoneParent(b);
        // The parent is already in `bones`, since the enum lists parents before children; the hips
        // hang from the root itself.
        Transform* parentT = parent == B::LastBone ? &root.transform() : bones[Bi(parent)];
        Transform* t = root.transform().FindDeep(name);
        if (!t) t = &root.scene().CreateObject(name, parentT).transform();
        if (t->parent() != parentT) t->SetParent(parentT, false);
        Vec3 parentPos = parent == B::LastBone ? Vec3(0) : BonePosition(parent, shape);
        // With no rotation in the rest pose, the local position is just the difference of the two:
        // at s = 1 and legLength 1 a knee lies 0.50 - 0.92 = -0.42 below the hip joint.
        t->SetLocalPosition(BonePosition(b, shape) - parentPos);
        t->SetLocalRotation(math::Identity());
        bones[i] = t;
    }
    auto& assets = root.world().RunState<HumanoidAssets>().For(shape);
    if (shape.bodyMesh) {
        SceneObject& body = ChildNamed(root, "body");
        // Body vertices are in the root's space, so the object must sit on the root without
        // offset, rotation or scale.
        body.transform().SetLocalPosition(Vec3(0));
        body.transform().SetLocalRotation(math::Identity());
        body.transform().SetLocalScale(Vec3(1));
        auto* skin = body.GetComponent<SkinnedMeshRenderer>();
        if (!skin) skin = &body.AddComponent<SkinnedMeshRenderer>();
        skin->SetSharedMesh(assets.body);
        // Refilled in enum order, which the vertices' bone indices and the bind poses both expect.
        skin->bones.clear();
        for (Transform* t : bones) skin->bones.emplace_back(t);
        skin->rootBone = bones[Bi(B::Hips)];
        skin->SetSharedMaterials(assets.bodyMaterials);
    }
    if (shape.face) {
        // The face mesh has no bone weights; being a child of the head bone is what makes it
        // follow the head.
        SceneObject& faceObject = ChildNamed(bones[Bi(B::Head)]->sceneObject(), "face");
        faceObject.transform().SetLocalPosition(FaceOffset(shape));
        faceObject.transform().SetLocalRotation(math::Identity());
        auto* skin = faceObject.GetComponent<SkinnedMeshRenderer>();
        if (!skin) skin = &faceObject.AddComponent<SkinnedMeshRenderer>();
        skin->SetSharedMesh(assets.face);
        skin->SetSharedMaterials(assets.faceMaterials);
    }
    // An animator that already looked for its bones finds them now.
    if (auto* a = root.GetComponent<Animator>()) a->Rebind();
    return bones[0]->sceneObject();
}

}  // namespace engine
