/*
 * Exercises the component that holds a player's weapon: cartridges moving between inventory and
 * gun, the trigger, the aim of arms and spine, the head's look point and recoil. Tests build a
 * fresh player through Holder, then act on the holder directly or through the driver from hac(),
 * whose TakeGun puts a gun in the hands by number. Cartridges leave the inventory when a gun is
 * taken and return when it is put away, so stock must be added before TakeGun for it to be loaded.
 * The aim tests set a look point and step frames, because the angles close in on it gradually.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/player/WeaponBuletStartPoint.h"
#include "game/player/WeaponGun.h"
#include "game/progress/GameProgress.h"
#include "game/progress/savefile/SlotStorage.h"
#include "tests/game/player/PlayerTestKit.h"

using namespace engine;
using namespace game;
using player_test::PlayerScene;
using K = Inventar::GOTypes;

namespace {

/// The assembled player without its input component.
struct Holder : PlayerScene {
    // Settling comes first so that the player is fully assembled before its input component is
    // removed. The extra frame lets the removal take effect, and from then on the tests' own calls
    // choose the gun, the trigger and the look point.
    Holder() {
        Settle();
        Destroy(*user());
        Frames(1);
    }
    // The -1 keeps a missing entry apart from an entry that holds 0; the first test needs this to
    // show that loading a gun removes the ammunition entry altogether.
    int Count(K kind) {
        const int* c = inventar().allObjects().Find(kind);
        return c ? *c : -1;  // -1: no entry
    }
};

}  // namespace

TEST(HumWeaponContr, APistolsCartridgesGoIntoItAndWhatIsLeftComesBack) {
    Holder h;
    h.inventar().AddObjects(K::Gun, 1);
    h.inventar().AddObjects(K::Gun_Ammo, 12);
    // Number 1 selects the pistol. All 12 cartridges move into it, which empties the entry.
    h.hac().TakeGun(1);
    WeaponGun* gun = h.weapons().Gun();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->PatronesCount(), 12);
    EXPECT_EQ(h.Count(K::Gun_Ammo), -1) << "the entry is gone";
    EXPECT_EQ(gun->HumWeapCtrl(), &h.weapons());
    ASSERT_TRUE(h.weapons().gunBuletStart);
    EXPECT_NE(h.weapons().gunBuletStart->sceneObject().GetComponent<WeaponBuletStartPoint>(), nullptr);

    // Held in the right hand, at the bone's origin with its orientation.
    SceneObject& held = *h.weapons().ObjInHands();
    EXPECT_EQ(held.transform().parent(), h.weapons().rightHandBone.get());
    EXPECT_LT(glm::length(held.transform().localPosition()), 1e-4f);

    gun->SetPatronesCount(7);  // five shots later
    // The Ref is taken while the gun still exists, because it turns false once its object is
    // destroyed, whereas a plain pointer would be left dangling. The hands are empty straight
    // after TakeGun(0), but the object is checked a frame later.
    Ref<SceneObject> was = &held;
    h.hac().TakeGun(0);
    EXPECT_EQ(h.Count(K::Gun_Ammo), 7);
    EXPECT_EQ(h.weapons().ObjInHands(), nullptr);
    EXPECT_EQ(h.weapons().Gun(), nullptr);
    h.Frames(1);
    EXPECT_FALSE(was) << "the gun is destroyed";
}

TEST(HumWeaponContr, WithoutItsAmmunitionAGunKeepsTheTemplatesCount) {
    Holder h;
    // The template is changed before the gun is taken, so the count of 4 reaches the gun made from
    // it. The 9 pistol cartridges must stay where they are.
    h.w->Template("templates/guns/Shotgun.json").GetComponent<WeaponGun>()->_patronesCount = 4;
    h.inventar().AddObjects(K::Shotgun, 1);
    h.inventar().AddObjects(K::Gun_Ammo, 9);  // not the shotgun's kind
    h.hac().TakeGun(2);
    ASSERT_NE(h.weapons().Gun(), nullptr);
    EXPECT_EQ(h.weapons().Gun()->PatronesCount(), 4);
    EXPECT_EQ(h.Count(K::Gun_Ammo), 9);
}

TEST(HumWeaponContr, AGunFromTheSceneBringsNoCartridgesButTakesItsOwnOut) {
    Holder h;
    SceneObject& lying = h.w->Instantiate(h.w->Template("templates/guns/Pistol.json"));
    lying.GetComponent<WeaponGun>()->_patronesCount = 3;
    Ref<SceneObject> gunRef = &lying;
    h.inventar().AddObjects(K::Gun_Ammo, 10);
    // Handing over an object directly skips the loading that TakeGun does, so the gun keeps its 3
    // and the stock its 10. Emptying the hands still returns the gun's rounds: 10 + 3 = 13.
    h.weapons().SetObjInHands(&lying);
    EXPECT_EQ(h.weapons().ObjInHands(), &lying) << "the object itself, not a copy";
    EXPECT_EQ(h.weapons().Gun()->PatronesCount(), 3);
    EXPECT_EQ(h.Count(K::Gun_Ammo), 10);
    h.weapons().SetObjInHands(nullptr);
    EXPECT_EQ(h.Count(K::Gun_Ammo), 13);
    h.Frames(1);
    EXPECT_FALSE(gunRef);
}

TEST(HumWeaponContr, SavingPutsTheGunAwaySoTheSlotHoldsAllRounds) {
    Holder h;
    h.inventar().AddObjects(K::Gun, 1);
    h.inventar().AddObjects(K::Gun_Ammo, 30);
    h.hac().TakeGun(1);
    // Taking the gun moved all 30 rounds into it. With 12 left in the gun and 18 added to the
    // inventory, the total is 30 again, and saving must merge the two parts.
    h.weapons().Gun()->SetPatronesCount(12);
    h.inventar().AddObjects(K::Gun_Ammo, 18);
    GameProgress::SaveSlot(0);
    EXPECT_EQ(h.hac().CurrentGunNum(), 0);
    EXPECT_EQ(h.weapons().ObjInHands(), nullptr) << "the hands are empty";
    auto info = GameProgress::_allGameSerialazer().Deserialize(
        savefile::ReadWholeFile(GameProgress::SlotPath(0)), "slot");
    ASSERT_EQ(info._inventaresIDs, std::vector<int>{100});
    // Index 0 belongs to the inventory with ID 100. The types and counts are parallel lists: one
    // Gun and 30 Gun_Ammo.
    EXPECT_EQ(info._inventarAllObjectsTypes[0], (std::vector<K>{K::Gun, K::Gun_Ammo}));
    EXPECT_EQ(info._inventarAllObjectsCounts[0], (std::vector<int>{1, 30}));
}

TEST(HumWeaponContr, TheTriggerReachesTheHeldGun) {
    Holder h;
    h.weapons().SetFireBtn(true);  // nothing held: nothing happens
    h.inventar().AddObjects(K::Gun, 1);
    h.hac().TakeGun(1);
    h.hac().SetFireBtn(true);
    EXPECT_TRUE(h.weapons().Gun()->isPressed);
    h.hac().SetFireBtn(false);
    EXPECT_FALSE(h.weapons().Gun()->isPressed);
}

TEST(HumWeaponContr, ALookPointAlongTheBarrelLeavesTheAimAlone) {
    Holder h;
    h.inventar().AddObjects(K::Gun, 1);
    h.hac().TakeGun(1);
    h.Frames(2);
    HumWeaponContr& w = h.weapons();
    w.anglShulderRotCof = w.anglSpineRotCof = 0;
    // Applying the zero angles leaves the pose; the barrel then looks at it.
    w.TurnBothSholder(0);
    w.TurnSpine(0);
    // A point 20 units ahead on the barrel's own line leaves no aiming error, so one update must
    // keep both angles at zero and ask for no turn of the body.
    w.lookAtPoint = w.gunBuletStart->position() + w.gunBuletStart->forward() * 20.0f;
    w.AfterAnimationUpdate();
    EXPECT_NEAR(w.anglShulderRotCof, 0, 1e-3f);
    EXPECT_NEAR(w.anglSpineRotCof, 0, 1e-3f);
    EXPECT_EQ(w.NeedCharRotForAimAngle(), 0);
}

TEST(HumWeaponContr, AimFarBehindSaturatesTheSpineAndAsksTheBodyToTurn) {
    Holder h;
    h.inventar().AddObjects(K::Gun, 1);
    h.hac().TakeGun(1);
    HumWeaponContr& w = h.weapons();
    float prevSpine = 0;
    for (int i = 0; i < 40; ++i) {
        // Behind and to the right of the player, whatever the spine does.
        w.SetLookPoint(h.t().TransformPoint(Vec3(20, 1.5f, -5)));
        h.Frames(1);
        EXPECT_LE(std::abs(w.anglSpineRotCof - prevSpine), 10.001f) << "at most 10° a step";
        EXPECT_LE(std::abs(w.anglShulderRotCof), 75.0f);
        prevSpine = w.anglSpineRotCof;
    }
    EXPECT_FLOAT_EQ(w.anglSpineRotCof, 90);
    // Once the spine is at its limit, the rest of the turn is passed to the body, between 0 and 10
    // per update.
    EXPECT_GT(w.NeedCharRotForAimAngle(), 0);
    EXPECT_LE(w.NeedCharRotForAimAngle(), 10);
    EXPECT_GT(h.hac().NeedCharRotForAimAngle(), 0) << "read through the driver";
}

TEST(HumWeaponContr, RecoilKicksTheArmsUpAndTheSpineAside) {
    Holder h;
    HumWeaponContr& w = h.weapons();
    w.anglShulderRotCof = 70;
    w.anglSpineRotCof = 0;
    w.AddWeaponKickSholder(4);
    // Raising the arms lowers the shoulder angle: 70 - 4 = 66. The spine's kick may go either way,
    // so just its size is bounded.
    EXPECT_FLOAT_EQ(w.anglShulderRotCof, 66);
    EXPECT_LE(std::abs(w.anglSpineRotCof), 4);
}

TEST(HumWeaponContr, TheHeadFollowsTheLookPointAndSnapsAfterAPause) {
    Holder h;
    HumWeaponContr& w = h.weapons();
    const Vec3 from(0, 2, 10), to(10, 2, 10);
    float now = Time::Now();
    struct Case {
        const char* what;
        Vec3 cur, look;
        float prevAgo;  // seconds since the previous pass; < 0: none yet
        Vec3 expect;
    } cases[] = {
        {"sweeps a tenth a 0.01 s", from, to, 0.01f, {1, 2, 10}},
        {"overshoots past 0.1 s", from, to, 0.15f, {15, 2, 10}},
        {"snaps after more than 1 s", from, to, 1.5f, to},
        {"snaps on the first pass", from, to, -1, to},
        {"snaps from no point", Vec3(0), to, 0.01f, to},
        {"keeps its point without a look point", from, Vec3(0), 0.01f, from},
    };
    for (const auto& c : cases) {
        w._curLookAtPoint = c.cur;
        w.lookAtPoint = c.look;
        // OnIK is called without stepping a frame, so the clock stays at now and the time since
        // the previous pass is exactly what the case sets. The share covered is ten times that
        // time and is not capped: 0.01 s moves x from 0 to 1, and 0.15 s moves it to 15, past the
        // target at 10.
        w._prevAnimatorIKTime = c.prevAgo < 0 ? -1 : now - c.prevAgo;
        w.OnIK(0);
        EXPECT_LT(glm::length(w._curLookAtPoint - c.expect), 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(w._prevAnimatorIKTime, now) << c.what;
    }
}

TEST(HumWeaponContr, TheAimLoopPointsEachGunsMuzzleAtTheLookPoint) {
    struct Case {
        int gun;
        K kind;
        Vec3 look;  // in the player's axes
    } cases[] = {{1, K::Gun, {0.3f, 0, 9.7f}},       {2, K::Shotgun, {3, 3, 10}},
                 {3, K::Machinegun, {-4, 0.5f, 8}}, {1, K::Gun, {2, 4, 6}}};
    for (auto c : cases) {
        Holder h;
        h.inventar().AddObjects(c.kind, 1);
        h.hac().TakeGun(c.gun);
        HumWeaponContr& w = h.weapons();
        // The point is fixed in the world once, so the aim has 60 frames to converge on it. The
        // error is then measured from the muzzle rather than from the player, since the barrel
        // sits off the body's centre.
        Vec3 look = h.t().TransformPoint(c.look);
        for (int i = 0; i < 60; ++i) {
            w.SetLookPoint(look);
            h.Frames(1);
        }
        // The pose as the last aim update left it, the way a shot leaves.
        Vec3 muzzle = w.gunBuletStart->position();
        EXPECT_LT(math::Angle(w.gunBuletStart->forward(), look - muzzle), 3.0f) << c.gun << " " << c.look.x;
    }
}
