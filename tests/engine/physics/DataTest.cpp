/*
 * Loads scenes from JSON text, then checks that components, links and layer settings come out as
 * written and that malformed values raise a ContentError naming their place. Other tests look up
 * the component registry, copy an object with its body, and read back the world-space triangles of
 * static colliders. Each test that needs a scene builds its own TestWorld, but gravity and ignored
 * layer pairs are read through static Physics calls, so loading a scene has to reset them.
 */
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

// Layers are given both by name and by number, so both lookups are exercised. The ramp's triangle
// lies at y = 0.5, half a metre above the floor's top.
const char* kScene = R"({
  "settings": {"gravity": [0, -5, 0], "ignoreLayerCollisions": [["Limbs", "Limbs"], [8, 9]]},
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [20, 1, 20], "center": [0, 0, 0],
       "material": {"dynamicFriction": 0.2, "staticFriction": 0.3, "bounciness": 0.5, "bounceCombine": "Maximum"}}]},
    {"name": "Top", "position": [0, 3, 0], "components": [
      {"type": "RigidBody", "isKinematic": true, "mass": 3},
      {"type": "SphereCollider", "radius": 0.2}]},
    {"name": "Arm", "position": [0, 2, 0], "layer": "Limbs", "components": [
      {"type": "RigidBody", "constraints": "FreezeRotation", "useGravity": false, "drag": 0.5, "angularDrag": 1},
      {"type": "CapsuleCollider", "radius": 0.1, "height": 1, "direction": 1, "isTrigger": true},
      {"type": "CharacterJoint", "connectedBody": "/Top", "anchor": [0, 0.5, 0], "enableProjection": true,
       "swing1Limit": 10, "lowTwistLimit": -5, "highTwistLimit": 5}]},
    {"name": "Ramp", "position": [5, 0.5, 0], "components": [
      {"type": "MeshCollider", "vertices": [[-1, 0, -1], [-1, 0, 1], [1, 0, 1]], "triangles": [0, 1, 2]}]}
  ]})";

}  // namespace

TEST(PhysicsData, SceneCarriesComponentsFieldsAndSettings) {
    testing_support::TestWorld w;
    w->LoadSceneJson(kScene, "physics.json");
    EXPECT_EQ(Physics::gravity(), Vec3(0, -5, 0));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(layers::kLimbs, layers::kLimbs));
    // Written as [8, 9] but asked as (9, 8): the pair must hold in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));

    auto* floor = w->scene().Find("/Floor")->GetComponent<BoxCollider>();
    EXPECT_EQ(floor->size(), Vec3(20, 1, 20));
    EXPECT_FLOAT_EQ(floor->material().dynamicFriction, 0.2f);
    EXPECT_FLOAT_EQ(floor->material().staticFriction, 0.3f);
    EXPECT_FLOAT_EQ(floor->material().bounciness, 0.5f);
    EXPECT_EQ(floor->material().bounceCombine, PhysicsMaterialCombine::Maximum);
    auto* top = w->scene().Find("/Top")->GetComponent<RigidBody>();
    EXPECT_TRUE(top->isKinematic());
    EXPECT_FLOAT_EQ(top->mass(), 3.0f);
    SceneObject& arm = *w->scene().Find("/Arm");
    auto* rb = arm.GetComponent<RigidBody>();
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    auto* capsule = arm.GetComponent<CapsuleCollider>();
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_FLOAT_EQ(capsule->height(), 1.0f);
    auto* joint = arm.GetComponent<CharacterJoint>();
    EXPECT_EQ(joint->connectedBody.get(), top);
    EXPECT_TRUE(joint->enableProjection);
    EXPECT_FLOAT_EQ(joint->swing1Limit, 10.0f);
    RaycastHit hit;
    // In the ramp's own space the ray falls at x = 0.2, z = 0.5, inside the triangle, which covers
    // z >= x. It meets the ramp after 0.5 m, before the floor at 1 m, so the name tells which was
    // hit.
    ASSERT_TRUE(Physics::Raycast(Vec3(5.2f, 1, 0.5f), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Ramp");

    // The next scene starts from the defaults again.
    w->LoadSceneJson(R"({"objects": []})", "empty.json");
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(layers::kLimbs, layers::kLimbs));
}

TEST(PhysicsData, BadValuesAreRefusedWithTheirPlace) {
    struct Case {
        const char* scene;
        const char* says;
    };
    const Case cases[] = {
        {R"({"settings": {"gravity": [0, "down", 0]}, "objects": []})", "settings.gravity"},
        {R"({"settings": {"gravity": 9.81}, "objects": []})", "settings.gravity"},
        {R"({"settings": {"ignoreLayerCollisions": [["Nowhere", 1]]}, "objects": []})",
         "settings.ignoreLayerCollisions"},
        {R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "material": {"grip": 1}}]}]})",
         "BoxCollider.material.grip"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RigidBody", "constraints": "Frozen"}]}]})",
         "RigidBody.constraints"},
        {R"({"objects": [{"name": "A", "components": [{"type": "SphereCollider", "radius": "big"}]}]})",
         "SphereCollider.radius"},
    };
    for (const Case& c : cases) {
        // A fresh world per case keeps a half-loaded scene from reaching the next one.
        testing_support::TestWorld w;
        try {
            w->LoadSceneJson(c.scene, "bad.json");
            // Reached only when the load did not throw. The failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.scene;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(PhysicsData, EveryPhysicsComponentIsRegistered) {
    for (const char* name :
         {"RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "CharacterJoint"}) {
        const ComponentType* t = Registry::Get().Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_NE(t->make, nullptr) << name;
    }
    EXPECT_NE(Registry::Get().Find("Collider"), nullptr);
}

TEST(PhysicsData, InstantiatedCopiesGetTheirOwnBodies) {
    testing_support::TestWorld w;
    Floor(*w);
    SceneObject& crate = Box(*w, "Crate", Vec3(0, 5, 0), Vec3(1));
    auto& rb = crate.AddComponent<RigidBody>();
    rb.SetMass(7);
    crate.GetComponent<BoxCollider>()->SetIsTrigger(false);
    SceneObject& copy = w->Instantiate(crate, Vec3(3, 5, 0), math::Identity());
    auto* copyBody = copy.GetComponent<RigidBody>();
    ASSERT_NE(copyBody, nullptr);
    EXPECT_NE(copyBody, &rb);
    EXPECT_FLOAT_EQ(copyBody->mass(), 7.0f);
    EXPECT_EQ(copy.GetComponent<BoxCollider>()->size(), Vec3(1));
    w->Destroy(crate);
    // Dropping 4.5 m takes about 0.96 s; at 0.02 s a frame, 100 frames give 2 s, enough to land
    // and settle with the centre half a box above the floor.
    w.Frames(100);
    EXPECT_NEAR(copy.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(copy.transform().position().x, 3.0f, 0.05f);
    // The ray ends at y = 0.5, above the floor's top at 0, so only a crate still resting there,
    // with its top at y = 1, could be hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 9.5f));  // the original is gone
}

TEST(PhysicsData, StaticCollidersDescribeTheirTriangles) {
    testing_support::TestWorld w;
    SceneObject& block = Box(*w, "Block", Vec3(1, 2, 3), Vec3(2, 1, 4));
    block.transform().SetEulerAngles(Vec3(0, 30, 0));
    auto* box = block.GetComponent<BoxCollider>();
    ASSERT_TRUE(box->IsStaticGeometry());
    std::vector<Vec3> tris;
    box->AppendWorldTriangles(tris);
    // Six faces of two triangles with three corners each. Stopping here on a mismatch also keeps
    // the i + 2 below in range.
    ASSERT_EQ(tris.size(), 36u);
    Vec3 centre = block.transform().position();
    for (size_t i = 0; i < tris.size(); i += 3) {
        // Clockwise seen from outside: the cross product points outward.
        Vec3 n = glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
        // The centroid minus the box's centre points outward for any face of a box, so a flipped
        // winding gives a negative dot product and a degenerate triangle gives zero; both fail.
        EXPECT_GT(glm::dot(n, (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f - centre), 0.0f);
    }
    SceneObject& pillar = w->CreateObject("Pillar");
    auto& capsule = Capsule(pillar, 0.5f, 3.0f);
    std::vector<Vec3> round;
    capsule.AppendWorldTriangles(round);
    EXPECT_GT(round.size(), 100u);
    for (const Vec3& v : round) {
        // The height of 3 includes the round caps, so no point lies more than 1.5 from the middle;
        // the 1e-4 allows for rounding.
        EXPECT_LE(std::abs(v.y), 1.5f + 1e-4f);
        EXPECT_LE(std::hypot(v.x, v.z), 0.5f + 1e-4f);
    }

    box->SetIsTrigger(true);
    EXPECT_FALSE(box->IsStaticGeometry());
    // Made solid again first, so that the added body alone is what ends its static state, even
    // though that body is kinematic.
    box->SetIsTrigger(false);
    block.AddComponent<RigidBody>().SetIsKinematic(true);
    EXPECT_FALSE(box->IsStaticGeometry());
    capsule.SetEnabled(false);
    EXPECT_FALSE(capsule.IsStaticGeometry());
}
