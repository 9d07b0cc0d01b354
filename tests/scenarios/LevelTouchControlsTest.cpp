// The first level's on-screen controls as a player's fingers meet them, on a
// 16:9 screen, a small 4:3 one and a phone held upright: each control lies
// wholly on the screen, and a finger anywhere on one does what that control
// says and nothing else (touching the joystick or the gun button never
// shoots).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct ScreenSize {
    int width, height;
};
// The sides differ in which one is longer as well as in their ratio, so a layout that fits by
// width alone or by height alone is caught by at least one entry.
constexpr ScreenSize kScreens[] = {{1280, 720}, {800, 600}, {720, 1280}};

constexpr const char* kControls[] = {"/HUD/Joystick/Base", "/HUD/Joystick/Knob", "/HUD/LookStick/Base",
                                     "/HUD/FireButton",     "/HUD/GunButton",     "/HUD/ItemsButton"};

// Labels the failure messages, because one test loops over several screens; {800, 600} gives
// "800x600".
std::string Name(ScreenSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Each Hud owns its own world with the level loaded, and the tests build a new one for every
// screen and case instead of reusing it.
struct Hud {
    testing_support::TestWorld w;
    ScreenSize size;
    explicit Hud(ScreenSize s) : size(s) {
        // The size is set before the scene loads, and three frames then run before a test reads
        // any bounds.
        w->SetScreenSize(s.width, s.height);
        w->LoadScene(1);
        w.Frames(3);
    }
    RectTransform& Rect(const std::string& path) {
        SceneObject* o = w.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<RectTransform>();
    }
    // The midpoint of the control's screen bounds, in the pixels that touches use: bounds (100,
    // 50) to (300, 250) give (200, 150).
    Vec2 Centre(const std::string& path) {
        Vec2 min, max;
        Rect(path).ScreenBounds(min, max);
        return (min + max) * 0.5f;
    }
    // The edges count as inside: on an 800 pixel wide screen a control ending at exactly 800
    // passes.
    bool OnScreen(const std::string& path) {
        Vec2 min, max;
        Rect(path).ScreenBounds(min, max);
        return min.x >= 0 && min.y >= 0 && max.x <= size.width && max.y <= size.height;
    }
    VirtualInput& in() { return w.input(); }
    /// Screen pixels per interface unit.
    float Scale() { return w.Find("/HUD")->transform().lossyScale().x; }
};

}  // namespace

TEST(LevelTouchControls, EveryControlLiesWhollyOnTheScreenAndTheJoystickStaysPut) {
    for (ScreenSize s : kScreens) {
        Hud hud(s);
        for (const char* c : kControls) EXPECT_TRUE(hud.OnScreen(c)) << c << " at " << Name(s);
        // A thumb coming down in the very corner of the joystick's area.
        const Vec2 base = hud.Centre("/HUD/Joystick/Base");
        // The finger is held for two frames and lifted for two more before the positions are
        // compared with the one taken beforehand.
        hud.in().TouchBegin(1, {4, 4});
        hud.w.Frames(2);
        hud.in().TouchEnd(1, {4, 4});
        hud.w.Frames(2);
        EXPECT_LT(glm::distance(hud.Centre("/HUD/Joystick/Base"), base), 0.01f) << Name(s);
        // The knob is compared with the base's centre, so it must also be back in the middle once
        // the finger is gone.
        EXPECT_LT(glm::distance(hud.Centre("/HUD/Joystick/Knob"), base), 0.01f) << Name(s);
    }
}

TEST(LevelTouchControls, AFingerOnTheJoystickWalksWithoutShootingAlsoOverTheOpenInventory) {
    for (bool inventoryOpen : {false, true})
        for (ScreenSize s : kScreens) {
            Hud hud(s);
            const std::string what = Name(s) + (inventoryOpen ? " with the inventory open" : "");
            if (inventoryOpen) {
                hud.in().script().Tap("Fire3");
                hud.w.Frames(2);
                // An assertion, because without the open panel the rest of this case would only
                // repeat the closed one.
                ASSERT_TRUE(hud.w.Find("/HUD/InventoryPanel")->activeSelf()) << what;
            }
            const Vec2 knob = hud.Centre("/HUD/Joystick/Knob");
            const float reach = hud.Rect("/HUD/Joystick/Base").rectSize().y * 0.5f;
            bool fired = false;
            float walked = 0;
            hud.in().TouchBegin(1, knob);
            hud.w.Frames(1);
            for (int i = 1; i <= 5; ++i) {
                // The finger slides up in fifths of the reach, a frame for each: with a reach of
                // 100 it stands at 20, 40, 60, 80 and 100 above the knob's centre.
                hud.in().TouchMove(1, knob + Vec2(0, reach * static_cast<float>(i) / 5));
                hud.w.Frames(1);
                // A shot in any single frame stays recorded, while the axis is overwritten, so the
                // value judged later is the one at full reach.
                fired |= hud.in().GetButton("Fire1");
                walked = hud.in().GetAxis("Vertical");
            }
            hud.in().TouchEnd(1, knob);
            hud.w.Frames(2);
            // Checked once more after the release, so a press caused by lifting the finger counts
            // too.
            fired |= hud.in().GetButton("Fire1");
            EXPECT_GT(walked, 0.5f) << what;
            EXPECT_FALSE(fired) << what;
            EXPECT_EQ(hud.in().GetAxis("Vertical"), 0) << what;
        }
}

TEST(LevelTouchControls, EachButtonUnderTheFirstFingerPressesItsOwnNameOnly) {
    struct Case {
        const char* button;
        const char* name;
    } cases[] = {{"/HUD/FireButton", "Fire1"}, {"/HUD/GunButton", "Fire2"}, {"/HUD/ItemsButton", "Fire3"}};
    const char* names[] = {"Fire1", "Fire2", "Fire3"};
    for (ScreenSize s : kScreens)
        for (const Case& c : cases) {
            Hud hud(s);
            const std::string what = std::string(c.button) + " at " + Name(s);
            // Near the rim of the drawn disc: all of what the player sees takes the finger.
            const Vec2 at = hud.Centre(c.button) +
                            Vec2(0.9f * hud.Rect(c.button).rectSize().x * 0.5f * hud.Scale(), 0);
            bool held[3] = {};
            // With a disc 100 units wide and a scale of 2, the finger lands 90 pixels right of the
            // centre, where the edge is at 100.
            hud.in().TouchBegin(1, at);
            for (int f = 0; f < 3; ++f) {
                hud.w.Frames(1);
                // Gathers presses over all three frames, so a button that reports only briefly is
                // still noticed.
                for (int i = 0; i < 3; ++i) held[i] |= hud.in().GetButton(names[i]);
            }
            hud.in().TouchEnd(1, at);
            hud.w.Frames(2);
            // All three names are compared: for the gun button the expected result is false, true,
            // false, so a missing press and a stray one both fail.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(held[i], std::string(names[i]) == c.name) << what << ": " << names[i];
            if (std::string(c.name) == "Fire3") {
                EXPECT_TRUE(hud.w.Find("/HUD/InventoryPanel")->activeSelf()) << what << ": the inventory opened";
            }
        }
}

TEST(LevelTouchControls, AFingerOnTheLookStickTurnsTheViewWithoutWalkingOrShooting) {
    for (ScreenSize s : kScreens) {
        Hud hud(s);
        const std::string what = Name(s);
        const Vec2 knob = hud.Centre("/HUD/LookStick/Knob");
        // The rectangle's size is in interface units and touches are in pixels, hence the scale:
        // 200 units at a scale of 1.5 give a reach of 150 pixels.
        const float reach = hud.Rect("/HUD/LookStick/Base").rectSize().x * 0.5f * hud.Scale();
        const float yaw = hud.w.Find("/CameraRig")->transform().eulerAngles().y;
        bool fired = false;
        float looked = 0, walked = 0;
        hud.in().TouchBegin(1, knob);
        hud.w.Frames(1);
        for (int i = 1; i <= 10; ++i) {
            // The finger arrives at full reach on the fifth step and is held there for the other
            // five, as the minimum stops the fraction at 1.
            hud.in().TouchMove(1, knob + Vec2(reach * std::min(1.0f, static_cast<float>(i) / 5), 0));
            hud.w.Frames(1);
            fired |= hud.in().GetButton("Fire1");
            looked = hud.in().GetAxis("Mouse X");
            // Keeps the largest size seen in either direction, so a step backwards or a single
            // frame of walking is not lost.
            walked = std::max(walked, std::abs(hud.in().GetAxis("Vertical")));
        }
        hud.in().TouchEnd(1, knob);
        hud.w.Frames(2);
        EXPECT_GT(looked, 0.5f) << what;
        EXPECT_NE(hud.w.Find("/CameraRig")->transform().eulerAngles().y, yaw) << what << ": the view turned";
        EXPECT_EQ(walked, 0) << what;
        EXPECT_FALSE(fired) << what;
        EXPECT_EQ(hud.in().GetAxis("Mouse X"), 0) << what << ": let go, the view rests";
    }
}
