/*
 * Builds the primitive shapes as indexed triangle meshes with normals and uvs. The round shapes
 * describe a profile as rows from bottom to top, which Revolve sweeps around the y axis; boxes and
 * planes are laid out from quads. Triangles go through AddTriangle, which settles the winding, so
 * the builders need not order corners with care. Make resolves the requested size first, then
 * either builds at that size or stretches a unit shape.
 */
#include "engine/graphics/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

/// Adds a triangle wound so that its face normal agrees with `outward`.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    // In a plane's first triangle, b - a runs along x and c - a along x and z, so the cross
    // product points down. Against an outward of up the dot product is negative, and swapping b
    // and c turns the face upwards. A triangle without area gives 0 and keeps its order.
    Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// The corners must follow each other around the edge, since the quad is split along the diagonal
// from a to c.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward) {
    AddTriangle(m, a, b, c, outward);
    AddTriangle(m, a, c, d, outward);
}

uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    m->RecalculateBounds();
    return m;
}

/// A ring strip of a surface of revolution about y: each row is (radius, y,
/// normal in the xy half plane, v).
struct Row {
    float radius, y;
    Vec2 normal;
    float v;
};

void Revolve(Mesh& m, const std::vector<Row>& rows, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Row& r : rows) {
        // The loop includes s == segments, which repeats the first position with u = 1 instead of
        // 0. Without that extra column the last segment would run the texture backwards from
        // nearly 1 to 0. Each row therefore takes segments + 1 vertices, which is the stride used
        // below.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float a = u * 2.0f * kPi;
            float cx = std::sin(a), cz = std::cos(a);
            Vec3 p(r.radius * cx, r.y, r.radius * cz);
            Vec3 n = math::Normalized(Vec3(r.normal.x * cx, r.normal.y, r.normal.x * cz));
            AddVertex(m, p, n, Vec2(u, r.v));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + static_cast<uint32_t>(i) * stride + s;
            uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
            // The sum of the four corner normals points away from the surface, which is all
            // AddTriangle needs to choose the winding.
            Vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            // Degenerate triangles at the poles are skipped.
            bool topPole = rows[i + 1].radius < 1e-6f, bottomPole = rows[i].radius < 1e-6f;
            // At a bottom pole a and b coincide, so only a, c, d has area; at a top pole c and d
            // coincide and only a, b, c does. A sphere of 24 segments and 16 rings thus has 2 * 24
            // * 16 - 2 * 24 = 720 triangles.
            if (!bottomPole) AddTriangle(m, a, b, c, out);
            if (!topPole) AddTriangle(m, a, c, d, out);
        }
    }
}

// The rim gets vertices of its own, because sharing those of the side would blend the two normals
// and round off the edge. ny is 1 for a top cap and -1 for a bottom one, and also decides the
// winding.
void AddCap(Mesh& m, float radius, float y, float ny, int segments) {
    uint32_t centre = AddVertex(m, Vec3(0, y, 0), Vec3(0, ny, 0), Vec2(0.5f, 0.5f));
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / segments * 2.0f * kPi;
        AddVertex(m, Vec3(radius * std::sin(a), y, radius * std::cos(a)), Vec3(0, ny, 0),
                  Vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    for (int s = 0; s < segments; ++s) AddTriangle(m, centre, first + s, first + s + 1, Vec3(0, ny, 0));
}

/// Stretches a mesh; normals follow the inverse scale so they stay normal.
void Scale(Mesh& m, const Vec3& s) {
    for (Vec3& p : m.positions) p *= s;
    // With a stretch of 2, 1, 1 the normal 0.707, 0.707, 0 becomes about 0.447, 0.894, 0: it leans
    // away from the stretched axis, as the flatter surface does. No part of s may be zero.
    for (Vec3& n : m.normals) n = math::Normalized(n / s);
    // Finish measured the mesh before it was stretched, so the box has to be taken again.
    m.RecalculateBounds();
}

}  // namespace

std::shared_ptr<Mesh> ProceduralMesh::Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {math::kRight, math::kUp, math::kForward};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n = axes[axis] * static_cast<float>(sign);
            // The two other axes follow in cyclic order and span the face. Each face has four
            // vertices of its own, 24 in all, so normals stay flat and every face gets the full uv
            // square.
            Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            Vec3 c = n * h;
            Vec3 du = u * h, dv = v * h;
            uint32_t a = AddVertex(*m, c - du - dv, n, Vec2(0, 0));
            uint32_t b = AddVertex(*m, c + du - dv, n, Vec2(1, 0));
            uint32_t cc = AddVertex(*m, c + du + dv, n, Vec2(1, 1));
            uint32_t d = AddVertex(*m, c - du + dv, n, Vec2(0, 1));
            AddQuad(*m, a, b, cc, d, n);
        }
    }
    return Finish(m, "box");
}

std::shared_ptr<Mesh> ProceduralMesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto m = std::make_shared<Mesh>();
    std::vector<Row> rows;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float phi = -kPi * 0.5f + v * kPi;
        float c = std::cos(phi), s = std::sin(phi);
        // The pole radius is set to exactly 0 because the cosine there comes out as a tiny
        // non-zero float, which a large radius could lift above the limit by which Revolve
        // recognises a pole.
        rows.push_back({r == 0 || r == rings ? 0.0f : radius * c, radius * s, Vec2(c, s), v});
    }
    Revolve(*m, rows, segments);
    return Finish(m, "sphere");
}

std::shared_ptr<Mesh> ProceduralMesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 2);
    // A height below two radii is raised so that half, the distance from the middle to each cap's
    // centre, cannot go negative and make the caps overlap.
    height = std::max(height, 2.0f * radius);
    const float half = height * 0.5f - radius;
    auto m = std::make_shared<Mesh>();
    std::vector<Row> rows;
    for (int r = 0; r <= capRings; ++r) {
        float phi = -kPi * 0.5f + (static_cast<float>(r) / capRings) * kPi * 0.5f;
        float c = std::cos(phi), s = std::sin(phi);
        float y = -half + radius * s;
        // v follows the height, not the row number. With height 2 and radius 0.5 the caps meet the
        // straight part at v = 0.25 and 0.75.
        rows.push_back({r == 0 ? 0.0f : radius * c, y, Vec2(c, s), (y + height * 0.5f) / height});
    }
    for (int r = 0; r <= capRings; ++r) {
        float phi = (static_cast<float>(r) / capRings) * kPi * 0.5f;
        float c = std::cos(phi), s = std::sin(phi);
        float y = half + radius * s;
        rows.push_back({r == capRings ? 0.0f : radius * c, y, Vec2(c, s), (y + height * 0.5f) / height});
    }
    Revolve(*m, rows, segments);
    return Finish(m, "capsule");
}

std::shared_ptr<Mesh> ProceduralMesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    float h = height * 0.5f;
    // Both rows have a horizontal normal, which shades the side as straight; the ends stay open
    // until the caps are added.
    Revolve(*m, {{radius, -h, Vec2(1, 0), 0}, {radius, h, Vec2(1, 0), 1}}, segments);
    AddCap(*m, radius, h, 1, segments);
    AddCap(*m, radius, -h, -1, segments);
    return Finish(m, "cylinder");
}

std::shared_ptr<Mesh> ProceduralMesh::Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    auto m = std::make_shared<Mesh>();
    const uint32_t stride = static_cast<uint32_t>(subdivisions + 1);
    for (int z = 0; z <= subdivisions; ++z) {
        for (int x = 0; x <= subdivisions; ++x) {
            float u = static_cast<float>(x) / subdivisions, v = static_cast<float>(z) / subdivisions;
            AddVertex(*m, Vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth), math::kUp, Vec2(u, v));
        }
    }
    for (int z = 0; z < subdivisions; ++z) {
        for (int x = 0; x < subdivisions; ++x) {
            uint32_t a = z * stride + x;
            AddQuad(*m, a, a + 1, a + stride + 1, a + stride, math::kUp);
        }
    }
    return Finish(m, "plane");
}

Vec3 ProceduralMesh::ResolvedSize(PrimitiveShape shape, const Vec3& size) {
    Vec3 d(1, 1, 1);
    if (shape == PrimitiveShape::Capsule || shape == PrimitiveShape::Cylinder) d = Vec3(1, 2, 1);
    if (shape == PrimitiveShape::Plane) d = Vec3(10, 0, 10);
    // Negative parts take the default as well as zero ones, so for shapes other than the plane all
    // three parts come out positive.
    return Vec3(size.x > 0 ? size.x : d.x, size.y > 0 ? size.y : d.y, size.z > 0 ? size.z : d.z);
}

std::shared_ptr<Mesh> ProceduralMesh::Make(PrimitiveShape shape, const Vec3& size) {
    Vec3 s = ResolvedSize(shape, size);
    switch (shape) {
        case PrimitiveShape::None: return nullptr;
        case PrimitiveShape::Box: return Box(s);
        case PrimitiveShape::Sphere: {
            // A radius of 0.5 gives a sphere one unit across, so scaling by s makes it exactly s
            // in size.
            auto m = Sphere(0.5f);
            Scale(*m, s);
            return m;
        }
        case PrimitiveShape::Capsule: {
            // The capsule is built at its final size, since stretching it would flatten the round
            // caps. The narrower of x and z sets the radius: size 2, 3, 1 gives radius 0.5 and
            // height 3.
            float r = std::min(s.x, s.z) * 0.5f;
            return Capsule(r, s.y);
        }
        case PrimitiveShape::Cylinder: {
            auto m = Cylinder(0.5f, 1.0f);
            Scale(*m, s);
            return m;
        }
        case PrimitiveShape::Plane: return Plane(s.x, s.z);
    }
    return nullptr;
}

}  // namespace engine
