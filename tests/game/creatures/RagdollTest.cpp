#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/BodyPartDamage.h"
#include "tests/game/creatures/CreatureFixture.h"

using namespace engine;
using creature_test::CreatureWorld;
using creature_test::Part;
using game::RagdollHelper;

namespace {

bool LimbsAre(SceneObject& creature, bool kinematicTriggers) {
    for (RigidBody* b : creature.GetComponentsInChildren<RigidBody>()) {
        if (&b->sceneObject() == &creature) continue;
        if (b->isKinematic() != kinematicTriggers) return false;
        if (b->GetComponent<Collider>()->isTrigger() != kinematicTriggers) return false;
    }
    return true;
}

/// Puts the limbs back into a fixed pose every frame before the late step,
/// as an animator would.
struct HoldPose : Behaviour {
    Ref<Transform> limb;
    void OnFrame() override {
        if (limb) limb->SetLocalRotation(math::Identity());
    }
};

}  // namespace

TEST(Ragdolls, TheTwoSetupsSwitchLimbsCapsuleAndRootBody) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    w.Frames(1);
    auto& body = Part<RigidBody>(zombie);
    auto& capsule = Part<CapsuleCollider>(zombie);
    auto& helper = Part<RagdollHelper>(zombie);
    EXPECT_EQ(helper.bodyParts.size(), 12u);
    helper.setKinematic(true);  // the root capsule and eleven limbs
    EXPECT_TRUE(LimbsAre(zombie, true));
    EXPECT_TRUE(capsule.enabled());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());

    helper.setKinematic(false);
    EXPECT_TRUE(LimbsAre(zombie, false));
    EXPECT_FALSE(capsule.enabled());
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(body.useGravity());
    // The root sits half a metre above the hips; the hips stay where they were.
    const Vec3 hips = zombie.transform().Find("hips")->position();
    EXPECT_NEAR(zombie.transform().position().y, hips.y + 0.5f, 1e-4f);
}

TEST(Ragdolls, KnockedDownCreatureFallsAndIgnoresASecondKnockWhileStandingUp) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    w.Frames(2);
    auto& helper = Part<RagdollHelper>(zombie);
    helper.SetRagdolled(true);
    EXPECT_TRUE(helper.ragdolled());
    EXPECT_FALSE(Part<Animator>(zombie).enabled());
    w.Frames(100);
    EXPECT_LT(zombie.transform().Find("hips")->position().y, 0.5f);  // lying
    helper.SetRagdolled(false);
    EXPECT_EQ(helper.state, RagdollHelper::RagdollState::blendToAnim);
    EXPECT_TRUE(helper.ragdolled());
    helper.SetRagdolled(true);  // ignored: it finishes standing up first
    EXPECT_EQ(helper.state, RagdollHelper::RagdollState::blendToAnim);
    w.Frames(28);  // 0.56 s: past the 0.55 s of turning and blending
    EXPECT_EQ(helper.state, RagdollHelper::RagdollState::animated);
    EXPECT_EQ(Part<Animator>(zombie).updateMode, AnimatorUpdateMode::AnimatePhysics);
}

TEST(Ragdolls, GetUpDirectionFollowsWhichWayTheHipsFace) {
    const struct {
        float hipsPitch;
        const char* flag;
        const char* other;
    } cases[] = {{-90, "GetUpFromBack", "GetUpFromBelly"}, {90, "GetUpFromBelly", "GetUpFromBack"}};
    for (const auto& c : cases) {
        CreatureWorld w;
        SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
        w.Frames(2);
        auto& helper = Part<RagdollHelper>(zombie);
        helper.SetRagdolled(true);
        w.Frames(1);
        zombie.transform().Find("hips")->SetRotation(math::Euler(c.hipsPitch, 0, 0));
        helper.SetRagdolled(false);
        auto& anim = Part<Animator>(zombie);
        EXPECT_TRUE(anim.GetBool(c.flag)) << c.flag;
        EXPECT_FALSE(anim.GetBool(c.other)) << c.flag;
        w.Frames(1);
        EXPECT_FALSE(anim.GetBool(c.flag)) << "cleared late in the frame";
    }
}

TEST(Ragdolls, LimbsAreHalfwayBackThreeTenthsOfASecondIntoStandingUp) {
    testing_support::TestWorld w;
    SceneObject& root = w->CreateObject("Dummy");
    root.AddComponent<RigidBody>();
    root.AddComponent<CapsuleCollider>();
    SceneObject& hips = w->CreateObject("hips", &root);
    hips.AddComponent<RigidBody>();
    hips.AddComponent<BoxCollider>().SetSize(Vec3(0.3f));
    SceneObject& arm = w->CreateObject("arm", &hips);
    arm.transform().SetLocalPosition(Vec3(0.3f, 0, 0));
    arm.AddComponent<RigidBody>().SetUseGravity(false);
    arm.AddComponent<BoxCollider>().SetSize(Vec3(0.1f));
    auto& helper = root.AddComponent<RagdollHelper>();
    auto& pose = root.AddComponent<HoldPose>();
    w.Frames(1);
    helper.SetRagdolled(true);
    w.Frames(1);
    arm.transform().SetLocalRotation(math::Euler(0, 0, 90));  // how it lies
    helper.SetRagdolled(false);
    pose.limb = &arm.transform();
    const float start = helper.ragdollingEndTime;
    while (Time::Now() < start + 0.3f - 1e-4f) w.Frames(1);
    EXPECT_NEAR(math::Angle(arm.transform().localRotation(), math::Identity()), 45.0f, 1.0f);
    w.Frames(13);  // blend 0 at 0.55 s
    EXPECT_NEAR(math::Angle(arm.transform().localRotation(), math::Identity()), 0.0f, 0.5f);
    EXPECT_EQ(helper.state, RagdollHelper::RagdollState::animated);
}

TEST(Ragdolls, ASlidingBodyIsRecentredAtMostOnceASecond) {
    CreatureWorld w;
    SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
    w.Frames(60);  // past the first second
    auto& helper = Part<RagdollHelper>(zombie);
    helper.SetRagdolled(true);
    Transform& hips = *zombie.transform().Find("hips");
    auto slideHips = [&](float metres) {
        const Vec3 root = zombie.transform().position();
        hips.SetPosition(Vec3(root.x + metres, hips.position().y, root.z));
    };
    slideHips(1.4f);
    w.Frames(1);
    EXPECT_GT(glm::length(zombie.transform().position() - hips.position()), 1.3f) << "1.4 m is not far enough";
    slideHips(2.0f);
    w.Frames(1);
    EXPECT_LT(glm::length(zombie.transform().position() - hips.position()), 0.1f);
    const float first = helper.lastUpdateTime;
    slideHips(2.0f);
    w.Frames(10);
    EXPECT_GT(glm::length(zombie.transform().position() - hips.position()), 1.5f) << "not again within a second";
    // The next re-centring comes a second after the first; the body may
    // still be sliding then, so the root is checked in that very frame.
    for (int frame = 0; frame < 45 && helper.lastUpdateTime == first; ++frame) w.Frames(1);
    EXPECT_GT(helper.lastUpdateTime, first + 1.0f);
    EXPECT_LT(glm::length(zombie.transform().position() - hips.position()), 0.01f);
}

namespace {

/// Notes the names of what a limb bumps into.
struct KnockLog : Behaviour {
    std::vector<std::string>* hits = nullptr;
    void OnCollisionEnter(const Collision& c) override { hits->push_back(c.sceneObject()->name()); }
};

}  // namespace

// A creature knocked down on a step must land on it, not sink through to the
// floor below: its limbs turn from kinematic triggers into moving solids, and
// the boxes they stood among were never touched by them before.
TEST(Ragdolls, AKnockedDownCreatureComesToRestOnTheBoxesUnderIt) {
    CreatureWorld w(creature_test::FloorAndPlayer(R"(,
      {"name": "Stairs", "children": [
        {"name": "Step", "position": [0, 0.5, 0], "scale": [4, 1, 4], "components": [{"type": "BoxCollider"}]}]})"));
    SceneObject& zombie = w.SpawnBody(Vec3(0, 1, 0));
    w.Frames(10);
    std::vector<std::string> hits;
    for (RigidBody* limb : zombie.GetComponentsInChildren<RigidBody>())
        if (&limb->sceneObject() != &zombie) limb->sceneObject().AddComponent<KnockLog>().hits = &hits;
    Part<RagdollHelper>(zombie).SetRagdolled(true);
    w.Frames(150);
    EXPECT_GT(zombie.transform().Find("hips")->position().y, 1.0f) << "lying on the step's top at 1 m";
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Step"), hits.end());
    EXPECT_EQ(std::find(hits.begin(), hits.end(), "Floor"), hits.end());
}

// A creature starts in whichever step comes first: a frame may run no
// physics step at all, so its animator has not posed it yet when it is drawn
// or shot. Starting must leave the rig where it stood, or the body shows
// sunk into the ground and a knock-down then drops the limbs through it.
TEST(Ragdolls, ACreatureShotDownInItsFirstFrameLiesOnTheGround) {
    const struct {
        float firstFrame;  ///< seconds; under one physics step of 0.02 s runs none
        const char* what;
    } cases[] = {{0.02f, "a first frame with a physics step"},
                 {0.005f, "a first frame without one"}};
    for (const auto& c : cases) {
        CreatureWorld w;
        SceneObject& zombie = w.SpawnBody(Vec3(0, 0, -6));
        Transform& hips = *zombie.transform().Find("hips");
        const float standing = hips.position().y;
        w.Frames(1, c.firstFrame);
        EXPECT_NEAR(hips.position().y, standing, 0.1f) << c.what << ": the hips stay over the feet";
        // Heavy enough to knock it over, not to kill it.
        zombie.transform()
            .FindDeep("head")
            ->sceneObject()
            .GetComponent<game::BodyPartDamage>()
            ->SetDamage(2, Vec3(0, 0, 20));
        w.Frames(1);
        ASSERT_TRUE(Part<RagdollHelper>(zombie).ragdolled()) << c.what;
        std::vector<Collider*> body;
        for (const char* part : {"hips", "chest", "head"})
            body.push_back(
                zombie.transform().FindDeep(part)->sceneObject().GetComponent<Collider>());
        float lowest = 1;
        for (int frame = 0; frame < 100; ++frame) {
            w.Frames(1);
            for (Collider* part : body) lowest = std::min(lowest, part->bounds().min().y);
        }
        // A few centimetres for the bounds of a turned box, which reach past its corners.
        EXPECT_GT(lowest, -0.06f) << c.what << ": the body stays over the floor on the way down";
        EXPECT_GT(hips.position().y, 0.05f) << c.what;
        EXPECT_LT(hips.position().y, 0.5f) << c.what << ": lying";
    }
}

// Standing up starts from the ragdoll's lying pose and ends in the animation,
// so the get-up animations themselves must keep the body on the floor: a
// hand or a knee under it shows through the ground for most of a second.
TEST(Ragdolls, TheGetUpAnimationsKeepEveryBoneOverTheFloor) {
    const struct {
        const char* creature;
        const char* flag;
    } cases[] = {{"templates/creatures/Zombie.json", "GetUpFromBack"},
                 {"templates/creatures/Zombie.json", "GetUpFromBelly"},
                 {"templates/creatures/Creature1.json", "GetUpFromBack"},
                 {"templates/creatures/Creature1.json", "GetUpFromBelly"}};
    for (const auto& c : cases) {
        CreatureWorld w;
        SceneObject& creature = w.Spawn(Vec3(0, 0, 0), c.creature);
        w->Destroy(*creature.GetComponent<game::AIChar>());
        w.Frames(2);
        auto& anim = Part<Animator>(creature);
        anim.SetBool(c.flag, true);
        w.Frames(1);
        anim.SetBool(c.flag, false);
        float lowest = 1;
        std::string which;
        for (int frame = 0; frame < 100; ++frame) {
            w.Frames(1);
            const float floor = creature.transform().position().y;
            for (int b = 0; b < kHumanBoneCount; ++b) {
                Transform* bone = anim.GetBoneTransform(static_cast<HumanBone>(b));
                if (bone && bone->position().y - floor < lowest) {
                    lowest = bone->position().y - floor;
                    which = bone->sceneObject().name();
                }
            }
        }
        // The toes' bone sits a few centimetres into the sole even standing.
        EXPECT_GT(lowest, -0.1f) << c.creature << " " << c.flag << ": " << which;
    }
}
