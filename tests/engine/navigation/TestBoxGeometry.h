#pragma once
// A box of static geometry for navigation tests: stands in for a static
// collider, which the physics area provides in the game.

#include "engine/core/Component.h"
#include "engine/core/StaticGeometry.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace nav_test {

class TestBoxGeometry : public engine::Component, public engine::StaticGeometry {
public:
    engine::Vec3 size{1, 1, 1};
    engine::Vec3 center{0, 0, 0};
    bool isStatic = true;

    static void Describe(engine::Fields<TestBoxGeometry>& f) {
        f.Field("size", &TestBoxGeometry::size);
        f.Field("center", &TestBoxGeometry::center);
        f.Field("isStatic", &TestBoxGeometry::isStatic);
    }

    bool IsStaticGeometry() const override { return isStatic; }

    void AppendWorldTriangles(std::vector<engine::Vec3>& out) const override {
        using engine::Vec3;
        const Vec3 h = size * 0.5f;
        // Each face: outward normal and two tangent axes.
        const Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        for (const Vec3& n : normals) {
            Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            Vec3 v = glm::cross(n, u);
            Vec3 c = center + n * h;
            Vec3 du = u * h, dv = v * h;
            Vec3 q[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
            auto tri = [&](Vec3 a, Vec3 b, Vec3 d) {
                // Clockwise seen from outside: the cross of the edges points out.
                if (glm::dot(glm::cross(b - a, d - a), n) < 0) std::swap(b, d);
                out.push_back(transform().TransformPoint(a));
                out.push_back(transform().TransformPoint(b));
                out.push_back(transform().TransformPoint(d));
            };
            tri(q[0], q[1], q[2]);
            tri(q[0], q[2], q[3]);
        }
    }
};

}  // namespace nav_test
