/*
 * Takes progress slots through whole round trips: a small scene is built, saved to a real file or
 * faced with edited bytes, changed, loaded and compared. State sits in the scene's components, the
 * slot file, the preferences and a running quest counter. SaveSlot copies that counter to the
 * MainQuestProgress preference and LoadSlot reads it back, so the counter and the slot have to
 * move together. Later tests cover failing and concurrent writes, refused files, and the player
 * position, which the preferences hold apart from the slots.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "engine/core/Camera.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "engine/platform/Prefs.h"
#include "game/progress/GameProgress.h"
#include "game/progress/savefile/SlotStorage.h"
#include "game/scene/VarnLodSystem.h"
#include "game/ui/UISystemMesseges.h"
#include "game/world/ButtonManipulateDoorMassive.h"
#include "game/world/InteractiveObject.h"
#include "game/world/InterfaceDoorOpen.h"
#include "game/world/SavePoint.h"
#include "game/world/TakeObject.h"
#include "tests/game/progress/SlotTestData.h"
#include "tests/support/Expect.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;
using game::GameProgress;
using game::InteractiveObject;
using game::Inventar;
using game::savefile::SlotError;
using K = Inventar::GOTypes;
using slot_test::FileSizeLimit;
using slot_test::kExample;

namespace {

std::string Read(const fs::path& p) {
    return game::savefile::ReadWholeFile(p);
}
void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Copies the entries in the order allObjects yields them, so comparisons check order as well as
// counts. An entry with count 0 is kept, which tells it apart from no entry.
std::vector<std::pair<K, int>> Contents(const Inventar& inv) {
    std::vector<std::pair<K, int>> out;
    for (const auto& [k, c] : inv.allObjects()) out.emplace_back(k, c);
    return out;
}

/// A small scene: the player and whatever a test adds.
struct ProgressScene {
    testing_support::TestWorld w;
    SceneObject* player = nullptr;

    explicit ProgressScene(bool withPlayer = true) {
        if (withPlayer) {
            player = &w->CreateObject("Player");
            player->SetTag("Player");
        }
    }
    Inventar& AddInventar(const char* name, int id, std::vector<std::pair<K, int>> contents = {}) {
        auto& inv = w->CreateObject(name).AddComponent<Inventar>();
        inv._uniqID = id;
        for (auto [k, c] : contents) inv.AddObjects(k, c);
        return inv;
    }
    // The id is what the slot files the object under. The returned reference dies with the object,
    // so tests that expect destruction hold a Ref and check that instead.
    template <class T = InteractiveObject>
    T& AddObject(const char* name, int id, int status = 0) {
        auto& o = w->CreateObject(name).AddComponent<T>();
        o._uniqID = id;
        o.SetStatus(status);
        return o;
    }
    fs::path Slot0() const { return GameProgress::SlotPath(0); }
};

}  // namespace

// The scene is the counterpart of kExample and the comparison covers the entire file: changing one
// number here, such as the 30 rounds, breaks it unless the example changes too. Other tests edit
// kExample by text search, so its spelling matters to them as well.
TEST(GameProgress, ExampleSlotIsWrittenByteExact) {
    ProgressScene s;
    s.player->transform().SetPosition(Vec3(12.5f, 0.1f, -40.0f));
    s.player->transform().SetEulerAngles(Vec3(0, 270, 0));
    s.AddInventar("Crate", 1, {{K::Gun, 1}, {K::Gun_Ammo, 30}});
    s.AddObject("Radio", 7, 2);
    s.w.Frames(1);

    GameProgress::SaveSlot(0);
    EXPECT_EQ(s.Slot0().filename(), "saveSlot" + engine::Application::version() + "_0");
    EXPECT_EQ(Read(s.Slot0()), kExample);
}

TEST(GameProgress, SlotRestoresInventoriesObjectsAndPlayer) {
    ProgressScene s;
    s.player->transform().SetPosition(Vec3(3, 1, -2));
    s.player->transform().SetEulerAngles(Vec3(10, 90, 0));
    Inventar& bag = s.player->AddComponent<Inventar>();
    bag._uniqID = 100;
    bag.AddObjects(K::Silver_Key, 1);
    bag.AddObjects(K::Gun_Ammo, 18);
    Inventar& crate = s.AddInventar("Crate", 1, {{K::Can_With_Fuel, 2}});
    Inventar& empty = s.AddInventar("Empty", 2);
    auto& radio = s.AddObject("Radio", 7, 1);
    s.w.Frames(1);
    GameProgress::SetMainQuest(4);
    GameProgress::SaveSlot(0);
    EXPECT_EQ(Prefs::GetInt("MainQuestProgress"), 4);

    // Each part is moved away from its saved value, so a load that skipped one would show. The bag
    // loses its key and gains a bomb: getting back just key 1 and ammo 18 means the load replaces
    // contents and does not merge them.
    bag.AddObjects(K::Silver_Key, -1);
    bag.AddObjects(K::Bomb_with_a_clock, 1);
    crate.AddObjects(K::Can_With_Fuel, -1);
    empty.AddObjects(K::Gun, 1);
    radio.SetStatus(2);
    s.player->transform().SetPosition(Vec3(50, 0, 50));
    // This changes just the running counter. The preference still holds 4, and that is the value
    // the load brings back.
    GameProgress::SetMainQuest(9);

    GameProgress::LoadSlot(0);
    EXPECT_EQ(GameProgress::MainQuest(), 4);
    EXPECT_EQ(Contents(bag),
              (std::vector<std::pair<K, int>>{{K::Silver_Key, 1}, {K::Gun_Ammo, 18}}));
    EXPECT_EQ(Contents(crate), (std::vector<std::pair<K, int>>{{K::Can_With_Fuel, 2}}));
    EXPECT_TRUE(Contents(empty).empty()) << "an inventory saved empty is emptied on load";
    EXPECT_EQ(radio.Status(), 1);
    testing_support::ExpectVec(s.player->transform().position(), Vec3(3, 1, -2));
    testing_support::ExpectVec(s.player->transform().eulerAngles(), Vec3(10, 90, 0));
}

// A missing file must not be treated as an empty slot, since the key would then count as missing
// from the file and be destroyed.
TEST(GameProgress, LoadWithoutFileOnlyResetsTheCounter) {
    ProgressScene s;
    Inventar& crate = s.AddInventar("Crate", 1, {{K::Gun, 1}});
    engine::Ref<game::TakeObject> item = &s.AddObject<game::TakeObject>("Key", 3);
    s.player->transform().SetPosition(Vec3(1, 2, 3));
    s.w.Frames(1);
    // Stored 3 and running 5 both differ from 0, so the 0 expected after the load cannot be either
    // of them left over.
    Prefs::SetInt("MainQuestProgress", 3);
    GameProgress::SetMainQuest(5);

    GameProgress::LoadSlot(0);
    s.w.Frames(1);
    EXPECT_EQ(GameProgress::MainQuest(), 0);
    EXPECT_EQ(Contents(crate), (std::vector<std::pair<K, int>>{{K::Gun, 1}}));
    EXPECT_TRUE(item) << "nothing is removed";
    testing_support::ExpectVec(s.player->transform().position(), Vec3(1, 2, 3));
}

TEST(GameProgress, ObjectsMissingFromTheFileGetMinusOne) {
    // A key taken before the save is gone from the file and is removed from
    // the reloaded scene; a door set saved open opens again; a save point
    // that was not saved comes back deactivated.
    ProgressScene s;
    SceneObject& doorObj = s.w->CreateObject("Door");
    auto& door = doorObj.AddComponent<game::InterfaceDoorOpen>();
    auto& button = s.AddObject<game::ButtonManipulateDoorMassive>("Button", 20);
    button._doors.push_back(&door);
    auto& taken = s.AddObject<game::TakeObject>("Key", 21);
    s.w.Frames(1);
    button.ActivateByInventar(nullptr);
    s.w->Destroy(taken.sceneObject());
    s.w.Frames(60);
    ASSERT_TRUE(door.Opened());
    GameProgress::SaveSlot(0);

    // The scene as authored again: doors shut, the key back in its place.
    button.InitStatus(0);
    s.w.Frames(60);
    ASSERT_FALSE(door.Opened());
    engine::Ref<game::TakeObject> key = &s.AddObject<game::TakeObject>("Key", 21);
    auto& savePoint = s.AddObject<game::SavePoint>("SavePoint", 22);
    // The Ref is tested before the plain reference is used again: were the save point destroyed,
    // savePoint would dangle.
    engine::Ref<game::SavePoint> savePointRef = &savePoint;
    s.w.Frames(1);

    GameProgress::LoadSlot(0);
    s.w.Frames(1);
    EXPECT_TRUE(door.Opened());
    EXPECT_EQ(button.Status(), 1);
    EXPECT_FALSE(key) << "the taken key is destroyed";
    ASSERT_TRUE(savePointRef) << "a save point is never destroyed";
    EXPECT_FALSE(savePoint.sceneObject().activeSelf());
    EXPECT_EQ(savePoint.Status(), -1);
}

// Covers both kinds of mismatch: inventory 9 is in the scene but not in the file, object 7 is in
// the file but not in the scene. Neither stops the load.
TEST(GameProgress, EditedZeroCountsAndUnmatchedEntries) {
    ProgressScene s;
    Inventar& crate = s.AddInventar("Crate", 1, {{K::Gun, 5}});
    Inventar& authored = s.AddInventar("Authored", 9, {{K::Silver_Key, 1}});
    s.w.Frames(1);
    std::string text = kExample;
    // The searched text is 24 characters long, 12 for the opening tag and 12 for the number. The
    // file then holds 0 guns and 30 rounds.
    text.replace(text.find("<ArrayOfInt><int>1</int>"), 24, "<ArrayOfInt><int>0</int>");
    Put(s.Slot0(), text);

    GameProgress::LoadSlot(0);
    EXPECT_EQ(Contents(crate), (std::vector<std::pair<K, int>>{{K::Gun, 0}, {K::Gun_Ammo, 30}}));
    EXPECT_EQ(Contents(authored), (std::vector<std::pair<K, int>>{{K::Silver_Key, 1}}))
        << "an inventory not in the file keeps its contents";
    // The load keeps the entry at 0. Taking one more would give -1, and AddObjects drops the entry
    // instead of storing that.
    crate.AddObjects(K::Gun, -1);
    EXPECT_EQ(Contents(crate), (std::vector<std::pair<K, int>>{{K::Gun_Ammo, 30}}))
        << "only a later AddObjects removes such an entry";
}

// Ids and contents are parallel lists in the file, and an id is looked up by its first match. Both
// inventories use 5, so B reads the entry of A: its 2 shotguns are replaced by 1 gun.
TEST(GameProgress, SharedIdsTakeTheFirstEntry) {
    ProgressScene s;
    Inventar& a = s.AddInventar("A", 5, {{K::Gun, 1}});
    Inventar& b = s.AddInventar("B", 5, {{K::Shotgun, 2}});
    s.w.Frames(1);
    GameProgress::SaveSlot(0);
    auto info = GameProgress::_allGameSerialazer().Deserialize(Read(s.Slot0()), "slot");
    EXPECT_EQ(info._inventaresIDs, (std::vector<int>{5, 5})) << "both are written";

    GameProgress::LoadSlot(0);
    EXPECT_EQ(Contents(a), (std::vector<std::pair<K, int>>{{K::Gun, 1}}));
    EXPECT_EQ(Contents(b), (std::vector<std::pair<K, int>>{{K::Gun, 1}}));
}

// Objects under a switched-off parent still have to reach the file, so saving and loading switch
// such parts on first. The chest inside the distant house tests both directions.
TEST(GameProgress, SwitchedOffPartsAreSavedAndRestored) {
    ProgressScene s;
    SceneObject& cam = s.w->CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    SceneObject& house = s.w->CreateObject("House");
    house.transform().SetPosition(Vec3(0, 0, 500));
    house.AddComponent<game::VarnLodSystem>();
    auto& chest = s.w->CreateObject("Chest", &house).AddComponent<Inventar>();
    chest._uniqID = 3;
    chest.AddObjects(K::Bomb_with_a_clock, 1);
    s.w->StepSeconds(3.1f);
    ASSERT_FALSE(house.activeSelf());

    GameProgress::SaveSlot(0);
    EXPECT_TRUE(house.activeSelf());
    auto info = GameProgress::_allGameSerialazer().Deserialize(Read(s.Slot0()), "slot");
    EXPECT_EQ(info._inventaresIDs, (std::vector<int>{3}));

    // The save left the house on. Waiting lets it go off again, so the load has to switch it on by
    // itself.
    s.w->StepSeconds(2.05f);
    ASSERT_FALSE(house.activeSelf());
    chest.AddObjects(K::Bomb_with_a_clock, -1);
    GameProgress::LoadSlot(0);
    EXPECT_EQ(Contents(chest), (std::vector<std::pair<K, int>>{{K::Bomb_with_a_clock, 1}}));
}

TEST(GameProgress, GunsArePutAwayBeforeTheSceneIsGathered) {
    ProgressScene s;
    Inventar& bag = s.player->AddComponent<Inventar>();
    bag._uniqID = 100;
    bag.AddObjects(K::Gun, 1);
    bag.AddObjects(K::Gun_Ammo, 18);
    s.w.Frames(1);
    // The player area puts the 12 rounds of the gun in the hands back.
    auto previous = game::ProgressLinks::TakeGunsAway;
    // A lambda without captures can use a static local. The pointer is assigned separately because
    // an initialiser would run just once per process, leaving a stale bag if the test were
    // repeated.
    static Inventar* target;
    target = &bag;
    game::ProgressLinks::TakeGunsAway = [] { target->AddObjects(K::Gun_Ammo, 12); };
    GameProgress::SaveSlot(0);
    game::ProgressLinks::TakeGunsAway = previous;
    auto info = GameProgress::_allGameSerialazer().Deserialize(Read(s.Slot0()), "slot");
    // 18 rounds carried plus the 12 returned give 30. Had the inventories been gathered before the
    // hook ran, the file would say 18.
    EXPECT_EQ(info._inventarAllObjectsCounts, (std::vector<std::vector<int>>{{1, 30}}));
}

TEST(GameProgress, FailedSaveKeepsThePreviousSlotAndReportsIt) {
    ProgressScene s;
    Inventar& crate = s.AddInventar("Crate", 1, {{K::Gun, 1}});
    s.w.Frames(1);
    GameProgress::SaveSlot(0);
    const std::string before = Read(s.Slot0());
    // These 400 entries make the next slot far larger than the old one plus 100 bytes, so the
    // write runs into the limit. Their ids run from 10 to 409 and stay clear of the crate's 1.
    for (int i = 0; i < 400; ++i) s.AddInventar("More", 10 + i, {{K::Gun_Ammo, i + 1}});
    crate.AddObjects(K::Shotgun, 1);
    s.w.Frames(1);

    {
        FileSizeLimit limit(before.size() + 100);
        EXPECT_THROW(GameProgress::SaveSlot(0), SlotError);
    }
    EXPECT_EQ(Read(s.Slot0()), before);

    fs::create_directory(game::savefile::TemporaryPathFor(s.Slot0()));
    // The directory takes the place of the temporary file, and the file inside keeps it from being
    // removed as an empty one could be.
    Put(game::savefile::TemporaryPathFor(s.Slot0()) / "x", "x");
    EXPECT_THROW(GameProgress::SaveSlot(0), SlotError);
    EXPECT_EQ(Read(s.Slot0()), before);

    // The old slot still loads.
    GameProgress::LoadSlot(0);
    EXPECT_EQ(Contents(crate), (std::vector<std::pair<K, int>>{{K::Gun, 1}}));
}

TEST(GameProgress, FirstSaveMakesTheDataFolder) {
    testing_support::TempDir root;
    // Neither level of new/data is there in the fresh folder, so both have to be made. root is
    // declared before the world and is therefore destroyed after it.
    engine::World world(testing_support::TestOptions((root.path() / "new" / "data").string()));
    world.CreateObject("Player").SetTag("Player");
    GameProgress::SaveSlot(0);
    EXPECT_TRUE(GameProgress::GetSavedFilesExist(0));
    EXPECT_EQ(GameProgress::SlotPath(0).parent_path(), root.path() / "new" / "data");
}

TEST(GameProgress, SavePointSurvivesAFailedSave) {
    ProgressScene s;
    s.w.Frames(1);
    fs::create_directory(s.Slot0());
    Put(s.Slot0() / "x", "x");
    engine::SceneObject& point = s.w->CreateObject("SavePoint");
    auto& save = point.AddComponent<game::SavePoint>();
    engine::SceneObject* player = s.w->scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // SaveSlot reports failure by throwing. The save point has to absorb that and leave a log line
    // naming the slot file.
    EXPECT_NO_THROW(save.Entered(*player));
    bool logged = false;
    for (const auto& line : s.w->logLines()) logged |= line.find("saveSlot") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Follows one save point through repeated failures and then a success. A failed save must leave
// the slot, the stored counter, the point itself and the next point as they were.
TEST(GameProgress, AFailedSaveTellsThePlayerAndMovesNothing) {
    ProgressScene s;
    SceneObject& messages = s.w->CreateObject("Messages");
    auto& line = messages.AddComponent<engine::Text>();
    messages.AddComponent<game::UISystemMesseges>();
    auto& point = s.AddObject<game::SavePoint>("SavePoint", 1);
    auto& next = s.AddObject<game::SavePoint>("NextSavePoint", 2);
    point._activateOther = {&next};
    next.InitStatus(-1);
    s.w.Frames(1);
    GameProgress::SetMainQuest(1);
    GameProgress::SaveSlot(0);
    const std::string before = Read(s.Slot0());

    // The running counter climbs from 2 to 8 while the preference must stay at 1, so that slot and
    // stored counter keep describing the same moment.
    for (int quest = 2; quest <= 8; ++quest) {
        GameProgress::SetMainQuest(quest);
        {
            FileSizeLimit limit(64);
            point.Entered(*s.player);
        }
        EXPECT_EQ(Read(s.Slot0()), before);
        EXPECT_EQ(Prefs::GetInt("MainQuestProgress"), 1) << "the stored counter stays with the slot";
        EXPECT_EQ(line.text, "Game Progress Not Saved");
        EXPECT_TRUE(point.sceneObject().activeSelf()) << "the point stays usable";
        EXPECT_EQ(point.Status(), 0);
        EXPECT_FALSE(next.sceneObject().activeSelf()) << "and arms nothing";
        EXPECT_EQ(next.Status(), -1);
        // Stepping past kFailureSeconds lets the next Entered count as a new visit, so each pass
        // makes a real attempt.
        s.w->StepSeconds(game::SavePoint::kFailureSeconds + 0.1f);
    }

    // Coming back on puts the player inside the trigger again: that is no
    // new visit, so there is no second attempt at once.
    {
        FileSizeLimit limit(64);
        point.Entered(*s.player);
        s.w.Frames(1);
        point.Entered(*s.player);
    }
    EXPECT_EQ(Read(s.Slot0()), before);

    // Walking in again later saves.
    s.w->StepSeconds(game::SavePoint::kFailureSeconds + 0.1f);
    point.Entered(*s.player);
    EXPECT_NE(Read(s.Slot0()), before);
    EXPECT_EQ(Prefs::GetInt("MainQuestProgress"), 8);
    EXPECT_EQ(line.text, "Saving Game Progress...");
    EXPECT_FALSE(point.sceneObject().activeSelf());
    EXPECT_TRUE(next.sceneObject().activeSelf());
}

TEST(GameProgress, ConcurrentSavesNeverLeaveAPartialSlot) {
    ProgressScene s;
    s.w.Frames(1);
    GameProgress::SaveSlot(0);
    const fs::path slot = s.Slot0();
    // Two writers, as two game processes on one folder would be; each file
    // is big enough that a shared temporary file would interleave.
    const std::string versions[] = {std::string(300000, 'a'), std::string(200000, 'b')};
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failures = 0;
            for (int i = 0; i < 150; ++i) {
                try {
                    game::savefile::WriteFileAtomically(slot, versions[c]);
                } catch (const SlotError&) {
                    // Failures travel to the parent through the exit code, since an expectation
                    // failing in the child would not be seen by the parent's test run.
                    ++failures;
                }
            }
            // _exit ends the child here, without running the rest of the test or flushing stream
            // buffers copied from the parent.
            _exit(failures > 0 ? 1 : 0);
        }
    }
    int partial = 0, reads = 0;
    // Reaps finished children without blocking: WNOHANG makes waitpid return 0 while a child still
    // runs. A reaped child is set to 0 and skipped afterwards, because waiting for it twice would
    // fail and a pid of 0 means any child in the process group.
    auto running = [&] {
        for (pid_t& child : children) {
            if (child == 0) continue;
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                child = 0;
            }
        }
        return children[0] != 0 || children[1] != 0;
    };
    while (running()) {
        std::string now = Read(slot);
        ++reads;
        // Three whole texts are acceptable: the two versions and the slot saved at first, known by
        // its root element. Anything else counts as partial, such as an empty read or 200000
        // letters a.
        if (now != versions[0] && now != versions[1] && now.find("GameSavedInfo") == std::string::npos)
            ++partial;
    }
    EXPECT_EQ(partial, 0) << "of " << reads << " reads";
    for (const auto& e : fs::directory_iterator(slot.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
            << "left behind: " << e.path();
}

TEST(GameProgress, BrokenSlotIsRefusedBeforeTheSceneChanges) {
    // Apart from the text that is not XML, each is kExample with one defect: cut short by 30
    // characters, an unknown item name, one count fewer than types, one status fewer than objects,
    // or a negative count. The lengths given to replace match the searched text, 13 for a count
    // element and 37 for the opening status tag with its entry.
    const std::string broken[] = {
        kExample.substr(0, kExample.size() - 30),
        "not xml at all",
        std::string(kExample).replace(kExample.find(">Gun<"), 5, ">Laser<"),
        std::string(kExample).replace(kExample.find("<int>30</int>"), 13, ""),
        std::string(kExample).replace(kExample.find("<_interactivObjsStatuses><int>2</int>"), 37,
                                      "<_interactivObjsStatuses>"),
        // A negative count: taking items never leaves an inventory below none.
        std::string(kExample).replace(kExample.find("<int>30</int>"), 13, "<int>-4</int>"),
    };
    for (const std::string& text : broken) {
        ProgressScene s;
        SceneObject& part = s.w->CreateObject("Part");
        part.AddComponent<game::VarnLodSystem>();
        // Ids 1 and 7 occur in the example and 8 does not. A load that applied the file before
        // checking it would refill the crate, set the radio to 2 or destroy the key.
        Inventar& crate = s.AddInventar("Crate", 1, {{K::Silver_Key, 1}});
        auto& radio = s.AddObject("Radio", 7, 1);
        engine::Ref<game::TakeObject> key = &s.AddObject<game::TakeObject>("Key", 8);
        s.player->transform().SetPosition(Vec3(1, 2, 3));
        s.w.Frames(1);
        part.SetActive(false);
        Prefs::SetInt("MainQuestProgress", 6);
        Put(s.Slot0(), text);

        // A load reads the counter and switches parts on, then parses and checks the file, and
        // applies it last. The 6 and the active part show the first stage done; the unchanged
        // values show that the last did not begin.
        EXPECT_THROW(GameProgress::LoadSlot(0), SlotError);
        s.w.Frames(1);
        EXPECT_EQ(GameProgress::MainQuest(), 6) << "the counter is read first";
        EXPECT_TRUE(part.activeSelf()) << "and the parts switched on";
        EXPECT_EQ(Contents(crate), (std::vector<std::pair<K, int>>{{K::Silver_Key, 1}}));
        EXPECT_EQ(radio.Status(), 1);
        EXPECT_TRUE(key);
        testing_support::ExpectVec(s.player->transform().position(), Vec3(1, 2, 3));
    }
}

// Both files hold a readable slot, but under names that do not match the running version. The load
// behaves as with no file and sets the counter to 0.
TEST(GameProgress, FilesOfOtherVersionsAreNotSeen) {
    ProgressScene s;
    fs::path dir = s.Slot0().parent_path();
    Put(dir / "saveSlot0.0.0-older_0", kExample);
    Put(dir / "saveSlot_0", kExample);
    EXPECT_FALSE(GameProgress::GetSavedFilesExist(0));
    GameProgress::SetMainQuest(2);
    GameProgress::LoadSlot(0);
    EXPECT_EQ(GameProgress::MainQuest(), 0);
    Put(s.Slot0(), kExample);
    EXPECT_TRUE(GameProgress::GetSavedFilesExist(0));
    EXPECT_FALSE(GameProgress::GetSavedFilesExist(1));
}

TEST(GameProgress, ClearDeletesOnlySlotZero) {
    ProgressScene s;
    EXPECT_NO_THROW(GameProgress::Clear());
    EXPECT_FALSE(GameProgress::GetSavedFilesExist(0));
    s.w.Frames(1);
    GameProgress::SaveSlot(0);
    GameProgress::SaveSlot(1);
    Prefs::SetInt("MainQuestProgress", 2);
    GameProgress::Clear();
    EXPECT_FALSE(GameProgress::GetSavedFilesExist(0));
    EXPECT_TRUE(GameProgress::GetSavedFilesExist(1));
    EXPECT_EQ(Prefs::GetInt("MainQuestProgress"), 2);
}

TEST(GameProgress, PlayerPositionInThePreferences) {
    ProgressScene s;
    s.player->transform().SetEulerAngles(Vec3(0, 45, 0));
    s.player->transform().SetPosition(Vec3(4, 5, 6));
    // No position is stored yet: the missing coordinates read as 0 and move the player to the
    // origin, while the heading of 45 stays.
    GameProgress::LoadPlayer();
    testing_support::ExpectVec(s.player->transform().position(), Vec3(0, 0, 0));
    EXPECT_NEAR(s.player->transform().eulerAngles().y, 45, 1e-3);

    s.player->transform().SetPosition(Vec3(-7, 1.5f, 2));
    s.player->transform().SetEulerAngles(Vec3(0, 120, 0));
    GameProgress::SavePlayer();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Player_X"), -7);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Player_Y"), 1.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Player_Z"), 2);
    EXPECT_NEAR(Prefs::GetFloat("Player_RY"), 120, 1e-3);

    s.player->transform().SetPosition(Vec3(0, 0, 0));
    // The tilts of 20 and 30 are not part of what is stored; loading sets the stored heading and
    // puts the other two angles at 0.
    s.player->transform().SetEulerAngles(Vec3(20, 10, 30));
    GameProgress::LoadPlayer();
    testing_support::ExpectVec(s.player->transform().position(), Vec3(-7, 1.5f, 2));
    testing_support::ExpectVec(s.player->transform().eulerAngles(), Vec3(0, 120, 0), 1e-3f);
}

TEST(GameProgress, WithoutPlayerThePlayerStepsDoNothing) {
    ProgressScene s(false);
    GameProgress::SavePlayer();
    EXPECT_FALSE(Prefs::HasKey("Player_X"));
    Prefs::SetFloat("Player_X", 3);
    EXPECT_NO_THROW(GameProgress::LoadPlayer());
    EXPECT_NO_THROW(GameProgress::SaveSlot(0));
    EXPECT_NO_THROW(GameProgress::LoadSlot(0));
}

TEST(GameProgress, ObjectFlagsAndIndexLookup) {
    ProgressScene s;
    EXPECT_FALSE(GameProgress::GetIsObjectActive("Bridge"));
    GameProgress::SetIsObjectActive("Bridge", true);
    EXPECT_TRUE(GameProgress::GetIsObjectActive("Bridge"));
    EXPECT_EQ(Prefs::GetInt("Bridge"), 1);
    GameProgress::SetIsObjectActive("Bridge", false);
    EXPECT_FALSE(GameProgress::GetIsObjectActive("Bridge"));
    // The default of 7 would come back if the key were gone, so 0 shows that switching off stores
    // a value and does not delete the key.
    EXPECT_EQ(Prefs::GetInt("Bridge", 7), 0);

    const struct {
        int value;
        std::vector<int> array;
        int index;
    } cases[] = {{5, {}, -1}, {5, {5}, 0}, {5, {1, 5, 5}, 1}, {-1, {0, 1}, -1}, {0, {3, 0}, 1}};
    // The lookup gives the first match, so 5 in {1, 5, 5} is at 1, and it gives -1 when nothing
    // matches or the array is empty.
    for (const auto& c : cases)
        EXPECT_EQ(GameProgress::GetIndexByValueIntArray(c.value, c.array), c.index);
}

TEST(GameProgress, CounterBelongsToTheRun) {
    {
        // The inner scope ends the first world before the next begins. Loading a scene within a
        // world keeps the counter at 3; a new world starts at 0.
        ProgressScene s;
        GameProgress::SetMainQuest(3);
        s.w->LoadSceneJson(R"({"objects": []})");
        EXPECT_EQ(GameProgress::MainQuest(), 3) << "a scene load keeps it";
    }
    ProgressScene fresh;
    EXPECT_EQ(GameProgress::MainQuest(), 0);
}
