/*
 * These tests check which behaviours hear of a contact, how often and with what data, and how
 * layers and materials change the outcome. Most attach a ContactLog to one or both sides before
 * stepping the world, then compare its counts, names and contact values. Triggers and collisions
 * are counted apart, and a count of exactly one shows that a lasting contact is reported on entry
 * and not again on each step. Layer rules and materials act on the pair, so the tests set them
 * before the step that should feel them.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

/// The player's body as the game builds it: a dynamic body with its own
/// gravity off, rotation frozen, and a capsule above the pivot.
SceneObject& Player(World& w, Vec3 at) {
    SceneObject& p = w.CreateObject("Player");
    p.SetTag("Player");
    p.transform().SetPosition(at);
    auto& rb = p.AddComponent<RigidBody>();
    rb.SetUseGravity(false);
    rb.SetFreezeRotation(true);
    // Height 1.2 around a centre at 1.1 covers y from 0.5 to 1.7 above the pivot, leaving the
    // lowest half metre without a collider.
    Capsule(p, 0.25f, 1.2f, Vec3(0, 1.1f, 0));
    return p;
}

}  // namespace

TEST(PhysicsContacts, TriggerEnteredByThePlayerFiresOnce) {
    testing_support::TestWorld w;
    // The near face is at z = 2.5. With a radius of 0.25 the player first overlaps once its pivot
    // passes z = 2.25, at 0.04 m per step about 57 steps in.
    SceneObject& save = Box(*w, "SavePoint", Vec3(0, 1, 3), Vec3(2, 2, 1));
    save.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& saveLog = save.AddComponent<ContactLog>();
    SceneObject& player = Player(*w, Vec3(0, 0, 0));
    auto& playerLog = player.AddComponent<ContactLog>();
    player.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 2));
    w.Frames(60);  // walks 2.4 m: into the trigger and through most of it
    EXPECT_GT(player.transform().position().z, 2.0f);
    ASSERT_EQ(saveLog.triggers, 1);
    EXPECT_EQ(saveLog.others[0], "Player");
    EXPECT_EQ(playerLog.triggers, 1);
    EXPECT_EQ(playerLog.others[0], "SavePoint");
    // A trigger overlap must reach the trigger callback alone, on both sides.
    EXPECT_EQ(saveLog.collisions + playerLog.collisions, 0);
    // The trigger stopped nothing.
    EXPECT_NEAR(player.GetComponent<RigidBody>()->velocity().z, 2.0f, 1e-3f);
}

TEST(PhysicsContacts, DisabledBehavioursAndStaticPairsGetNothing) {
    testing_support::TestWorld w;
    SceneObject& zone = Box(*w, "Zone", Vec3(0, 0, 0), Vec3(4));
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    // Disabling the behaviour silences only this log; the collider stays a trigger, so the ball
    // must still hear of the zone.
    zoneLog.SetEnabled(false);
    SceneObject& rock = Box(*w, "Rock", Vec3(0, 0, 0), Vec3(1));  // static inside a static trigger
    auto& rockLog = rock.AddComponent<ContactLog>();
    SceneObject& ball = w->CreateObject("Ball");
    ball.AddComponent<RigidBody>().SetUseGravity(false);
    ball.AddComponent<SphereCollider>().SetRadius(0.2f);
    // Inside the zone, which reaches x = 2, but clear of the rock, which ends at 0.5. The ball's
    // one trigger is therefore the zone, and anything in the rock's log could only come from the
    // static pair.
    ball.transform().SetPosition(Vec3(1.5f, 0, 0));
    auto& ballLog = ball.AddComponent<ContactLog>();
    w.Frames(5);
    EXPECT_EQ(zoneLog.triggers, 0);
    EXPECT_EQ(rockLog.triggers, 0);
    EXPECT_EQ(ballLog.triggers, 1);
}

TEST(PhysicsContacts, CollisionReportsImpactVelocityAndPoints) {
    testing_support::TestWorld w;
    SceneObject& floor = Floor(*w);
    auto& floorLog = floor.AddComponent<ContactLog>();
    SceneObject& ball = w->CreateObject("Ball");
    // With a radius of 0.5 the ball's underside starts 5 m above the floor.
    ball.transform().SetPosition(Vec3(0, 5.5f, 0));
    ball.AddComponent<RigidBody>();
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& ballLog = ball.AddComponent<ContactLog>();
    w.Frames(150);
    ASSERT_EQ(ballLog.collisions, 1);
    ASSERT_EQ(floorLog.collisions, 1);
    EXPECT_EQ(ballLog.others[0], "Floor");
    // A 5 m fall: about sqrt(2 g h) = 9.9 m/s at the impact, measured before it.
    float impact = glm::length(ballLog.relativeVelocity);
    // Gravity adds about 0.2 m/s per step, so the tolerance covers roughly two steps of difference
    // in when the speed is sampled.
    EXPECT_NEAR(impact, std::sqrt(2 * 9.81f * 5.0f), 0.4f);
    // Relative velocity is the other side's as seen from the listener, so the two logs hold
    // opposite signs, as do their normals.
    EXPECT_GT(ballLog.relativeVelocity.y, 0.0f);  // the floor, seen from the falling ball, comes up
    EXPECT_LT(floorLog.relativeVelocity.y, 0.0f);
    EXPECT_GE(ballLog.contactCount, 1);
    EXPECT_NEAR(ballLog.firstNormal.y, 1.0f, 1e-3f);    // from the floor toward the ball
    EXPECT_NEAR(floorLog.firstNormal.y, -1.0f, 1e-3f);  // from the ball toward the floor
}

TEST(PhysicsContacts, BehavioursOfTheBodysObjectHearChildColliders) {
    testing_support::TestWorld w;
    Floor(*w);
    SceneObject& root = w->CreateObject("Creature");
    root.transform().SetPosition(Vec3(0, 2, 0));
    // The root has a body but no collider; the foot has the collider but no body. One landing must
    // therefore reach both objects, once each.
    root.AddComponent<RigidBody>();
    auto& rootLog = root.AddComponent<ContactLog>();
    SceneObject& foot = Box(*w, "Foot", Vec3(0, 1.5f, 0), Vec3(0.5f), &root);
    auto& footLog = foot.AddComponent<ContactLog>();
    w.Frames(60);
    EXPECT_EQ(rootLog.collisions, 1);
    EXPECT_EQ(footLog.collisions, 1);
}

TEST(PhysicsContacts, IgnoredLayerPairsPassThrough) {
    testing_support::TestWorld w;
    Floor(*w);
    SceneObject& ball = w->CreateObject("Ghost");
    ball.SetLayer(9);
    ball.transform().SetPosition(Vec3(0, 2, 0));
    ball.AddComponent<RigidBody>();
    ball.AddComponent<SphereCollider>();
    auto& log = ball.AddComponent<ContactLog>();
    // Set before the first step, so the pair never gets a contact. The order of the two layers
    // does not matter, as the swapped query below shows.
    Physics::IgnoreLayerCollision(9, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
    w.Frames(50);
    EXPECT_LT(ball.transform().position().y, -1.0f);
    EXPECT_EQ(log.collisions, 0);
    // Switched back at run time: the next ball lands.
    Physics::IgnoreLayerCollision(9, 0, false);
    ball.transform().SetPosition(Vec3(0, 2, 0));
    // Clears the speed gained while falling through the floor, so the second drop starts from
    // rest.
    ball.GetComponent<RigidBody>()->SetVelocity(Vec3(0));
    w.Frames(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    // The log has run since the start, so a total of 1 covers both drops: none while ignored, one
    // after.
    EXPECT_EQ(log.collisions, 1);
}

TEST(PhysicsContacts, MaterialsDecideSlidingAndBouncing) {
    struct Case {
        PhysicsMaterial material;
        bool slides;
        bool bounces;
    };
    PhysicsMaterial ice{0, 0, 0};
    // Both surfaces get the same material in each case, so averaging leaves the friction at 0.9
    // and the maximum leaves the bounce at 1.
    PhysicsMaterial rubber{0.9f, 0.9f, 1.0f, PhysicsMaterialCombine::Average,
                           PhysicsMaterialCombine::Maximum};
    PhysicsMaterial plain;
    const Case cases[] = {{ice, true, false}, {plain, false, false}, {rubber, false, true}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        SceneObject& floor = Floor(*w);
        floor.GetComponent<BoxCollider>()->SetMaterial(c.material);
        SceneObject& crate = Box(*w, "Crate", Vec3(0, 0.5f, 0), Vec3(1));
        crate.GetComponent<BoxCollider>()->SetMaterial(c.material);
        auto& rb = crate.AddComponent<RigidBody>();
        // Lets the crate settle on the floor first, so the push tests friction and not the
        // landing.
        w.Frames(20);
        rb.SetVelocity(Vec3(3, 0, 0));
        w.Frames(50);
        // At 3 m/s for one second a crate without friction covers about 3 m, while friction stops
        // the others well short of 2.5. Comparing the two booleans checks both outcomes.
        EXPECT_EQ(crate.transform().position().x > 2.5f, c.slides)
            << crate.transform().position().x;
        // Bounce: dropped from 2 m it comes back up.
        crate.transform().SetPosition(Vec3(0, 2.5f, 0));
        // The push may have left the crate turned or still moving, which would spoil a straight
        // drop.
        crate.transform().SetRotation(math::Identity());
        rb.SetVelocity(Vec3(0));
        rb.SetAngularVelocity(Vec3(0));
        float highest = 0;
        bool landed = false;
        for (int i = 0; i < 100; ++i) {
            w.Frames(1);
            // The crate's centre rests at 0.5, so below 0.6 counts as touching down. Heights are
            // gathered only from then on, otherwise the starting height of 2.5 would pass for a
            // bounce.
            if (crate.transform().position().y < 0.6f) landed = true;
            if (landed) highest = std::max(highest, crate.transform().position().y);
        }
        EXPECT_EQ(highest > 1.0f, c.bounces) << highest;
    }
}

namespace {
/// Tells whether a trigger contact came before the behaviour's OnStart.
struct StartWatch : ContactLog {
    bool early = false;
    void OnTriggerEnter(Collider& other) override {
        // Once set the flag stays set, so one contact before the start is remembered whatever
        // follows. The base call keeps the usual logging.
        early |= !started();
        ContactLog::OnTriggerEnter(other);
    }
};
/// Drops a ball into a trigger from its physics step.
struct Dropper : Behaviour {
    StartWatch* ball = nullptr;
    void OnPhysicsStep() override {
        // The physics step runs again and again, and the stored pointer limits it to one ball.
        if (ball) return;
        SceneObject& o = world().CreateObject("Ball");
        o.transform().SetPosition(Vec3(0, 1, 0));
        o.AddComponent<RigidBody>().SetUseGravity(false);
        o.AddComponent<SphereCollider>();
        // Added last, when the body and collider already exist, so the watcher is created in the
        // middle of a step on an object that can already touch things.
        ball = &o.AddComponent<StartWatch>();
    }
};
}  // namespace

TEST(PhysicsContacts, ABehaviourMadeDuringAStepHearsOfContactsAfterItsStart) {
    testing_support::TestWorld w;
    SceneObject& zone = Box(*w, "Zone", Vec3(0, 1, 0), Vec3(4, 4, 4));
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    // One step with the zone alone, so the trigger is already part of the simulation when the ball
    // appears inside it.
    w.Frames(1);
    auto& dropper = zone.AddComponent<Dropper>();
    // Enough steps for the dropper to make the ball at the zone's centre and for the overlap to be
    // found and delivered.
    w.Frames(4);
    ASSERT_NE(dropper.ball, nullptr);
    EXPECT_FALSE(dropper.ball->early);
}

TEST(PhysicsContacts, LayerChangesReachPairsThatStandStill) {
    // Neither side moves, so only a fresh look at the pair can find it.
    const struct {
        const char* how;
        bool byMask;
    } cases[] = {{"the layers are allowed to meet again", true}, {"the body moves to another layer", false}};
    for (const auto& c : cases) {
        testing_support::TestWorld w;
        SceneObject& zone = Box(*w, "Zone", Vec3(0, 1, 0), Vec3(2));
        zone.SetLayer(9);
        zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
        auto& log = zone.AddComponent<ContactLog>();
        // Sits wholly inside the zone from the start. Its kinematic body keeps it from falling and
        // makes the pair more than two static colliders, which would report nothing.
        SceneObject& post = Box(*w, "Post", Vec3(0, 1, 0), Vec3(0.5f));
        post.SetLayer(8);
        post.AddComponent<RigidBody>().SetIsKinematic(true);
        // Ignored before the first step, so the overlap exists but has not been reported when the
        // rule or the layer changes.
        Physics::IgnoreLayerCollision(8, 9);
        w.Frames(5);
        EXPECT_EQ(log.triggers, 0) << c.how;
        if (c.byMask)
            Physics::IgnoreLayerCollision(8, 9, false);
        else
            post.SetLayer(0);
        w.Frames(2);
        EXPECT_EQ(log.triggers, 1) << c.how;
    }
}

TEST(PhysicsContacts, AnAnimatedLimbTriggerHearsOfEachThingItEntersOnce) {
    // A creature's limb while animated: a kinematic trigger capsule swept
    // along by its transform, through another limb, a crate made of two
    // colliders, and a wall; then back to the start and in again.
    testing_support::TestWorld w;
    SceneObject& limb = w->CreateObject("Limb");
    limb.transform().SetPosition(Vec3(-3, 1, 0));
    limb.transform().SetRotation(math::AngleAxis(90, math::kForward));  // lying along x
    // Lying along x, the capsule reaches 0.3 m to either side of its position and 0.1 m above and
    // below y = 1.
    Capsule(limb, 0.1f, 0.6f).SetIsTrigger(true);
    limb.AddComponent<RigidBody>().SetIsKinematic(true);
    auto& log = limb.AddComponent<ContactLog>();
    SceneObject& other = w->CreateObject("OtherLimb");
    // The centre is 0.15 above the limb's axis and the two radii add up to 0.2, so the limbs
    // overlap in passing. Both are kinematic triggers, and the pair must still be reported.
    other.transform().SetPosition(Vec3(-1, 1.15f, 0));
    other.AddComponent<SphereCollider>().SetRadius(0.1f);
    other.GetComponent<SphereCollider>()->SetIsTrigger(true);
    other.AddComponent<RigidBody>().SetIsKinematic(true);
    SceneObject& crate = Box(*w, "Crate", Vec3(1, 1, 0), Vec3(0.4f));
    // Being a child of the crate, the lid belongs to the body added next, so crate and lid count
    // as one thing to enter.
    Box(*w, "Lid", Vec3(1, 1.3f, 0), Vec3(0.4f, 0.2f, 0.4f), &crate);
    crate.AddComponent<RigidBody>().SetUseGravity(false);
    Box(*w, "Wall", Vec3(3, 1, 0), Vec3(0.2f, 2, 2));
    auto sweep = [&](float from, float to) {
        // Steps of 5 cm are smaller than the wall's 0.2 m thickness, so the limb cannot skip over
        // anything between two frames.
        for (float x = from; x <= to; x += 0.05f) {
            limb.transform().SetPosition(Vec3(x, 1, 0));
            w.Frames(1);
        }
    };
    sweep(-3, 4.5f);
    // Order and number both matter: one entry per thing, in the order met along x, with no
    // separate entry for the lid.
    EXPECT_EQ(log.others, (std::vector<std::string>{"OtherLimb", "Crate", "Wall"}));
    // The jump from 4.5 back to -3 is a single move and reports nothing in between. This sweep
    // ends with the limb's tip at about -0.2, short of the crate at 0.8, so just the other limb is
    // entered again: 3 + 1 = 4.
    sweep(-3, -0.5f);
    ASSERT_EQ(log.triggers, 4);
    EXPECT_EQ(log.others.back(), "OtherLimb");
}
