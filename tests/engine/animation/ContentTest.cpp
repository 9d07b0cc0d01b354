// The game's own controllers and clips, played on our procedural rigs.
#include <gtest/gtest.h>

#include <map>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The player's kick state names the game's kick behaviour; this stand-in
// records what the animator hands it.
struct KickRecord {
    // Both counts live in a global because the test has no handle on the behaviour instance, so a
    // test that reads them must first reset g_kick.
    int enters = 0, moves = 0;
    // Negative means nothing recorded yet; OnStateMove relies on that to store a value once only.
    float firstMoveAbove = -1;
} g_kick;

// The registered type name is how the controller's data reaches this struct, so renaming it would
// break the link to the kick state.
struct AnimatorKickEvent : StateMachineBehaviour {
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++g_kick.enters; }
    void OnStateMove(Animator&, const AnimatorStateInfo& info, int) override {
        ++g_kick.moves;
        // Keeps the first sample past 0.2 and ignores later ones: samples of 0.18, 0.21 and 0.24
        // would leave 0.21.
        if (g_kick.firstMoveAbove < 0 && info.normalizedTime > 0.2f) g_kick.firstMoveAbove = info.normalizedTime;
    }
};
REGISTER_STATE_BEHAVIOUR(AnimatorKickEvent);

// Counts blows that arrive by name. Describe publishes MakeUdar under its string, and no test
// calls it directly, so the count shows what the playing attack triggered.
struct BlowCounter : Behaviour {
    int blows = 0;
    void MakeUdar() { ++blows; }
    static void Describe(Fields<BlowCounter>& f) { f.Method("MakeUdar", &BlowCounter::MakeUdar); }
};
REGISTER_COMPONENT(BlowCounter);

using PT = AnimatorControllerParameterType;

// Keyed by name, so the order of declaration does not matter to a comparison. Two parameters
// sharing a name would collapse into one entry with the later type.
std::map<std::string, PT> ParametersOf(const AnimatorController& c) {
    std::map<std::string, PT> out;
    for (const auto& p : c.parameters) out[p.name] = p.type;
    return out;
}

// The world is declared first and so destroyed last; root and anim are plain pointers into it and
// must not be used beyond its life. The skeleton is built before the animator is added and given
// its controller.
struct Character {
    testing_support::TestWorld w;
    SceneObject* root;
    Animator* anim;
    explicit Character(const char* controller) {
        root = &w->CreateObject("Character");
        HumanoidShape shape;
        shape.face = false;
        HumanoidBuilder::Build(*root, shape);
        anim = &root->AddComponent<Animator>();
        anim->SetController(LoadAnimatorController(*w, controller));
    }
    bool In(const char* state, int layer = 0) { return anim->GetCurrentStateInfo(layer).IsName(state); }
};

}  // namespace

TEST(Content, ControllersDefineExactlyTheParametersTheGameUses) {
    testing_support::TestWorld w;
    auto player = LoadAnimatorController(*w, "animation/Player.json");
    std::map<std::string, PT> expectPlayer = {{"forward", PT::Float}, {"turn", PT::Float},
                                              {"doubleHandeMode", PT::Int}, {"Kick", PT::Trigger},
                                              {"landing", PT::Trigger}, {"Hit", PT::Trigger},
                                              {"Death", PT::Bool}};
    // Whole maps are compared, so a missing parameter, an extra one or a changed type each fails.
    EXPECT_EQ(ParametersOf(*player), expectPlayer);
    // The index matters as well as the name, because layer weights are set by number, as the
    // player test does with SetLayerWeight(1, 1).
    EXPECT_EQ(player->layers[1].name, "Airborne") << "layer 1 holds the airborne animation";
    EXPECT_TRUE(player->layers[0].ikPass);

    auto creature = LoadAnimatorController(*w, "animation/Creature.json");
    std::map<std::string, PT> expectCreature = {
        {"Forward", PT::Float},       {"Turn", PT::Float},         {"Crouch", PT::Bool},
        {"OnGround", PT::Bool},       {"Jump", PT::Float},         {"JumpLeg", PT::Float},
        {"KickHand", PT::Bool},       {"MachineGunMode", PT::Bool}, {"GetUpFromBack", PT::Bool},
        {"GetUpFromBelly", PT::Bool}};
    EXPECT_EQ(ParametersOf(*creature), expectCreature);
    // A layer's list holds indices into the controller-wide states. Layer 0 is expected to start
    // that list, so its entry k is k, and the default index means the same state in both lists.
    EXPECT_EQ(creature->layers[0].states[creature->layers[0].defaultState - 0], creature->layers[0].defaultState);
    EXPECT_EQ(creature->states[creature->layers[0].defaultState].name, "Grounded");
}

// One character runs through all the sections in order, so each puts its parameter back to rest
// before the next begins. Frame counts stand for time at 0.02 s each: 50 frames are one second.
TEST(Content, PlayerWalksKicksHoldsGunsAndDies) {
    g_kick = {};
    Character c("animation/Player.json");
    c.w.Frames(5);
    EXPECT_TRUE(c.In("Grounded"));

    c.anim->SetFloat("forward", 0.5f);
    c.w.Frames(50);
    // One second of walking from z = 0, so the distance in metres is also the speed: about 1.4
    // m/s.
    EXPECT_NEAR(c.root->transform().position().z, 1.4f, 0.05f) << "walking speed from root motion";
    c.anim->SetFloat("forward", -1);
    // The character is no longer at the origin, so the backward walk is measured from here.
    Vec3 before = c.root->transform().position();
    c.w.Frames(50);
    EXPECT_LT(c.root->transform().position().z, before.z - 0.9f) << "walks back";
    c.anim->SetFloat("forward", 0);

    c.anim->SetTrigger("Kick");
    c.w.Frames(1);
    EXPECT_EQ(g_kick.enters, 1);
    c.w.Frames(15);
    EXPECT_TRUE(c.In("Kick"));
    // Sampling is once a frame, so the first value above 0.2 overshoots by up to one frame's
    // advance; the tolerance leaves room for that.
    EXPECT_NEAR(g_kick.firstMoveAbove, 0.2f, 0.03f) << "the kick behaviour sees the state's time";
    // By now 56 frames, or 1.12 s, have passed since the trigger, and the state has to have
    // returned to Grounded without further input.
    c.w.Frames(40);
    EXPECT_TRUE(c.In("Grounded"));

    // On layer 2 the integer picks the hold: 1 gives OneHanded, 2 Shouldered and 0 Empty. Each
    // change gets 20 frames, or 0.4 s, to settle.
    c.anim->SetInteger("doubleHandeMode", 1);
    c.w.Frames(20);
    EXPECT_TRUE(c.In("OneHanded", 2));
    Transform* hand = c.anim->GetBoneTransform(HumanBone::RightHand);
    Transform* shoulder = c.anim->GetBoneTransform(HumanBone::RightUpperArm);
    // Taken into the root's own axes, so z means forward whichever way the character faces.
    Vec3 reach = c.root->transform().InverseTransformDirection(hand->position() - shoulder->position());
    EXPECT_GT(reach.z, 0.4f) << "the gun arm points forward";
    EXPECT_LT(math::Angle(hand->rotation() * math::kForward, c.root->transform().forward()), 15.0f)
        << "the gun hand faces forward";
    c.anim->SetInteger("doubleHandeMode", 2);
    c.w.Frames(20);
    EXPECT_TRUE(c.In("Shouldered", 2));
    c.anim->SetInteger("doubleHandeMode", 0);
    c.w.Frames(20);
    EXPECT_TRUE(c.In("Empty", 2));

    c.anim->SetTrigger("Hit");
    c.w.Frames(4);
    EXPECT_TRUE(c.In("Hit", 3));
    // 32 frames after the trigger, 0.64 s, the reaction must have cleared itself from layer 3.
    c.w.Frames(28);
    EXPECT_TRUE(c.In("Empty", 3));

    c.anim->SetLayerWeight(1, 1);
    c.w.Frames(5);
    EXPECT_TRUE(c.In("Airborne", 1));
    c.anim->SetTrigger("landing");
    // Landing is checked early, after 0.14 s, and then once more after 0.84 s, when the layer
    // should have fallen back to Airborne by itself.
    c.w.Frames(7);
    EXPECT_TRUE(c.In("Landing", 1));
    c.w.Frames(35);
    EXPECT_TRUE(c.In("Airborne", 1));
    c.anim->SetLayerWeight(1, 0);

    c.anim->SetBool("Death", true);
    c.w.Frames(100);
    EXPECT_TRUE(c.In("Death"));
    EXPECT_LT(c.anim->GetBoneTransform(HumanBone::Hips)->position().y, 0.3f) << "lying on the ground";
}

TEST(Content, CreatureLocomotesAttacksAndGetsUp) {
    Character c("animation/Creature.json");
    auto& blows = c.root->AddComponent<BlowCounter>();
    c.w.Frames(2);
    EXPECT_TRUE(c.In("Grounded"));

    for (int i = 0; i < 100; ++i) {
        // The damped form moves only part of the way to its target per call, so it has to be
        // repeated every frame with that frame's 0.02 s.
        c.anim->SetFloat("Forward", 1, 0.1f, 0.02f);
        c.w.Frames(1);
    }
    EXPECT_GT(c.root->transform().position().z, 5.0f) << "running by root motion";
    for (int i = 0; i < 50; ++i) {
        c.anim->SetFloat("Forward", 0, 0.1f, 0.02f);
        c.anim->SetFloat("Turn", 1.5f, 0.1f, 0.02f);
        c.w.Frames(1);
    }
    float z = c.root->transform().position().z;
    // No parameter is set during these frames, so the turn value holds while the drift along z is
    // measured.
    c.w.Frames(20);
    EXPECT_NEAR(c.root->transform().position().z, z, 0.01f) << "turning in place does not walk";
    c.anim->SetFloat("Turn", 0);

    c.anim->SetBool("KickHand", true);
    c.w.Frames(10);
    EXPECT_TRUE(c.In("Attack"));
    c.w.Frames(45);
    // 55 frames, or 1.1 s, after KickHand was set, one blow is due; at 105 frames there must be
    // exactly two. The flag stays true so that the attack repeats.
    EXPECT_EQ(blows.blows, 1) << "the blow lands at the hit frame";
    c.w.Frames(50);
    EXPECT_EQ(blows.blows, 2) << "once a swing";
    c.anim->SetBool("KickHand", false);
    c.w.Frames(15);
    EXPECT_TRUE(c.In("Grounded"));

    c.anim->SetBool("OnGround", false);
    c.anim->SetFloat("Jump", -3);
    c.w.Frames(10);
    EXPECT_TRUE(c.In("Airborne"));
    c.anim->SetBool("OnGround", true);
    c.w.Frames(10);
    EXPECT_TRUE(c.In("Grounded"));

    c.anim->SetBool("Crouch", true);
    c.w.Frames(15);
    EXPECT_TRUE(c.In("Crouching"));
    c.anim->SetBool("Crouch", false);
    c.w.Frames(15);

    for (const char* getUp : {"GetUpFromBack", "GetUpFromBelly"}) {
        c.anim->SetBool(getUp, true);
        c.w.Frames(1);
        // A bool does not clear itself as a trigger does. It is up for one frame only, and the
        // state must then play on without it.
        c.anim->SetBool(getUp, false);
        EXPECT_TRUE(c.In(getUp));
        // Lying at the start: the hips near the ground, face up on the back, down on the belly.
        Transform* hips = c.anim->GetBoneTransform(HumanBone::Hips);
        EXPECT_LT(hips->position().y, 0.3f);
        float up = (hips->rotation() * math::kForward).y;
        // The hips' forward axis has y near 1 when face up and near -1 when face down. Negating it
        // for the belly lets one threshold serve both; 0.9 allows about 26 degrees off vertical.
        EXPECT_GT(std::string(getUp) == "GetUpFromBack" ? up : -up, 0.9f) << getUp;
        c.w.Frames(120);
        // The second pass needs this return to Grounded, since it starts from wherever the first
        // one ended.
        EXPECT_TRUE(c.In("Grounded")) << getUp;
        EXPECT_GT(hips->position().y, 0.8f);
    }

    c.anim->SetBool("MachineGunMode", true);
    c.w.Frames(20);
    EXPECT_TRUE(c.In("HoldGun", 1));
}
