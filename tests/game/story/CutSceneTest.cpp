/*
 * Checks a cut scene made of two components on one root: one ends it by lifetime, cancel or
 * Kill(), the other hides the game's camera rig, player and controls while it runs. The fixture
 * builds those game objects, and Play() makes a running cut scene. Hiding happens on the first
 * frame and restoring when the root is destroyed, so tests run a frame before and after the end. A
 * cut scene may also name a next one, which is copied when it ends through its own component.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "game/story/CatSceneCamera.h"
#include "game/story/CatSceneLifeTime.h"
#include "tests/support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using game::CatSceneCamera;
using game::CatSceneLifeTime;

namespace {

// A game scene: a camera rig, the player, two control groups (one of them
// switched off already) and a template of a cut scene kept switched off.
class CutSceneTest : public ::testing::Test {
protected:
    testing_support::TestWorld w;
    SceneObject* rig = nullptr;
    SceneObject* player = nullptr;
    SceneObject* hud = nullptr;
    SceneObject* closedPanel = nullptr;

    CutSceneTest() {
        rig = &w->CreateObject("CameraRig");
        // The tagged camera is a child, so hiding it through its root can be told apart from
        // hiding the camera object alone.
        SceneObject& cam = w->CreateObject("Main Camera", rig);
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>();
        player = &w->CreateObject("Player");
        player->SetTag("Player");
        player->transform().SetPosition(Vec3(1, 0, 2));
        hud = &w->CreateObject("HUD");
        hud->SetTag("GameController");
        closedPanel = &w->CreateObject("Panel");
        closedPanel->SetTag("GameController");
        // Off before any cut scene starts. Restoring must not switch it on, so the hider has to
        // remember what it switched off itself.
        closedPanel->SetActive(false);
    }

    /// A cut scene root with both components, built like a copy of a template.
    CatSceneLifeTime& Play(const char* name = "CutScene", float lifeTime = 90) {
        SceneObject& root = w->CreateObject(name);
        auto& life = root.AddComponent<CatSceneLifeTime>();
        life._lifeTime = lifeTime;
        root.AddComponent<CatSceneCamera>();
        return life;
    }
    bool GameShown() const { return rig->activeSelf() && player->activeSelf() && hud->activeSelf(); }
    bool GameHidden() const { return !rig->activeSelf() && !player->activeSelf() && !hud->activeSelf(); }
    int Count(const char* name) {
        int n = 0;
        w->scene().ForEachObject([&](SceneObject& o) { n += o.name() == name; });
        return n;
    }
};

}  // namespace

TEST_F(CutSceneTest, EndsByItselfAfterNinetySeconds) {
    // The Ref turns false once the object is destroyed, so it can be tested after the end, when a
    // plain reference would dangle.
    Ref<SceneObject> scene = &Play().sceneObject();
    w->StepSeconds(89.9f);
    EXPECT_TRUE(scene);
    w->StepSeconds(0.2f);
    EXPECT_FALSE(scene);
}

TEST_F(CutSceneTest, CancelSkipsOnlyWhenSkippable) {
    struct Case {
        bool skippable;
        bool endsAtCancel;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skippable);
        CatSceneLifeTime& life = Play("CutScene", 3);
        life._skibeble = c.skippable;
        Ref<SceneObject> scene = &life.sceneObject();
        // Lets the cut scene start before the tap, so the key press is seen by a running
        // component.
        w.Frames(2);
        w.input().script().Tap("Cancel");
        w.Frames(1);
        EXPECT_EQ(!scene, c.endsAtCancel);
        // The case that cannot be skipped is still alive here and ends by its lifetime of 3
        // seconds. For the other case this only confirms that it stays gone.
        w->StepSeconds(3);
        EXPECT_FALSE(scene) << "the lifetime ends it in any case";
    }
}

TEST_F(CutSceneTest, HidesTheGameWhileItRunsAndRestoresItAfter) {
    CatSceneLifeTime& life = Play();
    auto& camera = *life.GetComponent<CatSceneCamera>();
    w.Frames(1);
    EXPECT_TRUE(GameHidden());
    EXPECT_EQ(camera._mainCamera.get(), rig) << "the root of the camera's hierarchy";
    EXPECT_EQ(camera._player.get(), player);
    ASSERT_EQ(camera._hidened.size(), 1u) << "only the controls that were showing";
    EXPECT_EQ(camera._hidened[0].get(), hud);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);

    // Play() leaves the skip flag alone, so this also relies on cut scenes being skippable by
    // default.
    w.input().script().Tap("Cancel");
    w.Frames(1);
    EXPECT_TRUE(GameShown());
    EXPECT_FALSE(closedPanel->activeSelf()) << "what was off stays off";
    EXPECT_EQ(player->transform().position(), Vec3(1, 0, 2)) << "back where it was";
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep) << "not undone";
}

TEST_F(CutSceneTest, PutsThePlayerAtTheNewPlaceWhenItEnds) {
    SceneObject& spot = w->CreateObject("Spot");
    spot.transform().SetPosition(Vec3(5, 1, -3));
    spot.transform().SetEulerAngles(Vec3(0, 90, 0));
    CatSceneLifeTime& life = Play();
    // Set before the first frame, though it takes effect only at the end, when the player is shown
    // again.
    life.GetComponent<CatSceneCamera>()->_newPlayerPos = &spot.transform();
    w.Frames(1);
    life.Kill();
    // The result is read a frame after the kill, once the teardown has run.
    w.Frames(1);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_LT(glm::distance(player->transform().position(), Vec3(5, 1, -3)), 1e-5f);
    EXPECT_LT(glm::distance(player->transform().forward(), Vec3(1, 0, 0)), 1e-5f);
}

TEST_F(CutSceneTest, OnlyAKilledCutSceneHandsOverToTheNext) {
    SceneObject& next = w->CreateObject("Next");
    next.transform().SetPosition(Vec3(7, 0, 0));
    next.SetActive(false);
    struct Case {
        const char* how;
        bool follows;
    } cases[] = {{"kill", true}, {"lifetime", true}, {"cancel", true}, {"destroy", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CatSceneLifeTime& life = Play("CutScene", 1);
        life._nextScene = &next.transform();
        // Copies from earlier cases stay in the world, so each case compares with the count at its
        // own start.
        int before = Count("Next");
        w.Frames(1);
        if (std::string(c.how) == "kill") life.Kill();
        if (std::string(c.how) == "cancel") w.input().script().Tap("Cancel");
        if (std::string(c.how) == "destroy") w->Destroy(life.sceneObject());
        // This passes the lifetime of 1 second in every case. A killed or cancelled cut scene must
        // therefore not hand over a second time, and a destroyed one must not hand over late.
        w->StepSeconds(1.1f);
        EXPECT_EQ(Count("Next") - before, c.follows ? 1 : 0);
    }
    // The copy starts at the origin, unrotated.
    std::vector<SceneObject*> copies;
    w->scene().ForEachObject([&](SceneObject& o) {
        if (o.name() == "Next" && &o != &next) copies.push_back(&o);
    });
    ASSERT_FALSE(copies.empty());
    // The template stands at x = 7, so a position of zero shows that its own place is not carried
    // over.
    EXPECT_EQ(copies[0]->transform().position(), Vec3(0));
    EXPECT_EQ(copies[0]->transform().eulerAngles(), Vec3(0));
}

TEST(CutScene, UnloadingTheSceneStartsNoNextCutScene) {
    testing_support::TestWorld w;
    w.Objects(R"([
      {"name": "Next", "active": false},
      {"name": "CutScene", "components": [
        {"type": "CatSceneLifeTime", "_nextScene": "/Next"}, {"type": "CatSceneCamera"}]}])");
    w.Frames(1);
    // Killed in the frame that loads the next scene: the kill still finishes
    // its own teardown first and builds nothing into the new scene.
    w.Find("/CutScene")->GetComponent<CatSceneLifeTime>()->Kill();
    w->LoadSceneJson(R"({"objects": [{"name": "Other"}]})");
    // Gives anything left over from the kill two frames in which to show up in the new scene.
    w.Frames(2);
    int nexts = 0;
    w->scene().ForEachObject([&](SceneObject& o) { nexts += o.name() == "Next"; });
    EXPECT_EQ(nexts, 0);
}

TEST_F(CutSceneTest, AChainHidesTheGameAgainUntilTheLastOneEnds) {
    // The second cut scene waits under a switched-off holder, as a template
    // does; its copy at the root runs.
    SceneObject& holder = w->CreateObject("Templates");
    // The inactive parent keeps the template's lifetime from running, while its own active flag
    // stays on for the copy.
    holder.SetActive(false);
    SceneObject& second = w->CreateObject("Second", &holder);
    second.AddComponent<CatSceneLifeTime>()._lifeTime = 2;
    second.AddComponent<CatSceneCamera>();
    CatSceneLifeTime& first = Play("First", 1);
    first._nextScene = &second.transform();
    w.Frames(1);
    EXPECT_TRUE(GameHidden());
    w->StepSeconds(1.1f);
    EXPECT_EQ(Count("First"), 0);
    // One is the template and the other is the running copy.
    ASSERT_EQ(Count("Second"), 2);
    EXPECT_TRUE(GameHidden()) << "the second one hid it again on its first frame";
    // The first ends at about 1 s and the second lasts 2 s, so it ends near 3 s. This wait reaches
    // 2.9 s, and the next one 3.3 s.
    w->StepSeconds(1.8f);
    EXPECT_TRUE(GameHidden());
    w->StepSeconds(0.4f);
    // Only the template is left, and it can be copied again.
    EXPECT_EQ(Count("Second"), 1);
    EXPECT_TRUE(GameShown());
}

TEST(CutScene, WithNothingToHideItStillRunsAndEnds) {
    testing_support::TestWorld w;
    SceneObject& root = w->CreateObject("CutScene");
    root.AddComponent<CatSceneLifeTime>()._lifeTime = 1;
    auto& camera = root.AddComponent<CatSceneCamera>();
    Ref<SceneObject> scene = &root;
    w.Frames(1);
    // With no tagged camera or player both references stay null, and the lifetime still has to end
    // the scene.
    EXPECT_FALSE(camera._mainCamera);
    EXPECT_FALSE(camera._player);
    w->StepSeconds(1.1f);
    EXPECT_FALSE(scene);
}

TEST(CutScene, ItsOwnCameraIsNotTakenForTheGameCamera) {
    testing_support::TestWorld w;
    SceneObject& root = w->CreateObject("CutScene");
    root.AddComponent<CatSceneLifeTime>();
    auto& hider = root.AddComponent<CatSceneCamera>();
    SceneObject& cam = w->CreateObject("Camera", &root);
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    w.Frames(1);
    // The tagged camera is below the cut scene's own root. Taking it for the game camera would
    // switch off that root, and with it the cut scene.
    EXPECT_TRUE(root.activeSelf());
    EXPECT_FALSE(hider._mainCamera);
}
