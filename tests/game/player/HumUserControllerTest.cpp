/*
 * Checks how the input component turns axes, keys and the camera's view into the driver's inputs.
 * Each case builds its surroundings, runs a frame or calls OnFrame itself, then reads the forward
 * input, the turn or the weapon holder's look point. The Fire1 tests follow one press to either a
 * kick or the gun's trigger, depending on whether a damageable object other than the player's own
 * parts is in reach.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "game/creatures/IDamageble.h"
#include "game/player/WeaponGun.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using namespace game;
using player_test::Box;
using player_test::Floor;
using player_test::PlayerScene;
using K = Inventar::GOTypes;

namespace {

// Returns one JSON object without a comma around it, so the caller supplies the separator when
// joining it to other objects.
std::string Damageble(const std::string& name, Vec3 at) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) +
           "," + std::to_string(at.z) +
           R"(], "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "IDamageble"}]})";
}

}  // namespace

// Shift, a wall and a low roof share one halving, so a wall with shift gives 0.5 and not 0.25. The
// dead zone is applied after it: 0.3 with shift becomes 0.15, below 0.2, and is cut to 0, while
// exactly 0.2 passes. Walls are 0.2 m thick, so their near faces lie at 2.4 m (slows) and 3.5 m
// (does not); the roofs' undersides are at 3.4 m and 4.4 m. The wall ahead slows walking backwards
// too.
TEST(HumUserController, WalkingInputIsHalvedAtMostOnceAndCutInsideTheDeadZone) {
    struct Case {
        const char* what;
        float vertical;
        bool shift;
        std::string around;
        float expect;
    } cases[] = {
        {"full", 1, false, "", 1},
        {"dead zone", 0.19f, false, "", 0},
        {"at the dead zone", 0.2f, false, "", 0.2f},
        {"slow walk", 1, true, "", 0.5f},
        {"slow walk cut to nothing", 0.3f, true, "", 0},
        {"wall ahead", 1, false, Box("Wall", {0, 1, 2.5f}, {4, 2, 0.2f}), 0.5f},
        {"wall ahead, backwards", -1, false, Box("Wall", {0, 1, 2.5f}, {4, 2, 0.2f}), -0.5f},
        {"wall out of reach", 1, false, Box("Wall", {0, 1, 3.6f}, {4, 2, 0.2f}), 1},
        {"low roof", 1, false, Box("Roof", {0, 3.5f, 0}, {4, 0.2f, 4}), 0.5f},
        {"high roof", 1, false, Box("Roof", {0, 4.5f, 0}, {4, 0.2f, 4}), 1},
        {"wall and roof", 1, false,
         Box("Wall", {0, 1, 2.5f}, {4, 2, 0.2f}) + "," + Box("Roof", {0, 3.5f, 0}, {4, 0.2f, 4}), 0.5f},
        {"wall and slow walk", 1, true, Box("Wall", {0, 1, 2.5f}, {4, 2, 0.2f}), 0.5f},
    };
    for (const auto& c : cases) {
        PlayerScene s(Floor() + (c.around.empty() ? "" : "," + c.around));
        s.Frames(1);
        s.input().script().SetAxis("Vertical", c.vertical);
        if (c.shift) s.input().script().HoldKey(Key::LeftShift);
        s.Frames(1);
        EXPECT_FLOAT_EQ(s.hac().inputParamForward, c.expect) << c.what;
    }
}

// In front, the turn is -2 times the sine of the angle: 30 gives -1, and 80 gives -2 * 0.9848 =
// -1.9696. Facing away it is a fixed 4 towards the view, because the sine shrinks again there and
// at 180 would leave the player with no turn at all.
TEST(HumUserController, TurnsTowardTheCamerasView) {
    PlayerScene s;
    s.Frames(1);
    SceneObject& cam = s.w->CreateObject("TestCamera");
    s.user()->mainCamera = &cam.transform();
    s.user()->hac->_weaponCtrl = nullptr;  // no aim correction
    struct Case {
        float playerYawInView;  // degrees the player faces right of the camera's view
        float turn;
    } cases[] = {{0, 0}, {30, -1}, {-30, 1}, {80, -1.9696155f}, {180, -4}, {150, -4}, {-150, 4}};
    for (auto c : cases) {
        cam.transform().SetEulerAngles({15, 40, 0});  // tilted down, facing off the world's axes
        s.t().SetRotation(math::Euler(0, 40 + c.playerYawInView, 0));
        // Calling OnFrame directly leaves no physics step in between that could turn the player
        // away from the yaw just set.
        s.user()->OnFrame();
        EXPECT_NEAR(s.hac().inputParamTurn, c.turn, 1e-4f) << c.playerYawInView;
    }
}

// Distance in front is judged from the player, not the camera: the near wall's face is at z = 0.8,
// yet 2.8 m from the camera, and it is still ignored.
TEST(HumUserController, LooksAtWhatTheViewShowsUnlessItIsRightInFront) {
    struct Case {
        const char* what;
        std::string around;
        bool atHit;
    } cases[] = {
        {"nothing in view", "", false},
        {"a wall 0.8 m in front", Box("Wall", {0, 1, 0.85f}, {6, 6, 0.1f}), false},
        {"a wall 6 m in front", Box("Wall", {0, 1, 6.05f}, {6, 6, 0.1f}), true},
    };
    for (const auto& c : cases) {
        PlayerScene s(c.around);
        s.Frames(1);
        SceneObject& cam = s.w->CreateObject("TestCamera");
        cam.transform().SetPosition({1, 1.5f, -2});  // beside the player, not through it
        s.user()->mainCamera = &cam.transform();
        s.user()->OnFrame();
        // With nothing usable in view the look point lies 50 m along the view: from z = -2 to z =
        // 48.
        Vec3 far = Vec3(1, 1.5f, 48);
        Vec3 look = s.weapons().lookAtPoint;
        if (c.atHit)
            EXPECT_NEAR(look.z, 6.0f, 1e-3f) << c.what;
        else
            EXPECT_LT(glm::length(look - far), 1e-3f) << c.what;
    }
}

TEST(HumUserController, Fire1KicksACreatureInReachAndOtherwisePullsTheTrigger) {
    PlayerScene s(Floor() + "," + Damageble("Creature", {0, 1.5f, 0.6f}));
    s.inventar().AddObjects(K::Gun, 1);
    s.Settle();
    s.hac().TakeGun(1);
    WeaponGun* gun = s.weapons().Gun();
    ASSERT_NE(gun, nullptr);
    Animator& a = s.animator();

    s.input().script().Hold("Fire1");
    s.Frames(1);
    EXPECT_TRUE(s.user()->CheckDamagebleNearChar());
    EXPECT_TRUE(a.GetTrigger("Kick")) << "kicks";
    EXPECT_FALSE(gun->isPressed) << "and does not shoot on that press";
    // Set by hand, since the kick left it false and the release would have nothing to clear.
    gun->isPressed = true;
    s.input().script().Release("Fire1");
    s.Frames(1);
    EXPECT_FALSE(gun->isPressed) << "a release always lets go of the trigger";

    // Within the kick's cool-down: neither a kick nor a shot.
    s.Frames(10);
    a.ResetTrigger("Kick");
    s.input().script().Tap("Fire1");
    s.Frames(1);
    EXPECT_FALSE(a.GetTrigger("Kick"));
    EXPECT_FALSE(gun->isPressed);

    // Nothing in reach: the trigger.
    Destroy(*s.Find("Creature"));
    // These 60 frames, 1.2 s, outlast the one-second cool-down. Without the wait, a missing kick
    // could come from the cool-down instead of the empty reach.
    s.Frames(60);
    EXPECT_FALSE(s.user()->CheckDamagebleNearChar());
    s.input().script().Hold("Fire1");
    s.Frames(1);
    EXPECT_TRUE(gun->isPressed);
    EXPECT_FALSE(a.GetTrigger("Kick"));
}

// Whether a part is our own is decided by the hierarchy: the same collider and receiver are
// ignored as a child of the player and count as a target once detached.
TEST(HumUserController, OurOwnBodyPartsNeverTriggerAKick) {
    PlayerScene s;
    s.Settle();
    SceneObject& chest = s.w->CreateObject("ArmourPlate", s.player);
    chest.transform().SetLocalPosition({0, 1.5f, 0.3f});
    chest.AddComponent<SphereCollider>().SetRadius(0.15f);
    chest.AddComponent<IDamageble>();
    s.Frames(1);
    EXPECT_FALSE(s.user()->CheckDamagebleNearChar());
    // The same receiver on an object of its own is a target.
    chest.transform().SetParent(nullptr);
    s.Frames(1);
    EXPECT_TRUE(s.user()->CheckDamagebleNearChar());
}
