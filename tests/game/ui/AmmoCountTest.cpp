/*
 * Runs AmmoCount inside a small player scene and checks its cartridge count and its reward button
 * against the gun in hand. Each test builds its own AmmoScene, takes a pistol where it needs one,
 * then changes the gun, reports an ad result or presses the button. What the HUD shows is read
 * only after frames have run, since the display follows the gun from frame to frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/AdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/player/WeaponGun.h"
#include "game/ui/AmmoCount.h"
#include "tests/game/player/PlayerTestKit.h"


using K = game::Inventar::GOTypes;

namespace {

// Two objects joined by a comma with no brackets around them, so this is a piece for a scene's
// object list and not valid JSON alone. Reward is not marked inactive here, so a hidden button is
// the work of AmmoCount.
const char* kHud = R"({"name": "Ads", "components": [{"type": "VarnADSController"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Ammo", "components": [{"type": "RectTransform"},
       {"type": "AmmoCount", "Text": "/HUD/Ammo/Count", "Button": "/HUD/Ammo/Reward"}],
     "children": [
       {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "Reward", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]})";

struct AmmoScene : player_test::PlayerScene {
    AmmoScene() : PlayerScene(player_test::Floor(), {0, 0, 0}, kHud) { Settle(); }
    game::AmmoCount& counter() { return *Find("/HUD/Ammo")->GetComponent<game::AmmoCount>(); }
    std::string shown() { return Find("/HUD/Ammo/Count")->GetComponent<engine::Text>()->text; }
    bool rewardOffered() { return Find("/HUD/Ammo/Reward")->activeSelf(); }
    // The pistol has to be in the inventory before TakeGun(1) can draw it, and the gun exists to
    // be filled only after that. The last frame lets the HUD pick up the count.
    game::WeaponGun& TakePistol(int cartridges) {
        inventar().AddObjects(K::Gun, 1);
        // With 0 cartridges no Gun_Ammo entry is added at all.
        if (cartridges > 0) inventar().AddObjects(K::Gun_Ammo, cartridges);
        hac().TakeGun(1);
        game::WeaponGun& gun = *weapons().Gun();
        gun.SetPatronesCount(cartridges);
        Frames(1);
        return gun;
    }
};

TEST(AmmoCounter, WithNoGunInHandTheCountIsEmptyAndTheButtonHidden) {
    AmmoScene s;
    EXPECT_EQ(s.shown(), "");
    EXPECT_FALSE(s.rewardOffered());
}

TEST(AmmoCounter, AnEmptyGunOffersTheRewardAndOneCartridgeDoesNot) {
    AmmoScene s;
    game::WeaponGun& gun = s.TakePistol(0);
    EXPECT_EQ(s.shown(), "0");
    EXPECT_TRUE(s.rewardOffered());
    gun.SetPatronesCount(1);
    s.Frames(1);
    EXPECT_EQ(s.shown(), "1");
    EXPECT_FALSE(s.rewardOffered());
}

TEST(AmmoCounter, AnyFinishedAdRewardsTheGunInHand) {
    struct Case {
        const char* placement;
        engine::ShowResult result;
    };
    // The expected total grows by 30 for each row, whatever its placement and result: 30, 60, 90,
    // then 120.
    const Case cases[] = {{"rewardedVideo", engine::ShowResult::Finished},
                          {"video", engine::ShowResult::Finished},
                          {"rewardedVideo", engine::ShowResult::Skipped},
                          {"video", engine::ShowResult::Failed}};
    AmmoScene s;
    game::WeaponGun& gun = s.TakePistol(0);
    int expected = 0;
    for (const Case& c : cases) {
        s.counter().OnAdFinished(c.placement, c.result);
        expected += 30;
        EXPECT_EQ(gun.PatronesCount(), expected) << c.placement;
    }
    s.hac().TakeGun(0);
    s.counter().OnAdFinished("rewardedVideo", engine::ShowResult::Finished);  // put away: nothing to fill
    // The inventory's Gun_Ammo entry must agree with what the gun held, and the call made with no
    // gun drawn must leave it at 120.
    EXPECT_EQ(*s.inventar().allObjects().Find(K::Gun_Ammo), expected);
}

TEST(AmmoCounter, TheButtonPlaysTheRewardedVideoOnlyAfterARealSecondEvenInAPause) {
    AmmoScene s;  // about a quarter of a second has run since the counter started
    game::WeaponGun& gun = s.TakePistol(0);
    auto& ads = engine::AdService::Get();
    auto& button = *s.Find("/HUD/Ammo/Reward")->GetComponent<engine::Button>();
    button.Press();
    s.Frames(2);
    EXPECT_FALSE(ads.isShowing()) << "not bound yet";
    EXPECT_FALSE(s.counter().bound());

    // The wait is real time: game time held still by a pause does not stop it.
    engine::Time::AddHold();
    s.w.Frames(1, 0.5f);
    EXPECT_FALSE(s.counter().bound()) << "three quarters of a second";
    s.w.Frames(1, 0.5f);
    // Lifted before the ASSERT, which leaves the test when it fails and would otherwise leave the
    // hold in place.
    engine::Time::RemoveHold();
    ASSERT_TRUE(s.counter().bound());
    // Queued ahead of the press, so the outcome is ready when the ad plays. The four frames give
    // it time to show, end and pay out.
    ads.QueueResult(engine::ShowResult::Finished);
    button.Press();
    s.Frames(4);
    EXPECT_EQ(gun.PatronesCount(), 30);
    EXPECT_EQ(s.shown(), "30");
    EXPECT_FALSE(s.rewardOffered());
}

}  // namespace
