/*
 * These tests build a small world for each case, step it with Frames and then read transforms,
 * velocities and ray hits to pin down how rigid bodies behave. A frame advances physics by 0.02 s,
 * so 50 frames are one second. Setup comes before the first step, because steps carry transforms
 * into bodies and simulated motion back out. Expected values are worked out from mass, time step
 * and gravity, with tolerances wide enough for stepwise integration.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

TEST(PhysicsBodies, CapsuleFallsOntoBoxAndRests) {
    testing_support::TestWorld w;
    Floor(*w);
    SceneObject& player = w->CreateObject("Player");
    player.transform().SetPosition(Vec3(0, 3, 0));
    auto& rb = player.AddComponent<RigidBody>();
    // The centre sits 1 m above the pivot and half the height is 1 m, so the lowest point is at
    // local y = 0 and a resting player has y near 0.
    Capsule(player, 0.5f, 2.0f, Vec3(0, 1, 0));  // bottom at the pivot
    w.Frames(150);
    EXPECT_NEAR(player.transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(player.transform().position().x, 0.0f, 0.01f);
    EXPECT_LT(rb.speed(), 0.05f);
}

TEST(PhysicsBodies, KinematicBodyFollowsItsTransform) {
    testing_support::TestWorld w;
    // Centre at y = 1 and 0.2 m thick, so the top face lies at y = 1.1, which the ray below must
    // hit.
    SceneObject& platform = Box(*w, "Platform", Vec3(0, 1, 0), Vec3(2, 0.2f, 2));
    auto& rb = platform.AddComponent<RigidBody>();
    rb.SetIsKinematic(true);
    w.Frames(10);
    EXPECT_NEAR(platform.transform().position().y, 1.0f, 1e-5f);  // gravity does not move it
    platform.transform().SetPosition(Vec3(5, 1, 0));
    w.Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 3, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Platform");
    EXPECT_NEAR(hit.point.y, 1.1f, 1e-4f);
    EXPECT_EQ(hit.body.get(), &rb);
    // From y = 3 a 5 m ray ends at y = -2, well past the platform's old height, so a miss shows
    // that no collider stayed behind.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 3, 0), Vec3(0, -1, 0), 5.0f));
    // Bullet reports the follow as the kinematic body's velocity (5 m in one step).
    EXPECT_NEAR(rb.velocity().x, 5.0f / 0.02f, 1.0f);
}

TEST(PhysicsBodies, ForceModesChangeVelocityByMass) {
    // Impulse and VelocityChange show in the velocity at once, while Force and Acceleration need a
    // step to act over. The impulse 4 / 2 kg gives 2 m/s, and the force 10 / 2 * 0.02 gives 0.1
    // m/s; the other two modes ignore mass.
    struct Case {
        ForceMode mode;
        Vec3 amount;
        bool step;
        Vec3 expected;
    };
    const float m = 2.0f, dt = 0.02f;
    const Case cases[] = {
        {ForceMode::Impulse, Vec3(4, 0, 0), false, Vec3(2, 0, 0)},
        {ForceMode::VelocityChange, Vec3(0, 3, 0), false, Vec3(0, 3, 0)},
        {ForceMode::Force, Vec3(10, 0, 0), true, Vec3(10 / m * dt, 0, 0)},
        {ForceMode::Acceleration, Vec3(0, 0, 50), true, Vec3(0, 0, 50 * dt)},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps velocity from one mode out of the next.
        testing_support::TestWorld w;
        SceneObject& o = w->CreateObject("Body");
        auto& rb = o.AddComponent<RigidBody>();
        rb.SetMass(m);
        rb.SetUseGravity(false);
        o.AddComponent<SphereCollider>();
        rb.AddForce(c.amount, c.mode);
        if (c.step) w.Frames(1);
        EXPECT_NEAR(glm::length(rb.velocity() - c.expected), 0.0f, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(PhysicsBodies, ImpulseAtPointMovesByMassAndSpins) {
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("Crate");
    auto& rb = o.AddComponent<RigidBody>();
    rb.SetMass(4);
    rb.SetUseGravity(false);
    o.AddComponent<BoxCollider>();
    // A push on the +z edge, sideways: the body moves by impulse / mass and turns.
    rb.AddForceAtPosition(Vec3(8, 0, 0), rb.worldCenterOfMass() + Vec3(0, 0, 0.5f), ForceMode::Impulse);
    EXPECT_NEAR(glm::length(rb.velocity() - Vec3(2, 0, 0)), 0.0f, 1e-4f);
    // The offset (0, 0, 0.5) crossed with the impulse (8, 0, 0) is (0, 4, 0), so the turn is about
    // y alone and x must stay at zero.
    EXPECT_GT(std::abs(rb.angularVelocity().y), 1.0f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-4f);
}

TEST(PhysicsBodies, KinematicBodiesIgnoreForcesAndVelocity) {
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("Limb");
    auto& rb = o.AddComponent<RigidBody>();
    // Kinematic is set before the force and the velocity, so both calls meet a body that only its
    // transform may move.
    rb.SetIsKinematic(true);
    o.AddComponent<SphereCollider>();
    rb.AddForce(Vec3(100, 0, 0), ForceMode::Impulse);
    rb.SetVelocity(Vec3(1, 0, 0));
    w.Frames(5);
    EXPECT_NEAR(glm::length(o.transform().position()), 0.0f, 1e-6f);
}

TEST(PhysicsBodies, GravityAndFrozenRotation) {
    testing_support::TestWorld w;
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    SceneObject& a = w->CreateObject("Falls");
    a.AddComponent<RigidBody>();
    a.AddComponent<SphereCollider>();
    SceneObject& b = w->CreateObject("Floats");
    b.transform().SetPosition(Vec3(10, 0, 0));
    auto& rb = b.AddComponent<RigidBody>();
    rb.SetUseGravity(false);
    rb.SetFreezeRotation(true);
    b.AddComponent<SphereCollider>();
    // A strong twist on a body with frozen rotation: without the freeze it would spin visibly
    // within the second.
    rb.AddTorque(Vec3(0, 50, 0), ForceMode::Impulse);
    w.Frames(50);  // one second
    // The exact fall is 4.905 m. Updating velocity before position over 50 steps gives about 5.0
    // m, which the 0.15 tolerance allows for.
    EXPECT_NEAR(a.transform().position().y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-6f);
    EXPECT_NEAR(math::Angle(b.transform().rotation(), math::Identity()), 0.0f, 1e-3f);
}

TEST(PhysicsBodies, ChildCollidersMoveWithTheBodyAbove) {
    testing_support::TestWorld w;
    SceneObject& root = w->CreateObject("Root");
    root.transform().SetPosition(Vec3(0, 5, 0));
    auto& rb = root.AddComponent<RigidBody>();
    rb.SetFreezeRotation(true);
    // The position is in world space although the arm is a child of the root. The arm has no body
    // of its own, so its collider attaches to the root's.
    SceneObject& arm = Box(*w, "Arm", Vec3(2, 5, 0), Vec3(1), &root);
    auto& armCollider = *arm.GetComponent<BoxCollider>();
    EXPECT_EQ(armCollider.attachedRigidBody(), &rb);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(2, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider.get(), &armCollider);
    EXPECT_EQ(hit.body.get(), &rb);
    // Half a second of falling is about 1.25 m, taking the arm from y = 5 to below 4. The frozen
    // rotation keeps its x at 2.
    w.Frames(25);
    EXPECT_LT(arm.transform().position().y, 4.0f);
    EXPECT_NEAR(arm.transform().position().x, 2.0f, 1e-3f);
    // Without its body the collider is static again.
    rb.SetEnabled(false);
    EXPECT_EQ(armCollider.attachedRigidBody(), nullptr);
    // Taken after the body is disabled, so the ten frames that follow must add no movement at all.
    float y = arm.transform().position().y;
    w.Frames(10);
    EXPECT_NEAR(arm.transform().position().y, y, 1e-5f);
}

TEST(PhysicsBodies, MovingTheTransformTeleportsAndKeepsVelocity) {
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("Ball");
    auto& rb = o.AddComponent<RigidBody>();
    rb.SetUseGravity(false);
    o.AddComponent<SphereCollider>();
    rb.SetVelocity(Vec3(1, 0, 0));
    w.Frames(1);
    // This also puts x back to 0, so the 0.02 checked below is just the one step after the
    // teleport at 1 m/s.
    o.transform().SetPosition(Vec3(0, 10, 0));
    w.Frames(1);
    EXPECT_NEAR(o.transform().position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(o.transform().position().x, 0.02f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
}

TEST(CapsuleShapeOfCollider, ReportsItsWorldCapsuleScaledAndTurned) {
    testing_support::TestWorld w;
    engine::SceneObject& o = w->CreateObject("Limb");
    o.transform().SetPosition({1, 2, 3});
    o.transform().SetRotation(engine::math::Euler(0, 0, 90));  // local y turns to world -x
    o.transform().SetLocalScale({2, 1, 2});
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    // The x and z scale of 2 doubles the radius to 0.5, while the y scale of 1 leaves the height
    // at 2.
    capsule.SetRadius(0.25f);
    capsule.SetHeight(2.0f);
    engine::Vec3 a, b;
    float r = 0;
    ASSERT_TRUE(static_cast<const engine::CapsuleShape&>(capsule).WorldCapsule(a, b, r));
    EXPECT_NEAR(r, 0.5f, 1e-5f);
    EXPECT_NEAR(glm::length(a - b), 1.0f, 1e-4f);  // 2 m tip to tip, minus two radii
    // The whole length of the segment lies along x, since the rotation laid the capsule's y axis
    // on its side.
    EXPECT_NEAR(std::abs(a.x - b.x), 1.0f, 1e-4f);
    EXPECT_NEAR((a.y + b.y) * 0.5f, 2.0f, 1e-4f);
    capsule.SetEnabled(false);
    // A disabled collider reports no capsule, so callers must check the result before using the
    // ends and radius.
    EXPECT_FALSE(static_cast<const engine::CapsuleShape&>(capsule).WorldCapsule(a, b, r));
}
