#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/player/FootIKPosition.h"
#include "game/player/GravityAnomalia.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using namespace game;
using player_test::Box;
using player_test::Floor;
using player_test::PlayerScene;

namespace {

/// The player without its input component, so a test sets the inputs.
// Most of these check the ground ray, so the feet's measurements are taken
// away too (standing on the feet is checked with the foot grounding); a test
// that asks for feet keeps them.
enum class Feet { Off, On };
struct Still : PlayerScene {
    explicit Still(const std::string& ground = Floor(), Vec3 at = {0, 0, 0}, const std::string& after = "",
                   Feet feet = Feet::Off)
        : PlayerScene(ground, at, after) {
        Frames(1);
        Destroy(*user());
        if (feet == Feet::Off) Destroy(*player->GetComponent<game::FootIKPosition>());
        Frames(1);
    }
};

// Counts the root motion the animator produced in steps on the ground.
struct RootMotionProbe : Behaviour {
    Vec3 grounded{0};
    int steps = 0;
    float highest = -1e9f;
    void OnLateFrame() override {
        auto* ph = GetComponent<HumPhysic>();
        if (ph && ph->isOnGround) {
            grounded += GetComponent<Animator>()->deltaPosition();
            ++steps;
        }
        highest = std::max(highest, transform().position().y);
    }
};

}  // namespace

TEST(HumPhysic, SetUpAddsASlipperyCapsuleAndABodyWithoutGravity) {
    Still s;
    RigidBody* body = s.player->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->freezeRotation());
    auto* cap = s.player->GetComponent<CapsuleCollider>();
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->center(), Vec3(0, 1.1f, 0));
    EXPECT_FLOAT_EQ(cap->radius(), 0.25f);
    EXPECT_FLOAT_EQ(cap->height(), 1.2f);
    EXPECT_EQ(cap->material().dynamicFriction, 0);
    EXPECT_EQ(cap->material().staticFriction, 0);
    EXPECT_EQ(s.animator().updateMode, AnimatorUpdateMode::AnimatePhysics);
    EXPECT_NEAR(s.physic().GravityMagnit(), 9.81f, 1e-4f);
    EXPECT_EQ(s.physic().GravityNormal(), Vec3(0, -1, 0));
}

TEST(HumPhysic, OverTheVoidOnlyALongStepCountsAsAirborne) {
    // 3 g dt is the whole reach of the ground ray: above 0.5 m (a step longer
    // than about 0.017 s) the player falls; below, it counts as grounded over
    // nothing and the pivot correction pulls it down instead.
    struct Case {
        float step;
        bool airborne;
    } cases[] = {{0.016f, false}, {0.0169f, false}, {0.017f, true}, {0.02f, true}};
    for (auto c : cases) {
        testing_support::TestWorld w;
        w->time().fixedDelta = c.step;
        w.Objects(R"([{"template": "templates/Player.json", "position": [0, 10, 0]}])");
        w.Frames(8, c.step);
        auto* ph = w->scene().FindWithTag("Player")->GetComponent<HumPhysic>();
        EXPECT_NEAR(ph->DistToGround(), 3 * 9.81f * c.step, 1e-4f) << c.step;
        EXPECT_EQ(!ph->isOnGround, c.airborne) << c.step;
        EXPECT_EQ(ph->rgb->velocity().y < -0.1f, c.airborne) << c.step;
    }
}

TEST(HumPhysic, AFallFromThreeMetresLandsOnceAndStandsOnTheFloor) {
    Still s(Floor(), {0, 3, 0});
    int landings = 0;
    bool wasLanding = false, wasAirborne = false;
    float airWeight = 0;
    for (int i = 0; i < 150; ++i) {
        s.Frames(1);
        bool landing = s.animator().GetCurrentStateInfo(1).IsName("Landing");
        if (landing && !wasLanding) ++landings;
        wasLanding = landing;
        wasAirborne = wasAirborne || !s.physic().isOnGround;
        airWeight = std::max(airWeight, s.animator().GetLayerWeight(1));
    }
    EXPECT_TRUE(wasAirborne);
    EXPECT_EQ(landings, 1);
    EXPECT_GT(airWeight, 0.99f) << "the airborne layer took over during the fall";
    EXPECT_LE(s.animator().GetLayerWeight(1), 0.0f) << "and faded out after landing";
    EXPECT_NEAR(s.pos().y, 0, 0.011f);
    EXPECT_TRUE(s.physic().isOnGround);
}

TEST(HumPhysic, GroundBelowIsReachedAtTheLimitedSpeedTheLastBitExactly) {
    Still s(Floor(), {0, 0.3f, 0});
    // The first steps after start skip the measurement.
    std::vector<float> heights;
    for (int i = 0; i < 20; ++i) {
        s.Frames(1);
        heights.push_back(s.pos().y);
    }
    int moving = 0;
    for (size_t i = 1; i < heights.size(); ++i) {
        float fell = heights[i - 1] - heights[i];
        if (fell > 1e-4f) {
            ++moving;
            EXPECT_NEAR(fell, 0.02f, 1e-3f) << "at 1 m/s and a step of 0.02 s, step " << i;
        }
    }
    EXPECT_EQ(moving, 15);
    EXPECT_NEAR(heights.back(), 0, 1e-4f);
}

TEST(HumPhysic, AKerbUnderThePivotGivesANegativeDistanceAndLifts) {
    Still s(Floor() + "," + Box("Kerb", {0, 0.15f, 0}, {2, 0.3f, 2}), {0, 0, 0});
    float lowest = 1;
    for (int i = 0; i < 30; ++i) {
        s.Frames(1);
        lowest = std::min(lowest, s.physic().DistToGround());
    }
    EXPECT_NEAR(lowest, -0.3f, 0.02f);
    EXPECT_NEAR(s.pos().y, 0.3f, 0.011f);
}

TEST(HumPhysic, TurnInputTurnsHalfARoundPerSecondAndNoneLeavesTheYaw) {
    Still s;
    s.Frames(5);
    struct Case {
        float turn, degrees;
    } cases[] = {{0, 0}, {1, 180}, {-0.5f, -90}};
    for (auto c : cases) {
        s.hac().inputParamTurn = c.turn;
        float before = s.physic().newYAngle;
        Vec3 facing = s.t().forward();
        s.Frames(50);
        EXPECT_NEAR(s.physic().newYAngle - before, c.degrees, 0.01f) << c.turn;
        // What has been applied lags by the one step asked for last.
        float applied = math::SignedAngle(facing, s.t().forward(), math::kUp);
        float expect = c.degrees - c.turn * 180 * 0.02f;
        EXPECT_NEAR(math::WrapDegrees360(applied - expect + 180) - 180, 0, 0.05f) << c.turn;
        s.hac().inputParamTurn = 0;
        s.Frames(1);
    }
}

TEST(HumPhysic, WalkAcrossStepKerbAndRampEndsWhereRootMotionSays) {
    // Along +z: a 0.15 m step, a 0.3 m kerb, then a ramp up 1 m over 5 m to
    // a platform.
    float slope = std::atan2(1.0f, 5.0f) * math::kRad2Deg;
    std::string ground = Floor() + "," + Box("Step", {0, 0.075f, 4}, {4, 0.15f, 2}) + "," +
                         Box("Kerb", {0, 0.15f, 7.25f}, {4, 0.3f, 0.5f}) + "," +
                         R"({"name": "Ramp", "position": [0, 0.5, 12.5], "rotation": [)" + std::to_string(-slope) +
                         R"(, 0, 0], "scale": [4, 0.02, 5.1], "components": [{"type": "BoxCollider"}]})" + "," +
                         Box("Platform", {0, 0.5f, 20.01f}, {4, 1, 10});
    PlayerScene s(ground, {0, 0, 0});
    s.Settle(10);
    auto& probe = s.player->AddComponent<RootMotionProbe>();
    Vec3 start = s.pos();
    s.input().script().SetAxis("Vertical", 1);
    s.Frames(230);
    s.input().script().SetAxis("Vertical", 0);
    s.Frames(40);

    Vec3 moved = s.pos() - start;
    EXPECT_GT(probe.steps, 200);
    EXPECT_NEAR(moved.x, probe.grounded.x, 0.02f);
    EXPECT_NEAR(moved.z, probe.grounded.z, 0.02f);
    EXPECT_GT(moved.z, 11) << "it got onto the ramp";
    // The pivot stands on the surface where it stopped.
    float surface = std::min((s.pos().z - 10) / 5 + 0.01f, 1.0f);
    EXPECT_NEAR(s.pos().y, surface, 0.03f);
    EXPECT_GT(probe.highest, 0.29f) << "it went over the kerb";
}

TEST(GravityAnomalia, PullsAwayFromTheZoneAxisInsideAndGivesBackTheWorldsOutside) {
    Still s(Floor(), {0, 0, 0}, R"({"name": "Zone", "components": [{"type": "GravityAnomalia"}]})");
    auto* zone = s.Find("Zone")->GetComponent<GravityAnomalia>();
    ASSERT_TRUE(zone->hp) << "the zone found the player at start";
    struct Case {
        Vec3 at, gravity;
    } cases[] = {
        {{1, 0, 2}, {0, 0, 9}},         {{1, 0, 0}, {0, 0, 0}},      {{-2, -2, 0}, {0, -9, 0}},
        {{0, 3, 3}, {0, -9.81f, 0}},    // |p| >= 4: outside
        {{3, 0, 1}, {0, -9.81f, 0}},    // x reaches weight 3
        {{2.9f, 0, -1}, {0, 0, -9}},
    };
    for (auto c : cases) {
        s.t().SetPosition(c.at);
        zone->OnPhysicsStep();
        EXPECT_LT(glm::length(s.physic().Gravity() - c.gravity), 1e-4f) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    s.t().SetPosition({1, 0, 0});
    zone->OnPhysicsStep();
    EXPECT_EQ(s.physic().GravityNormal(), Vec3(0)) << "on the axis there is no down";
}

TEST(GravityAnomalia, ItsGravityIgnoresTheZonesRotationButNotItsScale) {
    Still s(Floor(), {0, 0, 0},
            R"({"name": "Zone", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
                "components": [{"type": "GravityAnomalia"}]})");
    auto* zone = s.Find("Zone")->GetComponent<GravityAnomalia>();
    // Local (0, 0, 3) is world (10 + 6, 0, 0): too far at scale 1, inside at scale 2.
    s.t().SetPosition({16, 0, 0});
    zone->OnPhysicsStep();
    EXPECT_LT(glm::length(s.physic().Gravity() - Vec3(0, 0, 9)), 1e-4f)
        << "local z away from the axis, used as a world direction";
}

TEST(GravityAnomalia, WithTwoZonesTheLastToRunDecides) {
    Still s(Floor(), {0, 0, 0},
            R"({"name": "Near", "components": [{"type": "GravityAnomalia"}]},
               {"name": "Far", "position": [50, 0, 0], "components": [{"type": "GravityAnomalia"}]})");
    s.t().SetPosition({1, 0, 2});
    s.Frames(1);
    EXPECT_NEAR(s.physic().Gravity().y, -9.81f, 1e-4f) << "the far zone ran last and gave the world's";
}

TEST(GravityAnomalia, ThePlayerFallsTowardTheZonesWallAndWalksInsideTheTube) {
    // A tube along x of radius 2.5 around the zone's axis, open at both ends,
    // with its floor lying below the axis; the player starts at the side of
    // the axis, so the zone pulls it sideways (+z) onto the wall.
    std::string tube;
    for (int i = 0; i < 12; ++i) {
        float a = i * 30.0f;
        float r = 2.75f;
        float y = -std::cos(a * math::kDeg2Rad) * r, z = std::sin(a * math::kDeg2Rad) * r;
        tube += (i ? "," : "") + std::string(R"({"name": "Tube)") + std::to_string(i) + R"(", "position": [0, )" +
                std::to_string(y) + ", " + std::to_string(z) + R"(], "rotation": [)" + std::to_string(-a) +
                R"(, 0, 0], "scale": [8, 0.5, 1.6], "components": [{"type": "BoxCollider"}]})";
    }
    Still s(tube, {-2, -2.5f, 0}, R"({"name": "Zone", "components": [{"type": "GravityAnomalia"}]})", Feet::On);
    s.t().SetEulerAngles({0, 90, 0});  // walking along the tube
    s.Frames(20);
    EXPECT_TRUE(s.physic().isOnGround);
    EXPECT_NEAR(s.pos().y, -2.5f, 0.03f) << "standing on the tube's floor";
    EXPECT_LT(glm::length(s.physic().Gravity() - Vec3(0, -9, 0)), 1e-3f) << "the zone's own gravity";

    s.hac().inputParamForward = 0.5f;
    s.Frames(150);
    EXPECT_GT(s.pos().x, 1.5f) << "walked along the tube";
    EXPECT_NEAR(s.pos().y, -2.5f, 0.05f);

    // Off the axis to the side, nothing below: it falls toward the wall, 1.5 m
    // off, in about 0.8 s (it slides along the curve as it comes). The body
    // reads the feet measured in the step before (its root motion comes before
    // the IK pass), so in the first step after being put there by hand it
    // still stands on the tube's floor: the fall starts one step late.
    s.hac().inputParamForward = 0;
    s.t().SetPosition({0, 0, 1.0f});
    s.physic().rgb->SetVelocity(Vec3(0));
    s.Frames(1);  // the step that still has the floor's feet
    int steps = 0;
    do s.Frames(1);
    while (!s.physic().isOnGround && ++steps < 60);
    EXPECT_GE(steps, 35) << "a fall, not a jump onto the wall";
    EXPECT_LT(steps, 45);
    EXPECT_GT(s.pos().z, 2.0f) << "pulled onto the side wall";
    EXPECT_GT(s.pos().y, -1.5f) << "not down on the floor";
    s.Frames(5);
    EXPECT_TRUE(s.physic().isOnGround) << "and stays on it, on its feet";
    EXPECT_GT(s.player->GetComponent<game::FootIKPosition>()->LeftFootOffsetByGravAxis(), -1);
}

namespace {
// Records the order of the hooks around the player's animator in a frame.
struct HookOrder : Behaviour {
    std::string log;
    void OnPhysicsStep() override { log += "step "; }
    void OnRootMotion() override { log += "root "; }
    void OnIK(int) override { log += "ik "; }
    void OnLateFrame() override { log += "late "; }
};
}  // namespace

TEST(HumPhysic, TheAnimatorRunsInsideThePhysicsStepWithTheIKPassAfterIt) {
    Still s;
    auto& order = s.player->AddComponent<HookOrder>();
    s.Frames(2);
    order.log.clear();
    s.Frames(2);
    EXPECT_EQ(order.log, "step root ik late step root ik late ");
    // A frame with two physics steps evaluates the animator twice.
    order.log.clear();
    s.w.Frames(1, 0.04f);
    EXPECT_EQ(order.log, "step root ik step root ik late ");
}

TEST(HumPhysic, TheAimUpdateRunsOnlyInAFrameAfterAPhysicsStep) {
    Still s;
    s.Frames(3);
    float last = s.physic().lastFixedTime;
    EXPECT_FLOAT_EQ(last, Time::PhysicsTime());
    int updates = 0;
    for (int i = 0; i < 6; ++i) {
        s.w.Frames(1, 0.01f);  // a physics step every other frame
        if (s.physic().lastFixedTime != last) ++updates;
        last = s.physic().lastFixedTime;
    }
    EXPECT_EQ(updates, 3);
}
