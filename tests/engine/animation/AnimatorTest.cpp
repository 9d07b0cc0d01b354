/*
 * Runs animator controllers written as inline JSON on a small test rig and checks the poses, state
 * times, hooks and error messages that come out. A typical test builds the controller text, hands
 * it to a Rig, sets parameters, steps the world by 0.02 s at a time and reads the animator's state
 * or a bone's angle. Hooks are observed through small components, and through a state behaviour
 * that the controller creates by name and that reports into one global record. Expected numbers
 * follow from the step length and from clips such as Walk, which covers 1.5 m in its 1 s.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "tests/engine/animation/AnimatorTestRig.h"

using namespace engine;
using animation_test::kClips;
using animation_test::Rig;

namespace {

// Both arguments are the inside of a JSON array: objects separated by commas, without the
// brackets, which are added here. The shared test clips are put in front, so layers can name Idle,
// Pose, Walk or Flat without declaring them.
std::string Controller(const std::string& parameters, const std::string& layers) {
    return std::string(R"({"clips": [)") + kClips + R"(], "parameters": [)" + parameters + R"(], "layers": [)" +
           layers + "]}";
}

/// Counts what state behaviours hear (one global probe: tests run one at a time).
struct ProbeCounts {
    int enter = 0, update = 0, exit = 0, move = 0, ik = 0;
    // Starts below any real state time, so a move hook that was never called can't pass for one
    // called at time 0.
    float lastMoveTime = -1;
    float lastDeltaZ = 0;
};
// The controller creates the state behaviours from JSON, so a test holds no pointer to them and
// reads their calls here. Counts carry over between tests unless the test starts with g_probe =
// {}.
ProbeCounts g_probe;

struct TestStateProbe : StateMachineBehaviour {
    // Plays no part in the counting. It gives controllers a field to set from JSON, and the file
    // checks give it a string to provoke the type error.
    float tuning = 0;
    static void Describe(StateBehaviourFields<TestStateProbe>& f) { f.Field("tuning", &TestStateProbe::tuning); }
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++g_probe.enter; }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++g_probe.update; }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++g_probe.exit; }
    void OnStateMove(Animator& a, const AnimatorStateInfo& info, int) override {
        ++g_probe.move;
        g_probe.lastMoveTime = info.normalizedTime;
        g_probe.lastDeltaZ = a.deltaPosition().z;
    }
    void OnStateIK(Animator&, const AnimatorStateInfo&, int) override { ++g_probe.ik; }
};
REGISTER_STATE_BEHAVIOUR(TestStateProbe);

// A comes first and is therefore the state the animator starts in. The text is a printf format
// whose %s takes the transitions, so a literal percent sign added here would have to be doubled.
const char* kTwoStates = R"({"name": "Base", "states": [{"name": "A", "clip": "Idle"}, {"name": "B", "clip": "Idle"}],
                             "transitions": [%s]})";

std::string TwoStates(const std::string& transitions) {
    char buf[2048];
    // snprintf cuts the text at 2047 characters, and a longer transition list would reach the
    // parser as broken JSON.
    std::snprintf(buf, sizeof buf, kTwoStates, transitions.c_str());
    return buf;
}

}  // namespace

TEST(Animator, TriggerFiresItsTransitionOnceAndIsConsumed) {
    Rig r(Controller(R"({"name": "Go", "type": "Trigger"})",
                     TwoStates(R"({"from": "A", "to": "B", "conditions": ["Go"]},
                                  {"from": "B", "to": "A", "conditions": ["Go"]})")));
    r.Step();
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("A"));
    r.anim->SetTrigger("Go");
    EXPECT_TRUE(r.anim->GetTrigger("Go"));
    // Both transitions wait for Go. If the first one did not consume the trigger, the animator
    // would swing back to A in one of the following steps.
    r.Step();
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B")) << "one transition, not back again";
    EXPECT_FALSE(r.anim->GetTrigger("Go"));
    r.Step(5);
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B"));

    // A trigger that no transition of the current state needs waits.
    r.anim->SetTrigger("Go");
    r.anim->ResetTrigger("Go");
    r.Step();
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B"));
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("Base.B"));
}

TEST(Animator, ConditionsAndExitTime) {
    // A row has one transition from A to B, a setter that runs before the first step, and whether
    // B is expected. Greater is strict: 0.5 does not pass a threshold of 0.5. In the last row
    // speed passes with 0.4 but flag is still false, so the transition must not fire.
    struct Case {
        const char* name;
        const char* transition;
        void (*set)(Animator&);
        bool fires;
    } cases[] = {
        {"bool set", R"({"from": "A", "to": "B", "conditions": ["flag"]})", [](Animator& a) { a.SetBool("flag", true); },
         true},
        {"bool unset", R"({"from": "A", "to": "B", "conditions": ["flag"]})", [](Animator&) {}, false},
        {"not bool", R"({"from": "A", "to": "B", "conditions": ["!flag"]})", [](Animator&) {}, true},
        {"int equals", R"({"from": "A", "to": "B", "conditions": [{"parameter": "mode", "mode": "Equals", "threshold": 2}]})",
         [](Animator& a) { a.SetInteger("mode", 2); }, true},
        {"int differs", R"({"from": "A", "to": "B", "conditions": [{"parameter": "mode", "mode": "Equals", "threshold": 2}]})",
         [](Animator& a) { a.SetInteger("mode", 1); }, false},
        {"int not equal", R"({"from": "A", "to": "B", "conditions": [{"parameter": "mode", "mode": "NotEqual", "threshold": 2}]})",
         [](Animator& a) { a.SetInteger("mode", 1); }, true},
        {"float greater", R"({"from": "A", "to": "B", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.5}]})",
         [](Animator& a) { a.SetFloat("speed", 0.6f); }, true},
        {"float not greater", R"({"from": "A", "to": "B", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.5}]})",
         [](Animator& a) { a.SetFloat("speed", 0.5f); }, false},
        {"float less", R"({"from": "A", "to": "B", "conditions": [{"parameter": "speed", "mode": "Less", "threshold": 0.5}]})",
         [](Animator& a) { a.SetFloat("speed", 0.4f); }, true},
        {"all must hold", R"({"from": "A", "to": "B", "conditions": ["flag", {"parameter": "speed", "mode": "Less", "threshold": 0.5}]})",
         [](Animator& a) { a.SetFloat("speed", 0.4f); }, false},
    };
    const char* params = R"({"name": "flag", "type": "Bool"}, {"name": "mode", "type": "Int"},
                            {"name": "speed", "type": "Float"})";
    for (const Case& c : cases) {
        // A fresh rig per row, since parameters and the state reached would otherwise carry over.
        // No transition leads back from B, so the second step can't hide one that fired.
        Rig r(Controller(params, TwoStates(c.transition)));
        c.set(*r.anim);
        r.Step(2);
        EXPECT_EQ(r.anim->GetCurrentStateInfo(0).IsName("B"), c.fires) << c.name;
    }

    // Exit time: the transition waits for 0.75 of the state, with no condition.
    Rig r(Controller("", TwoStates(R"({"from": "A", "to": "B", "exitTime": 0.75})")));
    r.Step(36);  // 0.72 s of a 1 s state
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("A"));
    r.Step(2);
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B"));
    // Step 37 stands at 0.74 and step 38 at 0.76, which passes 0.75. The 0.01 of overshoot is
    // dropped: B starts at 0.
    EXPECT_NEAR(r.anim->GetCurrentStateInfo(0).normalizedTime, 0.0f, 1e-6f);
}

TEST(Animator, CrossFadeTakesItsDurationAndAnyStateCutsIn) {
    Rig r(Controller(R"({"name": "go", "type": "Trigger"}, {"name": "dead", "type": "Bool"})",
                     R"({"name": "Base", "states": [{"name": "A", "clip": "Idle"}, {"name": "B", "clip": "Pose"},
                                                   {"name": "Dead", "clip": "Idle"}],
                         "transitions": [{"from": "A", "to": "B", "conditions": ["go"], "duration": 0.2},
                                         {"from": "Any", "to": "Dead", "conditions": ["dead"], "canTransitionToSelf": false}]})"));
    r.Step();
    r.anim->SetTrigger("go");
    r.Step(6);  // the fade starts in the first of these steps: 0.1 s into 0.2 s
    ASSERT_TRUE(r.anim->IsInTransition(0));
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("A"));
    EXPECT_TRUE(r.anim->GetNextStateInfo(0).IsName("B"));
    // Halfway between bind pose and the posed arm: 45 degrees.
    Quat arm = r.Bone(HumanBone::LeftUpperArm).localRotation();
    EXPECT_NEAR(math::Angle(arm, math::Identity()), 45.0f, 2.0f);
    // The step that starts the fade adds no fade time, so the eleven steps since the trigger give
    // 10 x 0.02 s = 0.2 s, just the full duration.
    r.Step(5);
    EXPECT_FALSE(r.anim->IsInTransition(0));
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("B"));
    EXPECT_NEAR(math::Angle(r.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 90.0f, 0.5f);

    r.anim->SetBool("dead", true);
    // The Any transition has no duration, so it takes hold within one step. The bool stays true
    // afterwards, and canTransitionToSelf false is what keeps the transition from firing again out
    // of Dead.
    r.Step();
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("Dead"));
    r.Step(3);
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("Dead"));
    EXPECT_GT(r.anim->GetCurrentStateInfo(0).normalizedTime, 0.05f) << "not re-entered every step";
}

TEST(Animator, LayerAtHalfWeightBlendsItsPoseHalfway) {
    Rig r(Controller("", R"({"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}]},
                            {"name": "Arms", "weight": 0.5, "mask": ["LeftArm"], "states": [{"name": "Pose", "clip": "Pose"}]})"));
    r.Step();
    // Idle leaves the arm at 0 degrees and Pose holds it at 90, so the angle read is the layer's
    // effective weight times 90.
    EXPECT_NEAR(math::Angle(r.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 45.0f, 0.5f);
    r.anim->SetLayerWeight(1, 1.04f);
    EXPECT_FLOAT_EQ(r.anim->GetLayerWeight(1), 1.04f) << "kept as set";
    r.Step();
    // The getter returns 1.04, but the blend treats it as 1: without that limit the arm would
    // overshoot to about 93.6 degrees.
    EXPECT_NEAR(math::Angle(r.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 90.0f, 0.5f);
    r.anim->SetLayerWeight(1, 0);
    r.Step();
    EXPECT_NEAR(math::Angle(r.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 0.0f, 0.5f);
    r.anim->SetLayerWeight(0, 0.2f);
    EXPECT_FLOAT_EQ(r.anim->GetLayerWeight(0), 1.0f) << "the base layer always weighs 1";

    // An empty state lets the layers below show through; fading into a clip
    // fades its override in.
    Rig e(Controller(R"({"name": "aim", "type": "Bool"})",
                     R"({"name": "Base", "states": [{"name": "Pose", "clip": "Pose"}]},
                        {"name": "Arms", "weight": 1, "states": [{"name": "Empty"}, {"name": "Down", "clip": "Idle"},
                                                                  {"name": "Flat", "clip": "Flat"}],
                         "transitions": [{"from": "Empty", "to": "Flat", "conditions": ["aim"], "duration": 0.2}]})"));
    e.Step();
    EXPECT_NEAR(math::Angle(e.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 90.0f, 0.5f);
    e.anim->SetBool("aim", true);
    e.Step(6);
    // Six steps are 0.1 s into the 0.2 s fade, as the first one only starts it, so Flat counts
    // half and pulls the arm from 90 to 45 degrees. At the end it covers the base pose entirely.
    EXPECT_NEAR(math::Angle(e.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 45.0f, 2.0f);
    e.Step(5);
    EXPECT_NEAR(math::Angle(e.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 0.0f, 0.5f);

    // A mask keeps the layer off other bones.
    Rig m(Controller("", R"({"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}]},
                            {"name": "Legs", "weight": 1, "mask": ["Legs"], "states": [{"name": "Pose", "clip": "Pose"}]})"));
    m.Step();
    EXPECT_NEAR(math::Angle(m.Bone(HumanBone::LeftUpperArm).localRotation(), math::Identity()), 0.0f, 0.5f);
}

TEST(Animator, NormalisedTimeRisesAndLoopsWithSpeed) {
    Rig r(Controller(R"({"name": "rate", "type": "Float", "default": 1})",
                     R"({"name": "Base", "states": [{"name": "Walk", "clip": "Walk", "speed": 2, "speedParameter": "rate"}]})"));
    r.Step(10);  // 0.2 s at speed 2 of a 1 s clip
    EXPECT_NEAR(r.anim->GetCurrentStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    // 50 steps make 1 s, and speed 2 with rate 1 turns that into 2.0. The whole part counts
    // finished passes, the fraction is the place within the clip.
    r.Step(40);
    AnimatorStateInfo info = r.anim->GetCurrentStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 2.0f, 1e-3f) << "keeps rising past 1";
    EXPECT_TRUE(info.loop);
    // The speed parameter and the animator's own speed are separate factors on top of the state's
    // speed. Changing them affects only the time still to come, so the 2.0 already reached stays
    // and 0.1 is added.
    r.anim->SetFloat("rate", 0.5f);
    r.anim->speed = 0.5f;
    r.Step(10);  // 0.2 s x 2 x 0.5 x 0.5
    EXPECT_NEAR(r.anim->GetCurrentStateInfo(0).normalizedTime, 2.1f, 1e-3f);
}

TEST(Animator, DampedSetFloatApproachesTheTarget) {
    Rig r(Controller(R"({"name": "Forward", "type": "Float"})", R"({"name": "Base", "states": [{"name": "A"}]})"));
    float last = 0;
    for (int i = 0; i < 10; ++i) {
        r.anim->SetFloat("Forward", 1.0f, 0.1f, 0.02f);
        float v = r.anim->GetFloat("Forward");
        // Ten calls cover 0.2 s, two damping times. The value must rise in each one without
        // passing the target, which rules out both a jump and an overshoot.
        EXPECT_GT(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_GT(last, 0.5f);
    for (int i = 0; i < 100; ++i) r.anim->SetFloat("Forward", 1.0f, 0.1f, 0.02f);
    EXPECT_NEAR(r.anim->GetFloat("Forward"), 1.0f, 1e-3f);
    r.anim->SetFloat("Forward", 0.0f, 0.0f, 0.02f);
    EXPECT_EQ(r.anim->GetFloat("Forward"), 0.0f) << "no damping time sets at once";
    r.anim->SetFloat("Missing", 3.0f);
    // Forward is a Float, so the integer setter must not write it. The unknown name above is
    // ignored too and reads back as 0.
    r.anim->SetInteger("Forward", 3);
    EXPECT_EQ(r.anim->GetFloat("Missing"), 0.0f);
    EXPECT_EQ(r.anim->GetFloat("Forward"), 0.0f) << "a parameter of another type is left alone";
}

TEST(Animator, BlendTreesWeighTheirChildren) {
    const char* clips = R"({"name": "Zero", "length": 1},
                           {"name": "Right", "length": 1, "curves": [{"bone": "Head", "rotation": [0, 90, 0]}]},
                           {"name": "Up", "length": 1, "curves": [{"bone": "Head", "rotation": [-90, 0, 0]}]})";
    // The 1D children are listed with threshold 1 before threshold 0, so the weights can't depend
    // on rising order in the file.
    std::string c1 = std::string(R"({"clips": [)") + clips +
                     R"(], "parameters": [{"name": "x", "type": "Float"}, {"name": "y", "type": "Float"}],
                        "layers": [{"name": "Base", "states": [
                          {"name": "One", "blend": {"type": "1D", "parameter": "x", "children": [
                              {"clip": "Right", "threshold": 1}, {"clip": "Zero", "threshold": 0}]}},
                          {"name": "Two", "blend": {"type": "2D", "parameters": ["x", "y"], "children": [
                              {"clip": "Zero", "position": [0, 0]}, {"clip": "Right", "position": [1, 0]},
                              {"clip": "Up", "position": [0, 1]}]}}]}]})";
    Rig r(c1);
    Transform& head = r.Bone(HumanBone::Head);
    struct Case {
        float x;
        float degrees;
    } oneD[] = {{-1, 0}, {0, 0}, {0.5f, 45}, {1, 90}, {2, 90}};
    // Outside the thresholds the nearest child takes the full weight: -1 gives the same 0 degrees
    // as 0, and 2 the same 90 as 1.
    for (const Case& c : oneD) {
        r.anim->SetFloat("x", c.x);
        r.Step();
        EXPECT_NEAR(math::Angle(head.localRotation(), math::Identity()), c.degrees, 1.0f) << "x " << c.x;
    }
    r.anim->Play("Two");
    r.anim->SetFloat("x", 1);
    r.anim->SetFloat("y", 0);
    r.Step();
    // The angle is now measured against the expected rotation, because a turn of 90 degrees about
    // the wrong axis would read the same from identity.
    EXPECT_NEAR(math::Angle(head.localRotation(), math::Euler(0, 90, 0)), 0.0f, 1.0f);
    r.anim->SetFloat("x", 0);
    r.anim->SetFloat("y", 1);
    r.Step();
    EXPECT_NEAR(math::Angle(head.localRotation(), math::Euler(-90, 0, 0)), 0.0f, 1.0f);
    // (0, 0.5) lies halfway between Zero at (0, 0) and Up at (0, 1). Right must get no noticeable
    // share, or the head would turn sideways.
    r.anim->SetFloat("y", 0.5f);
    r.Step();
    EXPECT_NEAR(math::Angle(head.localRotation(), math::Euler(-45, 0, 0)), 0.0f, 1.5f);
}

namespace {
// Adds up the root motion it is handed without moving the object, so the position shows whether
// the animator applied anything on its own.
struct RootMotionTaker : Behaviour {
    int calls = 0;
    Vec3 total{0};
    void OnRootMotion() override {
        ++calls;
        total += sceneObject().GetComponent<Animator>()->deltaPosition();
    }
};
}  // namespace

TEST(Animator, WalkRootMotionMovesTheObjectOrIsHandedToTheHook) {
    const std::string c = Controller("", R"({"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]})");
    {
        Rig r(c);
        r.root->transform().SetRotation(math::Euler(0, 90, 0));  // walking along +x
        r.Step(50);  // one pass of the clip: 1.5 m
        EXPECT_NEAR(r.root->transform().position().x, 1.5f, 1e-3f);
        EXPECT_NEAR(r.root->transform().position().z, 0.0f, 1e-3f);
        // deltaPosition is in world directions: the clip walks along the object's z, the 90 degree
        // turn makes that x, and 1.5 m/s over 0.02 s is 0.03.
        EXPECT_NEAR(r.anim->deltaPosition().x, 0.03f, 1e-4f);
        r.anim->applyRootMotion = false;
        r.Step(10);
        EXPECT_NEAR(r.root->transform().position().x, 1.5f, 1e-3f);
        EXPECT_NEAR(r.anim->deltaPosition().x, 0.03f, 1e-4f) << "still reported";
    }
    {
        Rig r(c);
        auto& taker = r.root->AddComponent<RootMotionTaker>();
        r.Step(25);
        EXPECT_EQ(taker.calls, 25);
        EXPECT_NEAR(taker.total.z, 0.75f, 1e-3f);
        EXPECT_NEAR(glm::length(r.root->transform().position()), 0.0f, 1e-6f) << "the hook decides, nothing applied";
        taker.SetEnabled(false);
        // With the hook disabled the animator applies the motion itself again, and only from now
        // on: the 0.75 m the hook took are not made up.
        r.Step(25);
        EXPECT_NEAR(r.root->transform().position().z, 0.75f, 1e-3f) << "a disabled hook takes nothing";
    }
    {
        // A taller rig strides further: root motion scales with the hips' height.
        HumanoidShape tall;
        tall.height = 3.6f;
        Rig r(c, tall);
        // Scale 2 turns the 0.03 m step into 0.06 m, so the same 50 steps cover 3 m.
        EXPECT_NEAR(r.anim->humanScale(), 2.0f, 1e-3f);
        r.Step(50);
        EXPECT_NEAR(r.root->transform().position().z, 3.0f, 2e-3f);
    }
}

TEST(Animator, PhysicsModeEvaluatesPerStepNormalModePerFrameSwitchable) {
    g_probe = {};
    std::string c = std::string(R"({"clips": [)") + kClips +
                    R"(], "layers": [{"name": "Base", "states": [{"name": "A", "clip": "Idle",
                         "behaviours": [{"type": "TestStateProbe", "tuning": 2}]}]}]})";
    Rig r(c);
    r.anim->updateMode = AnimatorUpdateMode::AnimatePhysics;
    r.w->StepFrames(3, 0.04f);  // two physics steps a frame
    EXPECT_EQ(g_probe.update, 6);
    r.anim->updateMode = AnimatorUpdateMode::Normal;
    // In Normal mode the physics steps no longer count: three frames add one evaluation each, 6 +
    // 3 = 9.
    r.w->StepFrames(3, 0.04f);
    EXPECT_EQ(g_probe.update, 9);
    r.anim->SetEnabled(false);
    r.w->StepFrames(3, 0.04f);
    EXPECT_EQ(g_probe.update, 9) << "a disabled animator does not evaluate";
    // Neither switching modes nor disabling restarts the state, so it was entered once for the
    // whole run.
    EXPECT_EQ(g_probe.enter, 1);
}

TEST(Animator, StateBehavioursHearEnterUpdateMoveIKAndExit) {
    g_probe = {};
    std::string c = std::string(R"({"clips": [)") + kClips +
                    R"(], "parameters": [{"name": "Kick", "type": "Trigger"}],
                        "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle"},
                           {"name": "Kick", "clip": "Walk", "behaviours": [{"type": "TestStateProbe"}]}],
                         "transitions": [{"from": "Idle", "to": "Kick", "conditions": ["Kick"]},
                                         {"from": "Kick", "to": "Idle", "exitTime": 1}]}]})";
    Rig r(c);
    r.Step(3);
    EXPECT_EQ(g_probe.enter, 0);
    r.anim->SetTrigger("Kick");
    r.Step();
    EXPECT_EQ(g_probe.enter, 1);
    r.Step(10);
    // The trigger step enters Kick at time 0 and already runs its move and IK hooks, which is why
    // ten more steps make 11 calls while the time reads 10 x 0.02 = 0.2.
    EXPECT_EQ(g_probe.move, 11);
    EXPECT_EQ(g_probe.ik, 11);
    EXPECT_NEAR(g_probe.lastMoveTime, 0.2f, 1e-4f);
    EXPECT_NEAR(g_probe.lastDeltaZ, 0.03f, 1e-4f) << "the move hook sees this evaluation's root motion";
    // Takes the state from 0.2 to past 1, where the exit time sends it back to Idle. The trigger
    // is used up, so Kick is not entered again and exit stays at 1.
    r.Step(45);
    EXPECT_EQ(g_probe.exit, 1);
    EXPECT_TRUE(r.anim->GetCurrentStateInfo(0).IsName("Idle"));
}

namespace {
struct StepListener : Behaviour {
    int steps = 0;
    float lastArg = 0;
    void Step() { ++steps; }
    void Land(float v) { lastArg = v; }
    static void Describe(Fields<StepListener>& f) {
        f.Method("Step", &StepListener::Step);
        f.Method("Land", &StepListener::Land);
    }
};
REGISTER_COMPONENT(StepListener);
}  // namespace

TEST(Animator, EventCallsTheNamedMethodOncePerPass) {
    // Two layers run side by side: Walk loops below with the Step event near the middle of its
    // pass, while Hop plays once on top with its event right at the start.
    std::string c = std::string(R"({"clips": [)") + kClips +
                    R"(, {"name": "Hop", "length": 1, "loop": false, "events": [{"time": 0, "function": "Land", "argument": 2.5}]}],
                        "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]},
                                   {"name": "Top", "weight": 1, "states": [{"name": "Hop", "clip": "Hop"}]}]})";
    Rig r(c);
    auto& listener = r.root->AddComponent<StepListener>();
    r.Step(24);  // 0.48 s
    EXPECT_EQ(listener.steps, 0);
    EXPECT_FLOAT_EQ(listener.lastArg, 2.5f) << "an event at 0 fires on the first pass, with its argument";
    // The checks fall at 0.48 s, 0.52 s, 1.48 s and 1.54 s: the event sits between 0.48 and 0.52
    // of a pass and is called when the time moves across it.
    r.Step(2);
    EXPECT_EQ(listener.steps, 1);
    r.Step(48);
    EXPECT_EQ(listener.steps, 1);
    r.Step(3);
    EXPECT_EQ(listener.steps, 2) << "once in the next pass";
    listener.SetEnabled(false);
    // Runs from 1.54 to 2.54 and so crosses the event once while the listener is off; that call is
    // lost, not delivered later.
    r.Step(50);
    EXPECT_EQ(listener.steps, 2) << "disabled behaviours are not called";
    // Many passes in one long step still fire once per pass.
    listener.SetEnabled(true);
    // From 2.54 to 5.54 the time crosses the event at about 3.5, 4.5 and 5.5, which makes 2 + 3 =
    // 5.
    r.anim->Update(3.0f);
    EXPECT_EQ(listener.steps, 5);
}

TEST(Animator, HumanoidBonesAreFoundByRole) {
    Rig r(Controller("", R"({"name": "Base", "states": [{"name": "A"}]})"));
    struct Case {
        HumanBone bone;
        const char* name;
    } cases[] = {{HumanBone::Hips, "hips"},          {HumanBone::Spine, "spine"},
                 {HumanBone::Chest, "chest"},        {HumanBone::Head, "head"},
                 {HumanBone::LeftShoulder, "shoulder_l"}, {HumanBone::RightHand, "hand_r"},
                 {HumanBone::LeftFoot, "foot_l"}};
    for (const Case& c : cases) {
        Transform* t = r.anim->GetBoneTransform(c.bone);
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->sceneObject().name(), c.name);
    }
    EXPECT_EQ(r.anim->GetBoneTransform(HumanBone::LastBone), nullptr);
    EXPECT_TRUE(r.anim->isHuman());
    EXPECT_NEAR(r.Bone(HumanBone::LeftFoot).position().y, 0.1f, 1e-5f) << "ankle 0.1 m above the sole";
    EXPECT_LT(r.Bone(HumanBone::LeftFoot).position().x, 0.0f) << "left is -x";

    // An animator on an object without such bones has none.
    testing_support::TestWorld w;
    auto& bare = w->CreateObject("Bare").AddComponent<Animator>();
    EXPECT_FALSE(bare.isHuman());
}

TEST(Animator, ControllerFilesAreCheckedWithClearMessages) {
    testing_support::TestWorld w;
    // A document here breaks one rule and is otherwise complete enough to reach it, which is why
    // the clip cases still carry a layer. The expected text is only a part of the message, so
    // wording around it may change.
    struct Bad {
        const char* json;
        const char* expect;
    } bad[] = {
        {R"({"layers": []})", "at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})", "no clip \"Nope\""},
        {R"({"parameters": [{"name": "x", "type": "Vector"}], "layers": [{}]})", "unknown type \"Vector\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
         "no state \"B\""},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
         "needs a condition"},
        {R"({"parameters": [{"name": "f", "type": "Float"}], "layers": [{"states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": ["f"]}]}]})", "not a Bool or Trigger"},
        {R"({"parameters": [{"name": "b", "type": "Bool"}], "layers": [{"states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "b", "mode": "Greater", "threshold": 1}]}]}]})",
         "needs a Float or Int"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "NoSuchBehaviour"}]}]}]})",
         "unknown state behaviour"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "TestStateProbe", "tuning": "x"}]}]}]})",
         "TestStateProbe.tuning"},
        {R"({"clips": [{"name": "C", "curves": [{"bone": "Tail", "rotation": [0, 0, 0]}]}], "layers": [{}]})",
         "unknown humanoid bone \"Tail\""},
        {R"({"clips": [{"name": "C", "curves": [{"bone": "Head", "rotation": {"keys": [[0.5, 0, 0, 0], [0.2, 1, 1, 1]]}}]}], "layers": [{}]})",
         "key times must rise"},
        {R"({"clips": [{"name": "C", "events": [{"time": 3, "function": "F"}]}], "layers": [{}]})", "outside the clip"},
        {R"({"layers": [{"mask": ["Tentacles"]}]})", "unknown bone or group"},
        {R"({"clips": ["animation/Missing.json"], "layers": [{}]})", "clips[0]"},
    };
    for (const Bad& b : bad) {
        try {
            AnimatorController::Parse(*w, b.json, "bad.json");
            ADD_FAILURE() << "accepted " << b.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(b.expect), std::string::npos) << e.what();
            // rfind from position 0 is a starts-with test: the message has to open with the file
            // name passed to Parse.
            EXPECT_EQ(std::string(e.what()).rfind("bad.json", 0), 0u) << e.what();
        }
    }
}

TEST(Animator, SceneDataNamesTheControllerFile) {
    testing_support::TestWorld w;
    try {
        w->LoadSceneJson(R"({"objects": [{"name": "C", "components": [{"type": "Animator", "controller": "animation/None.json"}]}]})",
                         "s.json");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("s.json: /C: Animator.controller"), std::string::npos) << e.what();
    }
    // This animator names no controller, which is allowed. The world loads it after the failed
    // attempt above, and the final count of 1 shows that attempt left no animator behind.
    w->LoadSceneJson(R"({"objects": [{"name": "C", "components": [{"type": "Animator", "updateMode": "AnimatePhysics",
                         "applyRootMotion": false, "speed": 2}]}]})");
    auto* a = w->scene().Find("C")->GetComponent<Animator>();
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::AnimatePhysics);
    EXPECT_FALSE(a->applyRootMotion);
    EXPECT_EQ(a->speed, 2.0f);
    EXPECT_EQ(w->System<AnimationSystem>().animatorCount(), 1u);
}

namespace {

/// Writes down the hooks it hears, in order.
struct HookOrder : Behaviour {
    std::vector<std::string> calls;
    void OnStart() override { calls.push_back("start"); }
    void OnRootMotion() override { calls.push_back("root"); }
    void OnIK(int) override { calls.push_back("ik"); }
};

/// Adds a HookOrder to its own object from the hook the animator's mode
/// runs in: a physics step or a frame.
struct HookOrderAdder : Behaviour {
    // Has to match the animator's update mode, so that the new component appears in the same phase
    // as the evaluation that must not call it yet.
    bool fromPhysicsStep = false;
    HookOrder* added = nullptr;
    void OnPhysicsStep() override {
        if (fromPhysicsStep) Add();
    }
    void OnFrame() override {
        if (!fromPhysicsStep) Add();
    }
    void Add() {
        // The guard adds one component however many steps run. The object owns it, and the pointer
        // is kept for the test to read the calls.
        if (!added) added = &sceneObject().AddComponent<HookOrder>();
    }
};

}  // namespace

TEST(Animator, AHookOwnerAddedMidStepWaitsForItsStartAndDoesNotStopRootMotion) {
    const std::string c = Controller("", R"({"name": "Base", "ikPass": true, "states": [{"name": "Walk", "clip": "Walk"}]})");
    for (AnimatorUpdateMode mode : {AnimatorUpdateMode::AnimatePhysics, AnimatorUpdateMode::Normal}) {
        SCOPED_TRACE(mode == AnimatorUpdateMode::Normal ? "normal mode, added in a frame" : "physics mode, added in a step");
        Rig r(c);
        r.anim->updateMode = mode;
        auto& adder = r.root->AddComponent<HookOrderAdder>();
        adder.fromPhysicsStep = mode == AnimatorUpdateMode::AnimatePhysics;
        r.Step(3);
        ASSERT_NE(adder.added, nullptr);
        const std::vector<std::string>& calls = adder.added->calls;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "start");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "root"), 2);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ik"), 2);
        // The evaluation that ran before the hook's start moved the object
        // (one step of the 1.5 m/s walk); the two after it left it to the hook.
        EXPECT_NEAR(r.root->transform().position().z, 0.03f, 1e-4f);
    }
}

namespace {
struct CurrentWorldProbe : Behaviour {
    World* seen = nullptr;
    void OnRootMotion() override { seen = World::CurrentOrNull(); }
};
}  // namespace

TEST(Animator, AnUpdateCalledFromOutsideRunsItsHooksInItsOwnWorld) {
    Rig r(Controller("", R"({"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]})"));
    auto& probe = r.root->AddComponent<CurrentWorldProbe>();
    // Gives the probe its start, since the animator does not call hooks on a component that has
    // not started yet.
    r.Step();
    testing_support::TestWorld other;  // made last: current
    r.anim->Update(0.02f);
    EXPECT_EQ(probe.seen, &*r.w);
    // Update makes its own world current just for the call and then puts the previous one back, so
    // the caller's world is undisturbed.
    EXPECT_EQ(World::CurrentOrNull(), &*other);
}
