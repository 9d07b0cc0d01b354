// Bodies of a single collider, which collide through that collider's shape,
// and their switches to and from several colliders at run time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

// Keeps a copy of each collision reported on entering contact, so that a test can inspect them
// after its frames have run.
class ContactLog : public engine::Behaviour {
public:
    std::vector<engine::Collision> hits;
    void OnCollisionEnter(const engine::Collision& c) override { hits.push_back(c); }
};

// Gives each test its own world with a floor whose top is at y = 0. A resting ball's height then
// follows directly from its collider's shape.
class SingleColliderBody : public ::testing::Test {
protected:
    testing_support::TestWorld tw;
    engine::BoxCollider* floor = nullptr;

    void SetUp() override {
        engine::SceneObject& o = tw->CreateObject("Floor");
        // The box is 1 thick and centred here, which puts its top face at y = 0.
        o.transform().SetPosition({0, -0.5f, 0});
        floor = &o.AddComponent<engine::BoxCollider>();
        floor->SetSize({20, 1, 20});
    }
    /// A ball of radius 0.5 whose body cannot turn, dropped from `height`.
    engine::RigidBody& Ball(float height, Vec3 center = Vec3(0)) {
        engine::SceneObject& o = tw->CreateObject("Ball");
        o.transform().SetPosition({0, height, 0});
        auto& sphere = o.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(0.5f);
        sphere.SetCenter(center);
        auto& body = o.AddComponent<engine::RigidBody>();
        // An off-centre sphere could otherwise roll over, and the pivot's height would no longer
        // tell where the shape rests.
        body.SetFreezeRotation(true);
        return body;
    }
    // Measures the object's pivot, which is not the sphere's centre when the collider is offset.
    float Height(const engine::RigidBody& b) { return b.transform().position().y; }
};

TEST_F(SingleColliderBody, LandsAndReportsItsOwnCollider) {
    auto& body = Ball(2);
    auto& log = body.sceneObject().AddComponent<ContactLog>();
    tw.Frames(100);
    EXPECT_NEAR(Height(body), 0.5f, 0.02f);
    // Lying on the floor must not report the contact again, so the whole run leaves one entry.
    ASSERT_EQ(log.hits.size(), 1u);
    EXPECT_EQ(log.hits[0].collider.get(), floor);
    EXPECT_EQ(log.hits[0].thisCollider.get(), body.GetComponent<engine::SphereCollider>());
    EXPECT_NEAR(log.hits[0].contacts[0].normal.y, 1.0f, 1e-3f);
}

TEST_F(SingleColliderBody, OffCentreColliderRestsOnItsShape) {
    auto& body = Ball(2, {0, 0.5f, 0});
    tw.Frames(100);
    // The sphere's centre is 0.5 above the pivot and its radius is 0.5, so its lowest point is the
    // pivot itself.
    EXPECT_NEAR(Height(body), 0.0f, 0.02f);
}

TEST_F(SingleColliderBody, ResizedColliderRestsAtItsNewSize) {
    auto& body = Ball(1);
    tw.Frames(60);
    // Doubling the radius of a resting ball leaves it 0.5 deep in the floor, and the body has to
    // be pushed up from there to height 1.
    body.GetComponent<engine::SphereCollider>()->SetRadius(1.0f);
    tw.Frames(60);
    EXPECT_NEAR(Height(body), 1.0f, 0.02f);
}

TEST_F(SingleColliderBody, SecondColliderComesAndGoes) {
    auto& body = Ball(1);
    tw.Frames(60);
    // A foot below the ball lifts it while it exists.
    body.transform().SetPosition({0, 3, 0});
    engine::SceneObject& foot = tw->CreateObject("Foot", &body.sceneObject());
    // The foot's centre is 1 below the pivot and its half height is 0.2, so the body rests at 1.2
    // instead of 0.5.
    foot.transform().SetLocalPosition({0, -1, 0});
    foot.AddComponent<engine::BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
    tw.Frames(100);
    EXPECT_NEAR(Height(body), 1.2f, 0.03f);
    // With the foot gone the body must drop the remaining 0.7 onto its sphere again.
    tw->Destroy(foot);
    tw.Frames(100);
    EXPECT_NEAR(Height(body), 0.5f, 0.02f);
}

TEST_F(SingleColliderBody, DisabledColliderLetsTheBodyFallAndComesBack) {
    auto& body = Ball(1);
    tw.Frames(60);
    auto* sphere = body.GetComponent<engine::SphereCollider>();
    sphere->SetEnabled(false);
    tw.Frames(10);
    EXPECT_LT(Height(body), 0.4f) << "nothing holds it up";
    body.transform().SetPosition({0, 1, 0});
    // The speed gained while falling would otherwise carry on after the ball is put back above the
    // floor.
    body.SetVelocity(Vec3(0));
    sphere->SetEnabled(true);
    tw.Frames(100);
    EXPECT_NEAR(Height(body), 0.5f, 0.02f);
}

TEST_F(SingleColliderBody, DestroyedColliderLeavesAWorkingBody) {
    auto& body = Ball(1);
    tw.Frames(60);
    // Only the collider is destroyed; the object and its body live on with no shape and sink below
    // the resting height of 0.5.
    tw->Destroy(*body.GetComponent<engine::SphereCollider>());
    tw.Frames(10);
    EXPECT_LT(Height(body), 0.4f);
    // The replacement goes onto the same body, which must collide through it as it did through the
    // first.
    body.sceneObject().AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    body.transform().SetPosition({0, 1, 0});
    body.SetVelocity(Vec3(0));
    tw.Frames(100);
    EXPECT_NEAR(Height(body), 0.5f, 0.02f);
}

}  // namespace
