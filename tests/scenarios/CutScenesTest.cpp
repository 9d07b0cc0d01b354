// The story's cut scenes and the level's ambience, from the real content:
// the warehouse door plays its cut scene, the radio's final scenes chain to
// the main menu, the statues are baked in their poses and the clouds move.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Cloth.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "game/scene/MoveCloudes.h"
#include "game/story/CatSceneLifeTime.h"
#include "game/story/IaesOnOffAnimation.h"
#include "game/story/simplCharForCatScene.h"
#include "game/world/ButtonManipulateDoorMassive.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

SceneObject* FindRoot(testing_support::TestWorld& w, const std::string& name) {
    for (SceneObject* o : w->scene().RootObjects())
        if (o->name() == name) return o;
    return nullptr;
}

}  // namespace

TEST(CutScenes, TheWarehouseDoorPlaysItsCutSceneAndEscapeEndsIt) {
    testing_support::TestWorld w;
    w->LoadScene(1);
    w.Frames(2);
    SceneObject* player = w->scene().FindWithTag("Player");
    SceneObject* hud = w.Find("/HUD");
    ASSERT_TRUE(player && hud);
    auto* button = w.Find("/Level/Warehouse/DoorButton")->GetComponent<game::ButtonManipulateDoorMassive>();
    ASSERT_TRUE(button);
    button->ActivateByInventar(nullptr);
    w->StepSeconds(1.5f);  // the door swings open, then the cut scene starts

    SceneObject* cut = FindRoot(w, "DoorCutScene");
    ASSERT_TRUE(cut) << "the door's cut scene plays";
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    Camera* camera = w->scene().MainCamera();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->transform().IsChildOf(cut->transform())) << "seen through its own camera";

    // Its characters stand on its floor, and their faces move.
    w->StepSeconds(8);
    auto faces = cut->GetComponentsInChildren<game::IaesOnOffAnimation>();
    ASSERT_EQ(faces.size(), 2u);
    for (auto* face : faces) {
        ASSERT_TRUE(face->_skin);
        EXPECT_GT(face->_nextTimeIes, 1.0f) << "it has blinked at least once by now";
    }
    for (auto* c : cut->GetComponentsInChildren<game::simplCharForCatScene>())
        EXPECT_NEAR(c->transform().position().y, 0, 0.01f) << c->sceneObject().name();
    // The banner next to them hangs in view and knows their capsules.
    auto* banner = w.Find("/DoorCutScene/Hideout/Room/Banner")->GetComponent<Cloth>();
    EXPECT_TRUE(banner->enabled());
    EXPECT_GE(banner->capsuleColliders().size(), 2u);

    w.input().script().Tap("Cancel");
    w.Frames(2);
    EXPECT_FALSE(FindRoot(w, "DoorCutScene"));
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(w.Find("/Level/WarehouseCutScene")) << "it plays once";
}

TEST(CutScenes, TheRadioCallChainsToTheAnswerAndThenTheMenu) {
    testing_support::TestWorld w;
    w->LoadScene(1);
    w.Frames(2);
    w->Instantiate(w->Template("templates/cutscenes/FinalCutScene.json"));
    w.Frames(2);
    ASSERT_TRUE(FindRoot(w, "FinalCutScene"));
    w->StepSeconds(8);
    EXPECT_FALSE(FindRoot(w, "FinalCutScene"));
    ASSERT_TRUE(FindRoot(w, "FinalCutSceneAnswer"));
    EXPECT_FALSE(w->scene().FindWithTag("Player")) << "hidden again by the second scene";
    // Skipping the answer ends the story.
    w.input().script().Tap("Cancel");
    w.Frames(3);
    EXPECT_EQ(w->scene().buildIndex, 0);
}

TEST(CutScenes, TheStatuesAreBakedInTheirPosesAndTheCloudsMove) {
    testing_support::TestWorld w;
    w->LoadScene(1);
    w->StepSeconds(2.2f);
    SceneObject* statues = FindRoot(w, "Statues");
    ASSERT_TRUE(statues) << "copied in two seconds after the start";
    EXPECT_TRUE(statues->GetComponentsInChildren<SkinnedMeshRenderer>().empty());
    SceneObject* guard = w.Find("/Statues/Guard/body");
    ASSERT_TRUE(guard);
    auto* filter = guard->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh());
    EXPECT_TRUE(guard->GetComponent<MeshCollider>());
    // The saluting arm reaches above the head: baked posed, not in the T-pose.
    EXPECT_GT(filter->sharedMesh()->bounds.max().y, 2.0f);

    auto* clouds = w.Find("/Sky/Clouds")->GetComponent<game::MoveCloudes>();
    ASSERT_TRUE(clouds);
    EXPECT_NEAR(clouds->_offset, 0.022f, 0.0015f);
    auto* high = w.Find("/Sky/HighClouds")->GetComponent<MeshRenderer>();
    EXPECT_EQ(high->sharedMaterial(), clouds->m) << "one material scrolls both layers";
}
