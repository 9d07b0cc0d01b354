/*
 * Loads a procedural humanoid with a HumanoidRagdoll component from scene JSON and checks the
 * limbs that result, by structure and by motion. The structural cases look at which bones carry a
 * body, a collider and a joint, with the plain template and with limb entries that alter it. The
 * falling case runs the physics and measures joint gaps, knee angles and rest. Kinematic dummies
 * stand in where a case needs the limbs to hold their pose, and the last case expects the load
 * itself to throw.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/animation/HumanoidRagdoll.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/RagdollMeasure.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Both arguments are spliced in as raw JSON: `ragdoll` must be one whole component object and
// `rotation` an array. The floor's top lies at -0.5 + 1/2 = 0, so heights in the tests can be
// compared with zero.
std::string DummyScene(const std::string& ragdoll, const std::string& rotation = "[0, 30, 0]") {
    return R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Dummy", "position": [0, 1.2, 0], "rotation": )" + rotation + R"(, "components": [
        {"type": "ProceduralHumanoid", "bodyMesh": false, "face": false},
        )" + ragdoll + R"(]}]})";
}

/// Degrees the shin has swung back from the thigh's line (negative: the
/// knee bent the wrong way); the rig's bones point the character's way.
float KneeBend(const Transform& thigh, const Transform& shin) {
    // The shin's own downward axis, seen in the thigh's frame, so the dummy's heading and tumbling
    // cancel out.
    const Vec3 down = thigh.InverseTransformDirection(shin.TransformDirection(Vec3(0, -1, 0)));
    // A straight leg gives (0, -1, 0) and so 0 degrees; a shin pointing straight back gives (0, 0,
    // -1) and so 90. A forward shin makes z positive and the angle negative. Sideways swing (x) is
    // ignored.
    return std::atan2(-down.z, -down.y) * math::kRad2Deg;
}

}  // namespace

TEST(HumanoidRagdoll, TemplateBuildsElevenLimbsOnTheLimbLayerWithTheWholeMass) {
    testing_support::TestWorld w;
    w.Load(DummyScene(R"({"type": "HumanoidRagdoll", "mass": 80})"));
    SceneObject& dummy = *w.Find("/Dummy");
    auto bodies = dummy.GetComponentsInChildren<RigidBody>();
    // Fatal on a mismatch, because front() on an empty list would be undefined.
    ASSERT_EQ(bodies.size(), 11u);
    EXPECT_EQ(bodies.front()->sceneObject().name(), "hips");  // the first body below the root
    float total = 0;
    for (RigidBody* b : bodies) {
        total += b->mass();
        EXPECT_EQ(b->sceneObject().layer(), layers::kLimbs) << b->sceneObject().name();
        EXPECT_TRUE(b->sceneObject().GetComponent<Collider>()) << b->sceneObject().name();
    }
    EXPECT_NEAR(total, 80.0f, 0.01f);
    // Each limb hangs from its parent by one joint except the hips, the root of the chain: 11 - 1
    // = 10.
    EXPECT_EQ(dummy.GetComponentsInChildren<CharacterJoint>().size(), 10u);
    EXPECT_FALSE(w.Find("/Dummy/hips")->GetComponent<CharacterJoint>());
    EXPECT_TRUE(w.Find("/Dummy/hips")->GetComponent<BoxCollider>());
    EXPECT_TRUE(dummy.transform().FindDeep("head")->sceneObject().GetComponent<SphereCollider>());
    auto* shin = dummy.transform().FindDeep("lower_leg_l")->sceneObject().GetComponent<CapsuleCollider>();
    ASSERT_TRUE(shin);
    EXPECT_EQ(shin->direction(), 1);
    EXPECT_NEAR(shin->height(), 0.40f, 0.01f);  // knee to ankle on a 1.8 m rig
    // The capsule hangs from the knee, so its centre sits half its height down the bone: 0.40 / 2
    // = 0.20.
    EXPECT_NEAR(shin->center().y, -0.20f, 0.01f);
    auto* knee = dummy.transform().FindDeep("lower_leg_l")->sceneObject().GetComponent<CharacterJoint>();
    EXPECT_EQ(knee->connectedBody->sceneObject().name(), "upper_leg_l");
    EXPECT_TRUE(knee->enableProjection);
    auto* head = dummy.transform().FindDeep("head")->sceneObject().GetComponent<CharacterJoint>();
    EXPECT_EQ(head->connectedBody->sceneObject().name(), "chest");  // the neck carries no body
}

TEST(HumanoidRagdoll, FallsLiesStillAndKeepsItsLimbsOnTheirJoints) {
    // Standing, turned, and tipped forward or sideways as it starts to fall.
    for (const char* rotation : {"[0, 30, 0]", "[0, 200, 0]", "[25, 0, 0]", "[0, 90, -20]"}) {
        SCOPED_TRACE(rotation);
        testing_support::TestWorld w;
        w.Load(DummyScene(R"({"type": "HumanoidRagdoll"})", rotation));
        SceneObject& dummy = *w.Find("/Dummy");
        Transform& hips = w.Find("/Dummy/hips")->transform();
        const float startHeight = hips.position().y;
        // Collected before the first frame runs, while the limbs are still in the pose they were
        // built in.
        const std::vector<testing_support::JointPin> pins = testing_support::Pins(dummy);
        ASSERT_EQ(pins.size(), 10u);
        const Transform* legs[2][2] = {
            {dummy.transform().FindDeep("upper_leg_l"), dummy.transform().FindDeep("lower_leg_l")},
            {dummy.transform().FindDeep("upper_leg_r"), dummy.transform().FindDeep("lower_leg_r")}};
        // Starting from 0 means a knee that bends one way leaves the other extreme at 0, which
        // passes.
        float widest = 0, leastBend = 0, mostBend = 0;
        // Gaps and bends are sampled after every frame, since a joint could stretch or a knee flip
        // in mid-fall and recover before the dummy comes to rest.
        for (int i = 0; i < 400; ++i) {
            w.Frames(1);
            widest = std::max(widest, testing_support::WidestGap(pins));
            for (const auto& leg : legs) {
                const float bend = KneeBend(*leg[0], *leg[1]);
                leastBend = std::min(leastBend, bend);
                mostBend = std::max(mostBend, bend);
            }
        }
        // Knees fold forward only (they bent 95 degrees backwards once).
        EXPECT_GT(leastBend, -10.0f);
        EXPECT_LT(mostBend, 100.0f);
        EXPECT_LT(hips.position().y, startHeight - 0.6f);  // it fell
        EXPECT_GT(hips.position().y, 0.0f);                // onto the floor, not through it
        for (RigidBody* b : dummy.GetComponentsInChildren<RigidBody>())
            EXPECT_GT(b->sceneObject().transform().position().y, -0.05f) << b->sceneObject().name();
        EXPECT_LT(widest, 0.03f);

        // Nothing is destroyed from here on, so the body pointers stay good as keys. Comparing
        // places 50 frames apart also catches a slow creep that a single frame would hide.
        std::map<RigidBody*, Vec3> before;
        for (RigidBody* b : dummy.GetComponentsInChildren<RigidBody>())
            before[b] = b->sceneObject().transform().position();
        w.Frames(50);
        for (auto& [b, p] : before)
            EXPECT_LT(glm::length(b->sceneObject().transform().position() - p), 0.02f) << b->sceneObject().name();
    }
}

TEST(HumanoidRagdoll, LimbEntriesChangeOnlyWhatTheyName) {
    testing_support::TestWorld w;
    w.Load(DummyScene(R"({"type": "HumanoidRagdoll", "isKinematic": true, "layer": 9, "limbs": [
        {"bone": "Head", "shape": "Box", "swing1Limit": 10},
        {"bone": "LeftLowerArm", "shape": "None"}]})"));
    SceneObject& dummy = *w.Find("/Dummy");
    auto& head = dummy.transform().FindDeep("head")->sceneObject();
    EXPECT_TRUE(head.GetComponent<BoxCollider>());
    EXPECT_EQ(head.GetComponent<CharacterJoint>()->swing1Limit, 10.0f);
    EXPECT_EQ(head.GetComponent<CharacterJoint>()->swing2Limit, 30.0f);  // the default stays
    EXPECT_EQ(head.layer(), 9);
    // Shape "None" takes the whole limb out, body included, which leaves 11 - 1 = 10 bodies.
    EXPECT_FALSE(dummy.transform().FindDeep("lower_arm_l")->sceneObject().GetComponent<RigidBody>());
    auto bodies = dummy.GetComponentsInChildren<RigidBody>();
    EXPECT_EQ(bodies.size(), 10u);
    for (RigidBody* b : bodies) EXPECT_TRUE(b->isKinematic());
    // A kinematic ragdoll stays where the rig put it.
    const Vec3 at = head.transform().position();
    w.Frames(20);
    EXPECT_LT(glm::length(head.transform().position() - at), 1e-4f);
}

// The scene itself declares a "head" child with a box. The ragdoll still gives that object a body
// but leaves out the sphere a head gets by default.
TEST(HumanoidRagdoll, ALimbTheTemplateListsKeepsItsOwnCollider) {
    testing_support::TestWorld w;
    w.Load(R"({"objects": [{"name": "Dummy", "components": [
        {"type": "ProceduralHumanoid", "bodyMesh": false, "face": false},
        {"type": "HumanoidRagdoll", "isKinematic": true}],
      "children": [{"name": "head", "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]}]}]})");
    auto& head = w.Find("/Dummy")->transform().FindDeep("head")->sceneObject();
    EXPECT_TRUE(head.GetComponent<BoxCollider>());
    EXPECT_FALSE(head.GetComponent<SphereCollider>());
    EXPECT_TRUE(head.GetComponent<RigidBody>());
}

TEST(HumanoidRagdoll, BadLimbEntriesAreRefusedWithTheirField) {
    // Each row pairs a faulty limb list with text the error has to contain, mostly the path of the
    // offending field.
    const struct {
        const char* limbs;
        const char* message;
    } cases[] = {
        {R"([{"bone": "LeftHand"}])", "limbs[0].bone"},
        {R"([{"shape": "Box"}])", "needs a \"bone\""},
        {R"([{"bone": "Head", "shape": "Cone"}])", "limbs[0].shape"},
        {R"([{"bone": "Head", "mass": -1}])", "limbs[0].mass"},
        {R"([{"bone": "Head", "size": 2}])", "limbs[0].size"},
    };
    for (const auto& c : cases) {
        // A fresh world for each row, so a load that stopped halfway leaves nothing behind for the
        // next.
        testing_support::TestWorld w;
        try {
            w.Load(DummyScene(std::string(R"({"type": "HumanoidRagdoll", "limbs": )") + c.limbs + "}"));
            // Reached when Load did not throw. The failure is recorded without ending the test, so
            // the remaining rows still run.
            ADD_FAILURE() << c.limbs << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must name the component type as well, as a field path alone would not
            // tell which component holds it.
            EXPECT_NE(std::string(e.what()).find("HumanoidRagdoll"), std::string::npos) << e.what();
        }
    }
}
