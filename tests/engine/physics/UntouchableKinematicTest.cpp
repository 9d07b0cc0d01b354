// Kinematic bodies that nothing can touch (animated hit zones on a layer
// that meets nothing that moves) are kept out of the simulation and only
// queries see them. They must still behave like any kinematic body: found by
// every query where their transforms are, moving what can touch them as soon
// as something can, and reporting the velocity of their motion.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CharacterJoint.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr int kZoneLayer = 4;
constexpr uint32_t kZoneOnly = 1u << kZoneLayer;
constexpr uint32_t kAllButZones = layers::kDefaultRaycast & ~kZoneOnly;

/// A kinematic sphere of radius 0.25 m on the zone layer, which meets nothing.
SceneObject& Zone(World& w, const Vec3& at) {
    SceneObject& o = w.CreateObject("Zone");
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>().SetRadius(0.25f);
    o.SetLayer(kZoneLayer);
    o.AddComponent<RigidBody>().SetIsKinematic(true);
    return o;
}

}  // namespace

TEST(UntouchableKinematic, EveryQueryFindsItWhereItsTransformIsNow) {
    testing_support::TestWorld w;
    Floor(*w);
    w->System<PhysicsWorld>().IgnoreLayerCollision(kZoneLayer, 0);
    SceneObject& zone = Zone(*w, Vec3(0, 1, 0));
    w.Frames(3);
    zone.transform().SetPosition(Vec3(3, 1, 0));  // no step between the move and the queries

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit, 10.0f, kZoneOnly));
    EXPECT_EQ(&hit.collider->sceneObject(), &zone);
    EXPECT_NEAR(hit.point.y, 1.25f, 1e-4f);
    EXPECT_EQ(hit.body.get(), zone.GetComponent<RigidBody>());
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly));  // not where it was
    // Left out by the mask, the ray goes on to the floor.
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit, 10.0f, kAllButZones));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Floor");

    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::RaycastAll(Vec3(3, 5, 0), Vec3(0, -1, 0), hits, 10.0f), 2);
    EXPECT_EQ(&hits[0].collider->sceneObject(), &zone);
    EXPECT_EQ(hits[1].collider->sceneObject().name(), "Floor");
    std::vector<Collider*> found;
    ASSERT_EQ(Physics::OverlapSphere(Vec3(3.4f, 1, 0), 0.2f, found, kZoneOnly), 1);
    EXPECT_EQ(&found[0]->sceneObject(), &zone);
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 1, 0), 0.2f, Vec3(1, 0, 0), hit, 10.0f, kZoneOnly));
    EXPECT_NEAR(hit.distance, 3 - 0.25f - 0.2f, 1e-3f);
    EXPECT_EQ(Physics::SphereCastAll(Vec3(0, 1, 0), 0.2f, Vec3(1, 0, 0), hits, 10.0f, kZoneOnly), 1);

    // Steps and queries that cannot see it in between change nothing.
    zone.transform().SetPosition(Vec3(-3, 1, 0));
    w.Frames(2);
    EXPECT_TRUE(Physics::Raycast(Vec3(-3, 5, 0), Vec3(0, -1, 0), hit, 10.0f, kAllButZones));
    zone.transform().SetPosition(Vec3(-4, 1, 0));
    w.Frames(1);
    EXPECT_FALSE(Physics::Raycast(Vec3(-3, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly));
    ASSERT_TRUE(Physics::Raycast(Vec3(-4, 5, 0), Vec3(0, -1, 0), hit, 10.0f, kZoneOnly));
    EXPECT_EQ(&hit.collider->sceneObject(), &zone);
    zone.transform().SetPosition(Vec3(-5, 1, 0));
    w.Frames(1);
    EXPECT_TRUE(math::Equal(zone.GetComponent<RigidBody>()->worldCenterOfMass(), Vec3(-5, 1, 0)));
}

TEST(UntouchableKinematic, ARowOfWalkingZonesIsFoundNearestFirstFromEitherEnd) {
    // Zones walking on (their boxes reach ahead of them), turning back
    // (ahead is now behind) and one jumping far: each step a ray from either
    // end of the row meets the first zone on its side where it is now, and
    // one that gathers every hit still finds them all, past the first.
    testing_support::TestWorld w;
    constexpr int kZones = 30;
    std::vector<SceneObject*> row;
    for (int i = 0; i < kZones; ++i) row.push_back(&Zone(*w, Vec3(0.6f * i, 1, 0)));
    w.Frames(1);
    float shift = 0;
    std::vector<RaycastHit> hits;
    for (int step = 0; step < 90; ++step) {
        SCOPED_TRACE(step);
        shift += step < 45 ? 0.04f : -0.04f;
        for (int i = 0; i < kZones; ++i) row[i]->transform().SetPosition(Vec3(0.6f * i + shift, 1, 0));
        if (step == 60) row[0]->transform().SetPosition(Vec3(-10, 1, 0));
        const float first = step == 60 ? -10.0f : shift;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(-20, 1, 0), Vec3(1, 0, 0), hit, 100.0f, kZoneOnly));
        EXPECT_EQ(&hit.collider->sceneObject(), row[0]);
        EXPECT_NEAR(hit.point.x, first - 0.25f, 1e-3f);
        ASSERT_TRUE(Physics::Raycast(Vec3(40, 1, 0), Vec3(-1, 0, 0), hit, 100.0f, kZoneOnly));
        EXPECT_EQ(&hit.collider->sceneObject(), row.back());
        EXPECT_NEAR(hit.point.x, 0.6f * (kZones - 1) + shift + 0.25f, 1e-3f);
        ASSERT_EQ(Physics::RaycastAll(Vec3(-20, 1, 0), Vec3(1, 0, 0), hits, 100.0f, kZoneOnly), kZones);
        for (int i = 1; i < kZones; ++i) EXPECT_EQ(&hits[i].collider->sceneObject(), row[i]);
        w.Frames(1);
    }
}

TEST(UntouchableKinematic, ItsNewLayerDecidesWhichQueriesSeeIt) {
    testing_support::TestWorld w;
    SceneObject& zone = Zone(*w, Vec3(0, 1, 0));
    w.Frames(1);
    zone.transform().SetPosition(Vec3(2, 1, 0));
    w.Frames(1);  // the move waits for a query of the zone's layer
    zone.SetLayer(6);
    EXPECT_FALSE(Physics::Raycast(Vec3(2, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly));
    EXPECT_TRUE(Physics::Raycast(Vec3(2, 5, 0), Vec3(0, -1, 0), 10.0f, 1u << 6));
}

TEST(UntouchableKinematic, AMoveAndALayerChangeWaitingTogetherAreSeenByTheNewLayerFirst) {
    // Whichever query comes first after both, the zone is on its new layer
    // where its transform is, and no longer on its old one.
    for (const bool newLayerFirst : {true, false}) {
        SCOPED_TRACE(newLayerFirst ? "new layer asked first" : "old layer asked first");
        testing_support::TestWorld w;
        Floor(*w);
        SceneObject& zone = Zone(*w, Vec3(0, 1, 0));
        w.Frames(2);
        zone.transform().SetPosition(Vec3(2, 1, 0));
        zone.SetLayer(6);
        const Vec3 above(2, 5, 0);
        if (newLayerFirst) {
            EXPECT_TRUE(Physics::Raycast(above, Vec3(0, -1, 0), 10.0f, 1u << 6));
        }
        EXPECT_FALSE(Physics::Raycast(above, Vec3(0, -1, 0), 10.0f, kZoneOnly));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(above, Vec3(0, -1, 0), hit, 10.0f, 1u << 6));
        EXPECT_EQ(&hit.collider->sceneObject(), &zone);
        EXPECT_NEAR(hit.point.y, 1.25f, 1e-4f);
    }
}

TEST(UntouchableKinematic, ItsColliderLeftWithoutItsBodyIsSeenWhereItMoves) {
    // Once its body is gone the sphere is static geometry: every query
    // copies its moves, however the body's own were kept before.
    testing_support::TestWorld w;
    SceneObject& zone = Zone(*w, Vec3(0, 1, 0));
    w.Frames(2);
    Destroy(*zone.GetComponent<RigidBody>());
    w.Frames(1);
    zone.transform().SetPosition(Vec3(3, 1, 0));
    EXPECT_TRUE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly));
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly));
}

TEST(UntouchableKinematic, ItHoldsUpABodyOnceOneCanMeetIt) {
    // Alone, the platform can touch nothing; a falling crate that can meet
    // its layer must land on it, and one whose layer it ignores falls through.
    struct Case {
        bool ignored;
        float expectedY;  // of the crate's centre
    } cases[] = {{false, 1.0f + 0.1f + 0.25f}, {true, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignored ? "layers ignored" : "layers meet");
        testing_support::TestWorld w;
        Floor(*w);
        SceneObject& platform = Box(*w, "Platform", Vec3(0, 1, 0), Vec3(2, 0.2f, 2));
        platform.SetLayer(kZoneLayer);
        platform.AddComponent<RigidBody>().SetIsKinematic(true);
        w.Frames(5);
        SceneObject& crate = Box(*w, "Crate", Vec3(0, 2, 0), Vec3(0.5f));
        crate.AddComponent<RigidBody>();
        w->System<PhysicsWorld>().IgnoreLayerCollision(kZoneLayer, 0, c.ignored);
        w.Frames(100);
        EXPECT_NEAR(crate.transform().position().y, c.expectedY, 0.03f);
    }
}

TEST(UntouchableKinematic, ItReportsTheVelocityOfItsLastStep) {
    testing_support::TestWorld w;
    SceneObject& zone = Zone(*w, Vec3(0, 1, 0));
    auto& rb = *zone.GetComponent<RigidBody>();
    w.Frames(2);
    for (int i = 1; i <= 3; ++i) {
        zone.transform().SetPosition(Vec3(0.1f * i, 1, 0));
        zone.transform().SetRotation(math::AngleAxis(9.0f * i, math::kUp));
        w.Frames(1);
    }
    EXPECT_NEAR(rb.velocity().x, 0.1f / 0.02f, 1e-2f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-3f);
    EXPECT_NEAR(rb.angularVelocity().y, 9.0f / 0.02f, 0.5f);  // degrees a second
    EXPECT_NEAR(rb.GetPointVelocity(Vec3(0.3f, 1, 1)).x, 0.1f / 0.02f + 9.0f / 0.02f * math::kDeg2Rad, 0.05f);
}

TEST(UntouchableKinematic, AJointBetweenStillBodiesHoldsOnceOneMoves) {
    // An animated skeleton: both ends kinematic, so the joint holds nothing
    // until the limb is made dynamic; then it hangs from where it was joined.
    testing_support::TestWorld w;
    Floor(*w);
    SceneObject& top = Zone(*w, Vec3(0, 3, 0));
    SceneObject& arm = Zone(*w, Vec3(0, 2.5f, 0));
    auto& joint = arm.AddComponent<CharacterJoint>();
    joint.connectedBody = top.GetComponent<RigidBody>();
    joint.anchor = Vec3(0, 0.5f, 0);
    w.Frames(5);
    arm.GetComponent<RigidBody>()->SetIsKinematic(false);
    w.Frames(100);
    EXPECT_NEAR(glm::length(arm.transform().TransformPoint(joint.anchor) - Vec3(0, 3, 0)), 0.0f, 0.05f);
    EXPECT_GT(arm.transform().position().y, 2.0f);  // it did not fall to the floor
}

TEST(UntouchableKinematic, ItsVelocityIsThatOfTheLastStepHoweverItsMovesWereCopied) {
    // Moves are copied when a query of the zone's layer asks or at the next
    // step; the velocity counts what moved between the last two steps.
    struct Case {
        const char* name;
        std::function<void(SceneObject&, testing_support::TestWorld&)> run;
        float expectedX;  // m/s
    } cases[] = {
        {"two moves in a step, a query between them",
         [](SceneObject& z, testing_support::TestWorld& w) {
             z.transform().SetPosition(Vec3(0.1f, 1, 0));
             Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly);
             z.transform().SetPosition(Vec3(0.3f, 1, 0));
             w.Frames(1);
         },
         0.3f / 0.02f},
        {"a move, then a still step",
         [](SceneObject& z, testing_support::TestWorld& w) {
             z.transform().SetPosition(Vec3(0.1f, 1, 0));
             w.Frames(2);
         },
         0.0f},
        {"a move since the last step does not count yet",
         [](SceneObject& z, testing_support::TestWorld& w) {
             z.transform().SetPosition(Vec3(0.1f, 1, 0));
             w.Frames(1);
             z.transform().SetPosition(Vec3(0.5f, 1, 0));
             Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly);
         },
         0.1f / 0.02f},
        {"moved back within a step",
         [](SceneObject& z, testing_support::TestWorld& w) {
             z.transform().SetPosition(Vec3(0.2f, 1, 0));
             Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, kZoneOnly);
             z.transform().SetPosition(Vec3(0, 1, 0));
             w.Frames(1);
         },
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld w;
        SceneObject& zone = Zone(*w, Vec3(0, 1, 0));
        w.Frames(2);
        c.run(zone, w);
        EXPECT_NEAR(zone.GetComponent<RigidBody>()->velocity().x, c.expectedX, 1e-2f);
    }
}
