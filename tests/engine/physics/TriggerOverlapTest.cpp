// The direct gap between trigger shapes must agree with plain geometry:
// touching, overlapping and apart, turned or not.

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/physics/detail/TriggerOverlap.h"

using namespace engine;
using namespace engine::physics_detail;

namespace {

// No rotation is set, since a sphere is the same however it is turned.
WorldShape Sphere(Vec3 at, float r) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.pos = at;
    s.radius = r;
    return s;
}

/// A capsule along the y axis turned by `turn`, core half length `half`.
WorldShape Capsule(Vec3 at, float r, float half, Quat turn = Quat(1, 0, 0, 0)) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.pos = at;
    s.radius = r;
    // The round ends are not included: the capsule reaches half + r from its centre along its
    // axis.
    s.halfSegment = half;
    s.axis = 1;
    s.rot = glm::mat3_cast(turn);
    return s;
}

// `half` holds half extents, so {1, 0.5, 1} is a box of 2 x 1 x 2.
WorldShape Box(Vec3 at, Vec3 half, Quat turn = Quat(1, 0, 0, 0)) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.pos = at;
    s.half = half;
    s.rot = glm::mat3_cast(turn);
    return s;
}

}  // namespace

// A gap is positive apart, zero when touching and negative when overlapping. Crossing capsules,
// for example, have cores 0.15 apart and radii adding up to 0.2, giving -0.05. For a capsule
// inside a box the core's distance counts as 0, so the gap is just minus the radius, not the way
// out. Overlapping boxes give the shallowest overlap: 0.1 along x against 0.7 along y yields -0.1.
TEST(TriggerOverlap, GapsBetweenPrimitiveShapes) {
    const Quat flat = math::AngleAxis(90, math::kForward);     // y axis turned onto x
    const Quat diagonal = math::AngleAxis(45, math::kUp);
    struct Case {
        const char* what;
        WorldShape a, b;
        float gap;
        // The turned box is allowed a looser match than the other rows.
        float tolerance;
    } cases[] = {
        {"spheres apart", Sphere({0, 0, 0}, 0.5f), Sphere({2, 0, 0}, 0.5f), 1.0f, 1e-5f},
        {"spheres overlapping", Sphere({0, 0, 0}, 0.5f), Sphere({0.8f, 0, 0}, 0.5f), -0.2f, 1e-5f},
        {"capsules side by side", Capsule({0, 0, 0}, 0.1f, 0.5f), Capsule({0.5f, 0.2f, 0}, 0.1f, 0.5f), 0.3f, 1e-5f},
        {"capsule over the end of another", Capsule({0, 0, 0}, 0.1f, 0.5f), Capsule({0, 1.4f, 0}, 0.1f, 0.3f),
         0.4f, 1e-5f},
        {"crossing capsules", Capsule({0, 0, 0}, 0.1f, 0.5f), Capsule({0, 0, 0.15f}, 0.1f, 0.5f, flat), -0.05f, 1e-5f},
        {"sphere at a capsule's side", Capsule({0, 0, 0}, 0.2f, 0.5f), Sphere({0, 0.3f, 1}, 0.3f), 0.5f, 1e-5f},
        {"sphere above a box", Box({0, 0, 0}, {1, 0.5f, 1}), Sphere({0.5f, 1, 0}, 0.25f), 0.25f, 1e-5f},
        {"sphere off a box's corner", Box({0, 0, 0}, {1, 1, 1}), Sphere({2, 2, 1}, 0.5f), std::sqrt(2.0f) - 0.5f,
         1e-5f},
        {"capsule lying across a box", Box({0, 0, 0}, {1, 0.5f, 1}), Capsule({0, 0.6f, 0}, 0.1f, 2, flat), 0.0f,
         1e-5f},
        {"capsule inside a box", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 0, 0}, 0.1f, 0.2f), -0.1f, 1e-5f},
        {"boxes apart", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.5f, 0, 0}, {0.5f, 0.5f, 0.5f}), 0.5f, 1e-5f},
        {"boxes overlapping", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({0.9f, 0.3f, 0}, {0.5f, 0.5f, 0.5f}), -0.1f,
         1e-5f},
        // A turned box's corner points at the other: sqrt(2) * 0.5 reaches out.
        {"turned box's corner", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.3f, 0, 0}, {0.5f, 0.5f, 0.5f}, diagonal),
         0.8f - std::sqrt(2.0f) * 0.5f, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects 99, so a gap that was never written cannot pass by accident.
        float gap = 99;
        ASSERT_TRUE(ShapeGap(c.a, c.b, gap));
        EXPECT_NEAR(gap, c.gap, c.tolerance);
        float back = 99;
        ASSERT_TRUE(ShapeGap(c.b, c.a, back));
        // Swapping the shapes must not change the gap, whichever kind comes first.
        EXPECT_NEAR(back, gap, 1e-5f);
    }
}

TEST(TriggerOverlap, MeshesAreLeftToTheContactSearch) {
    WorldShape mesh;
    mesh.kind = ShapeKind::Mesh;
    float gap = 0;
    // False means that no gap was worked out, so a caller has to check the result before using
    // `gap`. The mesh is tried on both sides, once against a sphere and once against a box.
    EXPECT_FALSE(ShapeGap(mesh, Sphere({0, 0, 0}, 1), gap));
    EXPECT_FALSE(ShapeGap(Box({0, 0, 0}, {1, 1, 1}), mesh, gap));
}
