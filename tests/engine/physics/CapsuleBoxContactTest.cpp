// Capsules against boxes: the nearest-point search itself, and bodies that
// stand, lie, slide into walls and climb out of boxes through it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/CapsuleBoxCollision.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using engine::physics_detail::SegmentBoxNearest;

// The box is centred on the origin and given by its half extents, so it spans -1 to 1 on each
// axis. The search takes the segment as a start and an unnormalised direction; t is the fraction
// along it, from 0 at a to 1 at b.
TEST(CapsuleBoxContact, NearestPointOfASegmentToABox) {
    struct Case {
        const char* what;
        btVector3 a, b;
        float t;      // expected parameter (< 0: any)
        float dist2;  // expected squared distance
    };
    const btVector3 half(1, 1, 1);
    // The diagonal case has its midpoint at (2, 2, 1), nearest to the corner (1, 1, 1): 1 + 1 = 2
    // at t = 0.5. The segment through the box runs from x = -3 to 3 and enters at x = -1, so t = 2
    // / 6 and the distance is zero.
    const Case cases[] = {
        {"above a face, parallel", {-0.5f, 2, 0}, {0.5f, 2, 0}, -1, 1},
        {"end pointing at a face", {0, 1.5f, 0}, {0, 3, 0}, 0, 0.25f},
        {"far end nearest", {0, 3, 0}, {0, 1.5f, 0}, 1, 0.25f},
        {"passing an edge", {2, 2, -3}, {2, 2, 3}, -1, 2},
        {"diagonal past a corner", {3, 1, 1}, {1, 3, 1}, 0.5f, 2},
        {"through the box", {-3, 0, 0}, {3, 0, 0}, 1.0f / 3, 0},
        {"ending inside", {0, 0, 0}, {0, 5, 0}, 0, 0},
        {"a point", {2, 0, 0}, {2, 0, 0}, 0, 1},
        {"slanting toward a face", {2, -1, 0}, {3, 1, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        // Starts out of range, so a search that left t unset would fail wherever a parameter is
        // expected.
        float t = -1;
        float d2 = SegmentBoxNearest(c.a, c.b - c.a, half, t);
        EXPECT_NEAR(d2, c.dist2, 1e-5f) << c.what;
        // Where a stretch of the segment is equally near, as when parallel to a face or an edge,
        // more than one t is right and only the distance is checked.
        if (c.t >= 0) {
            EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
        }
    }
}

/// Remembers the first collision its object gets.
class CollisionLog : public engine::Behaviour {
public:
    // Gains an entry for each enter event, so a size of 1 also shows that contact was not lost and
    // made again.
    std::vector<engine::Collision> hits;
    void OnCollisionEnter(const engine::Collision& c) override { hits.push_back(c); }
};

// Gives each test its own world and the same capsule, 1.8 m tall with radius 0.3. Its pivot is its
// centre, so it rests at 0.9 above a surface when standing and at 0.3 when lying.
class CapsuleOnBoxes : public ::testing::Test {
protected:
    testing_support::TestWorld tw;

    engine::SceneObject& Box(const Vec3& center, const Vec3& size, const engine::Quat& rotation = {1, 0, 0, 0}) {
        engine::SceneObject& o = tw->CreateObject("Box");
        o.transform().SetPositionAndRotation(center, rotation);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    engine::RigidBody& Capsule(const Vec3& center, const engine::Quat& rotation = {1, 0, 0, 0}) {
        engine::SceneObject& o = tw->CreateObject("Capsule");
        o.transform().SetPositionAndRotation(center, rotation);
        auto& c = o.AddComponent<engine::CapsuleCollider>();
        c.SetRadius(0.3f);
        c.SetHeight(1.8f);
        auto& body = o.AddComponent<engine::RigidBody>();
        body.SetMass(70);
        return body;
    }
    // Centred half a metre down and 1 m thick, which puts the top face at y = 0.
    void Floor() { Box({0, -0.5f, 0}, {20, 1, 20}); }
};

TEST_F(CapsuleOnBoxes, StandingCapsuleLandsAndRestsOnItsEnd) {
    Floor();
    auto& body = Capsule({0, 1.2f, 0});
    // A capsule balanced on its round end would tip over, so the upright tests freeze rotation.
    body.SetFreezeRotation(true);
    auto& log = body.sceneObject().AddComponent<CollisionLog>();
    tw.Frames(100);
    EXPECT_NEAR(body.transform().position().y, 0.9f, 0.02f);
    EXPECT_LT(body.speed(), 0.01f);
    ASSERT_EQ(log.hits.size(), 1u);
    ASSERT_GE(log.hits[0].contactCount, 1);
    const Vec3 n = log.hits[0].contacts[0].normal;
    EXPECT_NEAR(n.y, 1.0f, 1e-3f) << "the floor pushes the capsule up";
    EXPECT_NEAR(log.hits[0].contacts[0].point.y, 0.0f, 0.02f);
}

TEST_F(CapsuleOnBoxes, LyingCapsuleRestsOnItsSideWithoutRolling) {
    Floor();
    // Turning 90 degrees about z lays the capsule along x, 5 cm above its resting height. Rotation
    // stays free here, so any roll or tilt from uneven contacts would show.
    auto& body = Capsule({0, 0.35f, 0}, engine::math::AngleAxis(90, {0, 0, 1}));
    tw.Frames(150);
    const Vec3 p = body.transform().position();
    EXPECT_NEAR(p.y, 0.3f, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 0.02f);
    EXPECT_NEAR(p.z, 0.0f, 0.02f);
    EXPECT_LT(glm::length(body.angularVelocity()), 1.0f) << "degrees per second";
    EXPECT_NEAR(std::abs(body.transform().up().x), 1.0f, 0.01f) << "still lying along x";
}

TEST_F(CapsuleOnBoxes, SlidingCapsuleStopsAtAWall) {
    Floor();
    Box({3, 1, 0}, {1, 2, 4});  // its face toward the capsule at x = 2.5
    auto& body = Capsule({0, 0.9f, 0});
    body.SetFreezeRotation(true);
    for (int i = 0; i < 150; ++i) {
        Vec3 v = body.velocity();
        // Renewed before each step to keep pressing at 3 m/s, with the vertical speed left to
        // gravity and the floor. Unblocked, 150 steps of 0.06 m would carry it 9 m.
        body.SetVelocity({3, v.y, 0});
        tw.Frames(1);
    }
    const Vec3 p = body.transform().position();
    // The centre should stop one radius short of the wall face, at 2.5 - 0.3 = 2.2.
    EXPECT_LT(p.x, 2.5f - 0.3f + 0.02f);
    EXPECT_GT(p.x, 2.5f - 0.3f - 0.05f) << "it reached the wall";
    EXPECT_NEAR(p.y, 0.9f, 0.03f);
}

TEST_F(CapsuleOnBoxes, CapsuleStandsOnATurnedBox) {
    Floor();
    Box({0, 0.5f, 0}, {2, 1, 2}, engine::math::AngleAxis(45, {0, 1, 0}));
    // Off centre but well inside the turned top face, so the support is the face at y = 1 and not
    // an edge.
    auto& body = Capsule({0.2f, 2.0f, 0.1f});
    body.SetFreezeRotation(true);
    tw.Frames(100);
    EXPECT_NEAR(body.transform().position().y, 1.0f + 0.9f, 0.02f);
}

TEST_F(CapsuleOnBoxes, CapsuleStartedInsideABoxIsPushedOut) {
    Floor();
    Box({0, 0.5f, 0}, {1, 1, 1});
    // The capsule spans y from -0.5 to 1.3, so it starts deep in both the box and the floor.
    // Either way out is accepted: on top at 1.9, or beside at 0.8 from the centre, each with 5 cm
    // of slack.
    auto& body = Capsule({0.1f, 0.4f, 0});
    body.SetFreezeRotation(true);
    tw.Frames(200);
    const Vec3 p = body.transform().position();
    const bool onTop = p.y > 1.0f + 0.9f - 0.05f;
    const bool beside = std::abs(p.x) > 0.5f + 0.3f - 0.05f || std::abs(p.z) > 0.5f + 0.3f - 0.05f;
    EXPECT_TRUE(onTop || beside) << "at " << p.x << ", " << p.y << ", " << p.z;
}

}  // namespace
