// Physics only tracks a trigger pair that a behaviour on one of its sides
// hears; these check that every trigger event someone listens to still
// arrives, wherever the listener sits and whenever it was added.
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Ticker : Behaviour {
    int frames = 0;
    void OnFrame() override { ++frames; }
};

/// A small kinematic trigger moved by its transform, as an animated limb is.
SceneObject& Limb(World& w, Vec3 at) {
    SceneObject& limb = w.CreateObject("Limb");
    limb.transform().SetPosition(at);
    limb.AddComponent<SphereCollider>().SetRadius(0.2f);
    limb.GetComponent<SphereCollider>()->SetIsTrigger(true);
    limb.AddComponent<RigidBody>().SetIsKinematic(true);
    return limb;
}

}  // namespace

TEST(PhysicsTriggerListeners, ClassesSayWhetherTheyHearContacts) {
    EXPECT_TRUE(ClassOf<ContactLog>().hooks & kHookTriggerEnter);
    EXPECT_TRUE(ClassOf<ContactLog>().hooks & kHookCollisionEnter);
    EXPECT_FALSE(ClassOf<Ticker>().hooks & (kHookTriggerEnter | kHookCollisionEnter));
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("O");
    o.AddComponent<Ticker>();
    EXPECT_FALSE(o.hearsTriggers());
    auto& log = o.AddComponent<ContactLog>();
    EXPECT_TRUE(o.hearsTriggers());
    w->Destroy(log);
    w.Frames(1);
    EXPECT_FALSE(o.hearsTriggers());
}

TEST(PhysicsTriggerListeners, EventsReachAListenerOnEitherSide) {
    // A ball rolls into a zone; one object of the four holds the only listener.
    enum class At { Zone, ZoneBody, Ball, BallBody };
    const struct {
        const char* where;
        At at;
        const char* hears;
    } cases[] = {{"the trigger's object", At::Zone, "Ball"},
                 {"the object of the trigger's body", At::ZoneBody, "Ball"},
                 {"the object entering", At::Ball, "Zone"},
                 {"the body of the collider entering", At::BallBody, "Zone"}};
    for (const auto& c : cases) {
        testing_support::TestWorld w;
        SceneObject& gate = w->CreateObject("Gate");
        gate.AddComponent<RigidBody>().SetIsKinematic(true);
        SceneObject& zone = Box(*w, "Zone", Vec3(0, 1, 3), Vec3(2), &gate);
        zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
        SceneObject& cart = w->CreateObject("Cart");
        auto& rb = cart.AddComponent<RigidBody>();
        rb.SetUseGravity(false);
        SceneObject& ball = w->CreateObject("Ball", &cart);
        ball.transform().SetPosition(Vec3(0, 1, 0));
        ball.AddComponent<SphereCollider>().SetRadius(0.3f);
        SceneObject* holder = c.at == At::Zone ? &zone : c.at == At::ZoneBody ? &gate : c.at == At::Ball ? &ball : &cart;
        auto& log = holder->AddComponent<ContactLog>();
        rb.SetVelocity(Vec3(0, 0, 2));
        w.Frames(50);
        ASSERT_EQ(log.triggers, 1) << c.where;
        EXPECT_EQ(log.others[0], c.hears) << c.where;
    }
}

TEST(PhysicsTriggerListeners, AListenerAddedLaterHearsTheNextEntryNotTheOneUnderWay) {
    // The listener comes to the limb, or to what it stands in, while they
    // overlap: it hears nothing until the limb leaves and comes back. One
    // that goes and is replaced while they overlap hears nothing either.
    for (bool onLimb : {true, false}) {
        testing_support::TestWorld w;
        SceneObject& crate = Box(*w, "Crate", Vec3(0, 1, 0), Vec3(1));
        SceneObject& limb = Limb(*w, Vec3(0, 1, 0));
        SceneObject& holder = onLimb ? limb : crate;
        w.Frames(3);
        auto* log = &holder.AddComponent<ContactLog>();
        w.Frames(3);
        EXPECT_EQ(log->triggers, 0) << onLimb;
        limb.transform().SetPosition(Vec3(3, 1, 0));
        w.Frames(2);
        limb.transform().SetPosition(Vec3(0.3f, 1, 0));
        w.Frames(2);
        ASSERT_EQ(log->triggers, 1) << onLimb;
        EXPECT_EQ(log->others[0], onLimb ? "Crate" : "Limb");
        w->Destroy(*log);
        w.Frames(2);
        log = &holder.AddComponent<ContactLog>();
        w.Frames(3);
        EXPECT_EQ(log->triggers, 0) << onLimb;
    }
}

TEST(PhysicsTriggerListeners, AListenerOnANewTriggerHearsWhatItStartsIn) {
    // The trigger is already in physics (a query put it there) when its
    // listener comes, but no step has seen it touch anything yet.
    testing_support::TestWorld w;
    Box(*w, "Crate", Vec3(0, 1, 0), Vec3(1));
    w.Frames(2);
    SceneObject& limb = Limb(*w, Vec3(0.2f, 1, 0));
    EXPECT_TRUE(Physics::Raycast(Vec3(0.2f, 3, 0), -math::kUp, 5));
    auto& log = limb.AddComponent<ContactLog>();
    w.Frames(2);
    ASSERT_EQ(log.triggers, 1);
    EXPECT_EQ(log.others[0], "Crate");
}

TEST(PhysicsTriggerListeners, AKinematicBodyMovedToAnotherLayerIsSeenAtOnceWhereItGoes) {
    // The fresh look at its pairs leaves the body with its exact box; a
    // short move after it must still reach the broadphase.
    testing_support::TestWorld w;
    SceneObject& zone = Box(*w, "Zone", Vec3(1, 1, 0), Vec3(1));
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& log = zone.AddComponent<ContactLog>();
    SceneObject& post = Box(*w, "Post", Vec3(0.25f, 1, 0), Vec3(0.2f));
    post.AddComponent<RigidBody>().SetIsKinematic(true);
    w.Frames(2);
    post.transform().SetPosition(Vec3(0.3f, 1, 0));
    w.Frames(2);
    post.SetLayer(3);
    w.Frames(2);
    post.transform().SetPosition(Vec3(0.45f, 1, 0));  // 5 cm into the zone
    w.Frames(2);
    ASSERT_EQ(log.triggers, 1);
    EXPECT_EQ(log.others[0], "Post");
}

TEST(PhysicsTriggerListeners, ATriggerNoOneHearsIsSeenByQueriesWhereItIsNow) {
    // No listener anywhere: the limb's pairs are never made, but a ray, an
    // overlap and a sweep still find it where its transform is, moved or not.
    testing_support::TestWorld w;
    SceneObject& limb = Limb(*w, Vec3(0, 1, 0));
    limb.SetLayer(4);
    w.Frames(2);
    const Vec3 down = -math::kUp;
    for (const float x : {0.0f, 3.0f, 3.1f}) {
        limb.transform().SetPosition(Vec3(x, 1, 0));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(x, 3, 0), down, hit, 5)) << x;
        EXPECT_EQ(hit.collider->sceneObject().name(), "Limb") << x;
        EXPECT_NEAR(hit.distance, 1.8f, 1e-4f) << x;
        EXPECT_FALSE(Physics::Raycast(Vec3(x + 1, 3, 0), down, 5)) << x;
        EXPECT_FALSE(Physics::Raycast(Vec3(x, 3, 0), down, 5, ~(1u << 4))) << x;
        EXPECT_FALSE(Physics::Raycast(Vec3(x, 3, 0), down, 5, layers::kAll, false)) << x;
        EXPECT_EQ(Physics::OverlapSphere(Vec3(x, 1.3f, 0), 0.2f).size(), 1u) << x;
        EXPECT_EQ(Physics::SphereCastAll(Vec3(x - 2, 1, 0), 0.1f, math::kRight, 5).size(), 1u) << x;
        w.Frames(x == 3.0f ? 0 : 1);
    }
}

TEST(PhysicsTriggerListeners, AListeningMeshHearsALimbThatPassesThroughIt) {
    // Bullet settles a trigger pair with a mesh: the limb keeps its pairs
    // there whether the mesh or its listener came first.
    for (bool listenerFirst : {true, false}) {
        testing_support::TestWorld w;
        SceneObject& limb = Limb(*w, Vec3(0, 2, 0));
        w.Frames(2);
        SceneObject& ground = w->CreateObject("Ground");
        ContactLog* log = listenerFirst ? &ground.AddComponent<ContactLog>() : nullptr;
        ground.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
        if (!log) log = &ground.AddComponent<ContactLog>();
        w.Frames(2);
        for (float y = 1.8f; y > -1; y -= 0.1f) {
            limb.transform().SetPosition(Vec3(0, y, 0));
            w.Frames(1);
        }
        ASSERT_EQ(log->triggers, 1) << listenerFirst;
        EXPECT_EQ(log->others[0], "Limb") << listenerFirst;
    }
}
