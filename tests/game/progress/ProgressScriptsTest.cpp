/*
 * Runs the components that move the quest counter or act on it inside small worlds, mostly
 * described as JSON and advanced by frames or seconds. A test sets the counter, lets time pass or
 * destroys an object, then reads back the counter, the tagged objects or the player position. The
 * last tests depend on order at start-up: a slot is restored while the objects are loaded, and
 * other components act in the first frame after that.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Prefs.h"
#include "game/progress/GameProgress.h"
#include "game/progress/GenerateObjByGameProgress.h"
#include "game/progress/PlayerSaveLoad.h"
#include "game/progress/SetGameProgress.h"
#include "game/progress/SetGameProgressByInventarItem.h"
#include "game/progress/TestSaver.h"
#include "tests/support/Expect.h"
#include "tests/support/TestWorld.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;
using game::GameProgress;
using game::Inventar;
using K = Inventar::GOTypes;

namespace {

// Counts switched-off objects too, so a template that is inactive in the scene adds 1 to the
// result.
size_t CountTagged(engine::World& w, const char* tag) {
    size_t n = 0;
    w.scene().ForEachObject([&](SceneObject& o) { n += o.CompareTag(tag); });
    return n;
}

void Put(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

// By default the value 1 is set when the object is destroyed, not at start, and without comparing:
// 5 becomes 1.
TEST(SetGameProgress, SetsOnDestroyByDefaultOrAtStart) {
    testing_support::TestWorld w;
    GameProgress::SetMainQuest(5);
    SceneObject& story = w->CreateObject("Story");
    story.AddComponent<game::SetGameProgress>();
    w.Frames(3);
    EXPECT_EQ(GameProgress::MainQuest(), 5) << "nothing at start";
    w->Destroy(story);
    w.Frames(1);
    EXPECT_EQ(GameProgress::MainQuest(), 1) << "set on destroy, even lowering the counter";

    auto& atStart = w->CreateObject("Intro").AddComponent<game::SetGameProgress>();
    // The fields are changed before the first frame, in which the component acts on them. With
    // onDestroy off, the later Destroy leaves 7 alone.
    atStart.onDestroy = false;
    atStart.volue = 3;
    w.Frames(1);
    EXPECT_EQ(GameProgress::MainQuest(), 3);
    GameProgress::SetMainQuest(7);
    w->Destroy(atStart.sceneObject());
    w.Frames(1);
    EXPECT_EQ(GameProgress::MainQuest(), 7);
}

// With its defaults the component waits for one Silver_Key, acts while the counter is 1 and sets
// it to 2. The key is given at counter 0, then taken back, so that arming and carrying are tested
// apart.
TEST(SetGameProgressByInventarItem, CarryingTheKeyMovesTheQuestOn) {
    testing_support::TestWorld w;
    w.Objects(R"([
        {"name": "Player", "tag": "Player", "components": [{"type": "Inventar", "_uniqID": 100}]},
        {"name": "Watch", "components": [{"type": "SetGameProgressByInventarItem"}]}
    ])");
    Inventar& bag = *w.Find("/Player")->GetComponent<Inventar>();

    GameProgress::SetMainQuest(0);
    bag.AddObjects(K::Silver_Key, 1);
    w->StepSeconds(3);
    EXPECT_EQ(GameProgress::MainQuest(), 0) << "not armed at 0";

    bag.AddObjects(K::Silver_Key, -1);
    GameProgress::SetMainQuest(1);
    w->StepSeconds(3);
    EXPECT_EQ(GameProgress::MainQuest(), 1) << "no key yet";
    bag.AddObjects(K::Silver_Key, 1);
    w->StepSeconds(1.12f);
    EXPECT_EQ(GameProgress::MainQuest(), 2);

    GameProgress::SetMainQuest(3);
    w->StepSeconds(3);
    EXPECT_EQ(GameProgress::MainQuest(), 3) << "later checks do nothing";
}

TEST(SetGameProgressByInventarItem, WaitsForThePlayerAndTheCount) {
    testing_support::TestWorld w;
    w.Objects(R"([{"name": "Watch", "components": [{"type": "SetGameProgressByInventarItem",
        "_targetType": "Gun_Ammo", "_targetCount": 30, "_gameProgressToSet": 8,
        "_gameProgressToWork": 4}]}])");
    // The conditions are met one at a time: first no player, then a player without an inventory,
    // then 29 rounds of the 30 wanted. The component has to keep checking through each stage, and
    // at 30 rounds the counter goes from 4 to 8.
    GameProgress::SetMainQuest(4);
    w->StepSeconds(2);
    SceneObject& player = w->CreateObject("Player");
    player.SetTag("Player");
    w->StepSeconds(2);
    auto& bag = player.AddComponent<Inventar>();
    bag.AddObjects(K::Gun_Ammo, 29);
    w->StepSeconds(2.3f);
    EXPECT_EQ(GameProgress::MainQuest(), 4);
    bag.AddObjects(K::Gun_Ammo, 1);
    w->StepSeconds(1.12f);
    EXPECT_EQ(GameProgress::MainQuest(), 8);
}

TEST(GenerateObjByGameProgress, OneCopyInsideTheRangeOnly) {
    // The range includes its lower bound and excludes the upper one: with 2 and 4, counters 2 and
    // 3 give a copy and 4 does not.
    const struct {
        int counter;
        size_t copies;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 0}};
    for (const auto& c : cases) {
        testing_support::TestWorld w;
        w.Objects(R"([
            {"name": "Prefab", "tag": "Finish", "active": false, "position": [1, 2, 3]},
            {"name": "Gen", "components": [{"type": "GenerateObjByGameProgress",
                "targetProgress": 2, "_limitProgress": 4, "objPerfub": "/Prefab"}]}
        ])");
        GameProgress::SetMainQuest(c.counter);
        // Leaves time for further copies, so a component that went on after the first would be
        // caught. Having made its copy, it removes itself but not its object.
        w->StepSeconds(8);
        EXPECT_EQ(CountTagged(*w, "Finish"), 1 + c.copies) << "counter " << c.counter;
        auto* gen = w.Find("/Gen");
        ASSERT_NE(gen, nullptr) << "its scene object stays";
        EXPECT_EQ(gen->GetComponent<game::GenerateObjByGameProgress>() == nullptr, c.copies == 1);
    }
}

// A missing template postpones the copy and must not use up the one chance: once objPerfub is set,
// exactly one copy follows.
TEST(GenerateObjByGameProgress, WithoutTemplateItKeepsPolling) {
    testing_support::TestWorld w;
    SceneObject& prefab = w->CreateObject("Prefab");
    prefab.SetTag("Finish");
    prefab.SetActive(false);
    auto& gen = w->CreateObject("Gen").AddComponent<game::GenerateObjByGameProgress>();
    GameProgress::SetMainQuest(0);
    w->StepSeconds(6);
    EXPECT_EQ(CountTagged(*w, "Finish"), 1u);
    gen.objPerfub = &prefab;
    w->StepSeconds(2.6f);
    EXPECT_EQ(CountTagged(*w, "Finish"), 2u);
    w->StepSeconds(6);
    EXPECT_EQ(CountTagged(*w, "Finish"), 2u);
}

namespace {

// Starts with a UTF-8 byte order mark and leaves out the lists for interactive objects, so the
// reader has to accept both.
const std::string kSlot =
    "\xEF\xBB\xBF"
    R"(<?xml version="1.0" encoding="utf-8"?><GameSavedInfo>)"
    "<_player_position><x>5</x><y>0</y><z>6</z></_player_position>"
    "<_inventaresIDs><int>1</int></_inventaresIDs>"
    "<_inventarAllObjectsTypes><ArrayOfGOTypes><GOTypes>Gun_Ammo</GOTypes></ArrayOfGOTypes>"
    "</_inventarAllObjectsTypes>"
    "<_inventarAllObjectsCounts><ArrayOfInt><int>30</int></ArrayOfInt>"
    "</_inventarAllObjectsCounts></GameSavedInfo>";

const char* kSavedScene = R"([
    {"name": "Saver", "components": [{"type": "TestSaver"}]},
    {"name": "Player", "tag": "Player", "position": [1, 0, 1]},
    {"name": "Crate", "components": [
        {"type": "Inventar", "_uniqID": 1},
        {"type": "InitInventar", "_inventarID": 1, "_objType": "Silver_Key", "_objCount": 1}
    ]}
])";

std::vector<std::pair<K, int>> Contents(const Inventar& inv) {
    std::vector<std::pair<K, int>> out;
    for (const auto& [k, c] : inv.allObjects()) out.emplace_back(k, c);
    return out;
}

}  // namespace

TEST(TestSaver, RestoresSlotZeroBeforeTheSceneStarts) {
    testing_support::TestWorld w;
    Put(GameProgress::SlotPath(0), kSlot);
    Prefs::SetInt("MainQuestProgress", 2);
    w.Objects(kSavedScene);
    EXPECT_EQ(GameProgress::MainQuest(), 2);
    // The position is restored before a frame has run. If the load came after InitInventar, it
    // would replace the contents and the key would be lost.
    testing_support::ExpectVec(w.Find("/Player")->transform().position(), Vec3(5, 0, 6));
    w.Frames(1);
    // InitInventar adds its key at start, on top of what the load restored.
    EXPECT_EQ(Contents(*w.Find("/Crate")->GetComponent<Inventar>()),
              (std::vector<std::pair<K, int>>{{K::Gun_Ammo, 30}, {K::Silver_Key, 1}}));
}

TEST(TestSaver, AnUnreadableSlotLeavesTheSceneAsAuthored) {
    testing_support::TestWorld w;
    // The first 90 bytes end just after the y coordinate, with x = 5 already readable. The player
    // staying at (1, 0, 1) shows that not even the readable part is applied.
    Put(GameProgress::SlotPath(0), kSlot.substr(0, 90));
    EXPECT_NO_THROW(w.Objects(kSavedScene));
    w.Frames(1);
    EXPECT_EQ(Contents(*w.Find("/Crate")->GetComponent<Inventar>()),
              (std::vector<std::pair<K, int>>{{K::Silver_Key, 1}}));
    testing_support::ExpectVec(w.Find("/Player")->transform().position(), Vec3(1, 0, 1));
    bool logged = false;
    for (const auto& line : w->logLines()) logged |= line.find("save slot") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(PlayerSaveLoad, MovesThePlayerOnlyOnceTheQuestHasBegun) {
    for (int counter : {0, 1}) {
        testing_support::TestWorld w;
        Prefs::SetFloat("Player_X", 9);
        Prefs::SetFloat("Player_Y", 1);
        Prefs::SetFloat("Player_Z", -9);
        Prefs::SetFloat("Player_RY", 180);
        GameProgress::SetMainQuest(counter);
        w.Objects(R"([
            {"name": "Player", "tag": "Player", "position": [2, 0, 2]},
            {"name": "Keeper", "components": [{"type": "PlayerSaveLoad"}]}
        ])");
        w.Frames(1);
        Vec3 at = w.Find("/Player")->transform().position();
        testing_support::ExpectVec(at, counter > 0 ? Vec3(9, 1, -9) : Vec3(2, 0, 2));

        // Clears the stored position, so HasKey answers for Save alone. The running counter lives
        // outside the preferences and survives this.
        Prefs::DeleteAll();
        w.Find("/Player")->transform().SetPosition(Vec3(4, 0, 4));
        w.Find("/Keeper")->GetComponent<game::PlayerSaveLoad>()->Save();
        EXPECT_EQ(Prefs::HasKey("Player_X"), counter > 0);
    }
}

TEST(PlayerSaveLoad, PreferencePositionWinsOverTheSlot) {
    testing_support::TestWorld w;
    Put(GameProgress::SlotPath(0), kSlot);
    // The slot puts the player at (5, 0, 6) during loading, then PlayerSaveLoad moves it in the
    // first frame. It acts because the load took the counter 1 from the preferences, and Player_Y,
    // which is not stored, reads as 0.
    Prefs::SetInt("MainQuestProgress", 1);
    Prefs::SetFloat("Player_X", -3);
    Prefs::SetFloat("Player_Z", 7);
    w.Objects(R"([
        {"name": "Saver", "components": [{"type": "TestSaver"}]},
        {"name": "Player", "tag": "Player"},
        {"name": "Keeper", "components": [{"type": "PlayerSaveLoad"}]}
    ])");
    testing_support::ExpectVec(w.Find("/Player")->transform().position(), Vec3(5, 0, 6));
    w.Frames(1);
    testing_support::ExpectVec(w.Find("/Player")->transform().position(), Vec3(-3, 0, 7));
}
