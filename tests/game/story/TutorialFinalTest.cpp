/*
 * Checks the last step of the tutorial, which empties the player's hands and inventory and after
 * five seconds ends the cut scene it sits in. ArmedPlayer builds the full player from templates
 * and arms it, so the first test covers the real chain up to the scene that leads to the menu. The
 * other two use bare objects to check how the step finds its cut scene among its parents.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/player/HumAimatorController.h"
#include "game/story/CatSceneLifeTime.h"
#include "game/story/TutorialFinal.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;
using game::Inventar;
using GOTypes = Inventar::GOTypes;

namespace {

// The assembled player on a floor, a pistol in its hands.
struct ArmedPlayer {
    testing_support::TestWorld w;
    SceneObject* player = nullptr;

    ArmedPlayer() {
        w.Objects(R"([
          {"name": "Floor", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
          {"template": "templates/Player.json"},
          {"template": "templates/CameraRig.json"}])");
        player = w->scene().FindWithTag("Player");
        // Lets the player's components start before the inventory and the gun are used.
        w.Frames(5);
        Inventar& inv = *player->GetComponent<Inventar>();
        inv.AddObjects(GOTypes::Gun, 1);
        inv.AddObjects(GOTypes::Gun_Ammo, 40);
        // The key is neither a weapon nor ammunition, so an empty inventory later shows that other
        // items are taken as well.
        inv.AddObjects(GOTypes::Silver_Key, 1);
        aim().TakeGun(1);
        w.Frames(2);
    }
    game::HumAimatorController& aim() { return *player->GetComponent<game::HumAimatorController>(); }
    Inventar& inventar() { return *player->GetComponent<Inventar>(); }
};

}  // namespace

TEST(TutorialFinal, TheClosingCutSceneTakesEverythingAndEndsAfterFiveSeconds) {
    ArmedPlayer p;
    ASSERT_EQ(p.aim().CurrentGunNum(), 1);
    SceneObject& closing = p.w->Instantiate(p.w->Template("templates/cutscenes/TutorialEnd.json"));
    Ref<SceneObject> cut = &closing;
    // Hands, inventory and hiding are all checked after this one frame. The items must be taken
    // although the player is switched off in the same frame.
    p.w.Frames(1);
    EXPECT_EQ(p.aim().CurrentGunNum(), 0) << "nothing in the hands";
    EXPECT_TRUE(p.inventar().allObjects().empty()) << "the cartridges from the gun went too";
    EXPECT_FALSE(p.player->activeSelf()) << "the cut scene hides the player";

    p.w->StepSeconds(4.9f);
    EXPECT_TRUE(cut);
    p.w->StepSeconds(0.2f);
    EXPECT_FALSE(cut) << "ended by its final step, long before its own lifetime";
    p.w.Frames(2);
    EXPECT_EQ(p.w->scene().buildIndex, 0) << "the next scene sends the game to the menu";
}

TEST(TutorialFinal, WithoutACutSceneAboveWorkDoesNothing) {
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("Final");
    o.AddComponent<game::TutorialFinal>();
    Ref<SceneObject> ref = &o;
    // Past the five seconds at which the step would end a cut scene. The object itself must
    // survive.
    w->StepSeconds(5.5f);
    EXPECT_TRUE(ref);
}

TEST(TutorialFinal, ItsWorkEndsTheNearestCutSceneAbove) {
    testing_support::TestWorld w;
    SceneObject& root = w->CreateObject("CutScene");
    root.AddComponent<game::CatSceneLifeTime>();
    // This level has no cut scene component, so the search has to go past the direct parent.
    SceneObject& inner = w->CreateObject("Inner", &root);
    auto& final = w->CreateObject("Final", &inner).AddComponent<game::TutorialFinal>();
    Ref<SceneObject> ref = &root;
    w.Frames(1);
    // Called directly to avoid the five second wait; the root is gone a frame later.
    final.Work();
    w.Frames(1);
    EXPECT_FALSE(ref);
}
