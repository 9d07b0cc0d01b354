/*
 * Drives the interactive world objects (pickups, save points, radio, generator, gate, doors and
 * their buttons) through activation, status loading and triggers in a small simulated world. The
 * table tests build each object through a Make function, put it in a status, hand it an inventory
 * and compare what it offers and what it leaves behind. The later tests follow objects that act on
 * others: a gate and its bomb, a save point arming the next, a button working a door set. Removal
 * of objects takes effect at the end of a frame, so most checks that something has gone run a
 * frame first.
 */
#include <functional>

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/progress/GameProgress.h"
#include "game/progress/savefile/SlotFormat.h"
#include "game/progress/savefile/SlotStorage.h"
#include "game/ui/UISystemMesseges.h"
#include "game/world/ButtonManipulateDoorMassive.h"
#include "game/world/ButtonManipulateDoorMassiveHelper.h"
#include "game/world/CatSceneShower.h"
#include "game/world/DestroyGateByBomb.h"
#include "game/world/GeneratorInteractiveObject.h"
#include "game/world/InterfaceDoorOpen.h"
#include "game/world/OpenDoor.h"
#include "game/world/RadioStationInteractive.h"
#include "game/world/SavePoint.h"
#include "game/world/TakeObject.h"
#include "game/world/inventory/GameContentAsset.h"
#include "tests/game/world/WorldTestKit.h"

using namespace worldtest;
using game::GameContentAsset;
using game::InteractiveObject;
using game::Inventar;

namespace {

using Make = std::function<InteractiveObject&(engine::SceneObject&)>;

// Wraps the adding of a T in a function, so a table row can name a kind before any object exists.
// The setup is captured by value and runs straight after AddComponent, before the test steps a
// frame. An empty setup is skipped and leaves the component's default fields in place.
template <class T>
Make Kind(std::function<void(T&)> setup = nullptr) {
    return [setup](engine::SceneObject& o) -> InteractiveObject& {
        T& c = o.AddComponent<T>();
        if (setup) setup(c);
        return c;
    };
}

// Makes a door that asks for the given kind; GOTypes::none stands for a door that opens without a
// key.
Make Door(GOTypes needed) {
    return Kind<game::OpenDoor>([needed](game::OpenDoor& d) { d._nededObj = needed; });
}

using Icon = engine::SpriteRef GameContentAsset::*;

// Puts pairs into the map directly, as a save-file load does (so a count
// of 0 can be held).
void Put(Inventar& inv, const Contents& items) {
    for (auto& [kind, count] : items) inv.allObjects().Set(kind, count);
}

// Used to count what was spawned from a template, so it matches the whole name: an instance of the
// explosion template is found only if it is called exactly "Explosion". An empty result means
// nothing was spawned.
std::vector<engine::SceneObject*> Named(engine::World& w, const std::string& name) {
    std::vector<engine::SceneObject*> out;
    w.scene().ForEachObject([&](engine::SceneObject& o) {
        if (o.name() == name) out.push_back(&o);
    });
    return out;
}

}  // namespace

// Runs one activation per row and checks both sides of it: what the player is shown beforehand,
// and the status and inventory afterwards. Rows for the same kind with different statuses together
// describe its state machine, for example the radio going 0 to 1 with a charged battery and 1 to 2
// with the call.
TEST_F(WorldTest, EveryKindFollowsItsStatusTable) {
    struct Case {
        const char* what;
        Make make;
        // Status given to the object before anything is checked; name and icon are expected to
        // match this one, not statusAfter.
        int status;
        Contents held;
        // Expected answer of CheckActivateByInventar. The row is activated even when this is
        // false, so such rows also show that a refused activation changes nothing.
        bool offered;
        std::string name;
        Icon icon;  // null: no icon
        int statusAfter;
        // Compared in enumeration order as well as by content, so a newly gained kind has to be
        // listed where the map puts it.
        Contents heldAfter;
    };
    const GOTypes Key = GOTypes::Silver_Key, Bomb = GOTypes::Bomb_with_a_clock,
                  Fuel = GOTypes::Can_With_Fuel, Flat = GOTypes::Flat_Battery,
                  Charged = GOTypes::Charged_Battery;
    // In "generator charges" the status is 1 and 3 flat batteries are held; one activation turns a
    // single battery over, leaving 2 flat and 1 charged. With only 1 flat and 2 charged, the flat
    // entry vanishes instead of staying at 0 and the charged count becomes 3. Rows with a held
    // count of 0 check that an entry in the map is not enough: the count must be positive for a
    // gate or a locked door to be offered.
    const Case cases[] = {
        {"base",
         Kind<InteractiveObject>(),
         0,
         {},
         true,
         "Action",
         &GameContentAsset::iconActionOpenDoor,
         0,
         {}},
        {"item",
         Kind<game::TakeObject>(),
         0,
         {},
         true,
         "Bomb_with_a_clock",
         &GameContentAsset::iconBomb,
         0,
         {{Bomb, 1}}},
        {"shells",
         Kind<game::TakeObject>([](game::TakeObject& t) {
             // Replaces the defaults that the "item" row depends on, a bomb with a count of 1. The
             // whole count is handed over in one activation, so 12 shells arrive behind the key
             // already held.
             t._goType = GOTypes::Shotgun_Ammo;
             t.count = 12;
         }),
         0,
         {{Key, 1}},
         true,
         "Shotgun_Ammo",
         &GameContentAsset::iconGunShotAmmo,
         0,
         {{Key, 1}, {GOTypes::Shotgun_Ammo, 12}}},
        {"item of no kind",
         Kind<game::TakeObject>([](game::TakeObject& t) { t._goType = GOTypes::none; }),
         0,
         {},
         true,
         "none",
         nullptr,
         0,
         {{GOTypes::none, 1}}},
        {"save point", Kind<game::SavePoint>(), 0, {}, true, "", nullptr, 0, {}},
        {"radio, no battery",
         Kind<game::RadioStationInteractive>(),
         0,
         {{Flat, 1}},
         true,
         "Need Energy",
         &GameContentAsset::iconBattery,
         0,
         {{Flat, 1}}},
        {"radio powers up",
         Kind<game::RadioStationInteractive>(),
         0,
         {{Charged, 1}, {Flat, 1}},
         true,
         "Need Energy",
         &GameContentAsset::iconBattery,
         1,
         {{Flat, 1}}},
        {"radio calls",
         Kind<game::RadioStationInteractive>(),
         1,
         {},
         true,
         "SOS",
         &GameContentAsset::iconRadioStation,
         2,
         {}},
        {"radio done",
         Kind<game::RadioStationInteractive>(),
         2,
         {{Charged, 1}},
         true,
         "",
         nullptr,
         2,
         {{Charged, 1}}},
        {"generator, no fuel",
         Kind<game::GeneratorInteractiveObject>(),
         0,
         {},
         true,
         "Need Fuel",
         &GameContentAsset::iconJerrycan,
         0,
         {}},
        {"generator fuelled",
         Kind<game::GeneratorInteractiveObject>(),
         0,
         {{Fuel, 1}},
         true,
         "Need Fuel",
         &GameContentAsset::iconJerrycan,
         1,
         {}},
        {"generator charges",
         Kind<game::GeneratorInteractiveObject>(),
         1,
         {{Flat, 3}},
         true,
         "Charge",
         &GameContentAsset::iconBattery,
         1,
         {{Flat, 2}, {Charged, 1}}},
        {"generator, last flat battery",
         Kind<game::GeneratorInteractiveObject>(),
         1,
         {{Charged, 2}, {Flat, 1}},
         true,
         "Charge",
         &GameContentAsset::iconBattery,
         1,
         {{Charged, 3}}},
        {"generator, nothing to charge",
         Kind<game::GeneratorInteractiveObject>(),
         1,
         {{Fuel, 1}},
         true,
         "Charge",
         &GameContentAsset::iconBattery,
         1,
         {{Fuel, 1}}},
        {"generator, other status",
         Kind<game::GeneratorInteractiveObject>(),
         2,
         {{Fuel, 1}, {Flat, 1}},
         true,
         "Generator",
         nullptr,
         2,
         {{Fuel, 1}, {Flat, 1}}},
        {"gate, no bomb",
         Kind<game::DestroyGateByBomb>(),
         0,
         {},
         false,
         "Detonate",
         &GameContentAsset::iconDetonateBomb,
         0,
         {}},
        {"gate, bomb count 0",
         Kind<game::DestroyGateByBomb>(),
         0,
         {{Bomb, 0}},
         false,
         "Detonate",
         &GameContentAsset::iconDetonateBomb,
         0,
         {{Bomb, 0}}},
        {"gate planted",
         Kind<game::DestroyGateByBomb>(),
         0,
         {{Bomb, 2}},
         true,
         "Detonate",
         &GameContentAsset::iconDetonateBomb,
         1,
         {{Bomb, 1}}},
        {"door set opens",
         Kind<game::ButtonManipulateDoorMassive>(),
         0,
         {},
         true,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         1,
         {}},
        {"door set closes",
         Kind<game::ButtonManipulateDoorMassive>(),
         1,
         {},
         true,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         0,
         {}},
        {"door set, odd status",
         Kind<game::ButtonManipulateDoorMassive>(),
         5,
         {},
         true,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         0,
         {}},
        {"second door button",
         Kind<game::ButtonManipulateDoorMassiveHelper>(),
         0,
         {},
         true,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         0,
         {}},
        {"cut scene trigger",
         Kind<game::CatSceneShower>(),
         0,
         {},
         true,
         "Action",
         &GameContentAsset::iconActionOpenDoor,
         0,
         {}},
        {"door, no key needed",
         Door(GOTypes::none),
         0,
         {},
         true,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         1,
         {}},
        {"door, key missing",
         Door(Key),
         0,
         {{GOTypes::Gun, 1}},
         false,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         0,
         {{GOTypes::Gun, 1}}},
        {"door, key count 0",
         Door(Key),
         0,
         {{Key, 0}},
         false,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         0,
         {{Key, 0}}},
        {"door opens, key kept",
         Door(Key),
         0,
         {{Key, 1}},
         true,
         "Door",
         &GameContentAsset::iconActionOpenDoor,
         1,
         {{Key, 1}}},
    };
    // One player and one inventory serve all rows, which is why the contents are reset at the top
    // of the loop.
    engine::SceneObject& player = MakePlayer();
    Inventar& inv = PlayerInventar(player);
    const GameContentAsset& asset = GameContentAsset::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, items left by the previous row would count as held, and a door or gate
        // that should be refused could be offered.
        inv.allObjects().Clear();
        Put(inv, c.held);
        engine::SceneObject& o = world().CreateObject(c.what);
        InteractiveObject& io = c.make(o);
        io.SetStatus(c.status);
        // These three checks must come before the activation, because it can change the answers: a
        // radio that powers up goes from "Need Energy" to "SOS".
        EXPECT_EQ(io.CheckActivateByInventar(&inv), c.offered);
        EXPECT_EQ(io.GetName(), c.name);
        // The icon is a pointer to a member of the asset, so it is applied to the shared instance
        // here. A null one must not be dereferenced and means that no icon is expected.
        EXPECT_EQ(io.GetIcon(), c.icon ? asset.*c.icon : nullptr);
        io.ActivateByInventar(&inv);
        EXPECT_EQ(io.Status(), c.statusAfter);
        EXPECT_EQ(ContentsOf(inv), c.heldAfter);
        // Lets a taken item's pending removal happen before the next row starts.
        w.Frames(1);
    }
}

// Passes a null inventory to both entry points of each kind. The results are ignored, since the
// point is that the calls return and that the object survives; a pickup in particular must not
// vanish when nobody received it.
TEST_F(WorldTest, KindsWithoutAnInventoryDoNothingHarmful) {
    const Make kinds[] = {Kind<InteractiveObject>(),
                          Kind<game::TakeObject>(),
                          Kind<game::SavePoint>(),
                          Kind<game::RadioStationInteractive>(),
                          Kind<game::GeneratorInteractiveObject>(),
                          Kind<game::DestroyGateByBomb>(),
                          Kind<game::ButtonManipulateDoorMassive>(),
                          Kind<game::ButtonManipulateDoorMassiveHelper>(),
                          Kind<game::CatSceneShower>(),
                          Door(GOTypes::Silver_Key)};
    for (const Make& make : kinds) {
        engine::SceneObject& o = world().CreateObject("Thing");
        // The handle turns false once the object is destroyed, which a plain reference could not
        // report.
        engine::Ref<engine::SceneObject> ref(o);
        InteractiveObject& io = make(o);
        io.CheckActivateByInventar(nullptr);
        io.ActivateByInventar(nullptr);
        // A removal would only show after the frame, so checking the handle straight after the
        // activation would prove nothing.
        w.Frames(1);
        EXPECT_TRUE(ref) << "an activation without an inventory removed the object";
    }
}

// Separates the two moments of a pickup: the items are in the inventory after the activation,
// while the object lives on until the frame ends.
TEST_F(WorldTest, TakingAnItemRemovesItFromTheWorld) {
    engine::SceneObject& player = MakePlayer();
    engine::SceneObject& item = world().CreateObject("Shells");
    auto& take = item.AddComponent<game::TakeObject>();
    take._goType = GOTypes::Shotgun_Ammo;
    take.count = 12;
    engine::Ref<engine::SceneObject> ref(item);
    take.ActivateByInventar(&PlayerInventar(player));
    EXPECT_TRUE(ref);  // until the end of the frame
    w.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ContentsOf(PlayerInventar(player)), (Contents{{GOTypes::Shotgun_Ammo, 12}}));
}

// Status -1 stands for an object that is used up, and each kind answers it in its own way. Most
// are destroyed, a save point is only switched off so that it can be armed again, and gates and
// doors remain in the scene.
TEST_F(WorldTest, InitStatusMinusOnePerKind) {
    // Deactivated and Stays both leave the object in existence; they differ only in whether it is
    // still active.
    enum Outcome { Destroyed, Deactivated, Stays };
    struct Case {
        const char* what;
        Make make;
        Outcome outcome;
        // The second door button is the exception at 0: it does not take the loaded status,
        // whereas the others report -1.
        int statusAfter;
    } cases[] = {
        {"base", Kind<InteractiveObject>(), Destroyed, -1},
        {"item", Kind<game::TakeObject>(), Destroyed, -1},
        {"save point", Kind<game::SavePoint>(), Deactivated, -1},
        {"radio", Kind<game::RadioStationInteractive>(), Destroyed, -1},
        {"generator", Kind<game::GeneratorInteractiveObject>(), Destroyed, -1},
        {"gate", Kind<game::DestroyGateByBomb>(), Stays, -1},
        {"door set", Kind<game::ButtonManipulateDoorMassive>(), Stays, -1},
        {"second door button", Kind<game::ButtonManipulateDoorMassiveHelper>(), Stays, 0},
        {"cut scene trigger", Kind<game::CatSceneShower>(), Destroyed, -1},
        {"door", Door(GOTypes::none), Stays, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = world().CreateObject(c.what);
        engine::Ref<engine::SceneObject> ref(o);
        InteractiveObject& io = c.make(o);
        // Gives the component a frame to start before the status arrives, so the status is applied
        // to a running object.
        w.Frames(1);
        io.InitStatus(-1);
        // Has to be read before the next frame: after it, a destroyed kind would leave io
        // referring to a component that no longer exists.
        EXPECT_EQ(io.Status(), c.statusAfter);
        w.Frames(1);
        EXPECT_EQ(static_cast<bool>(ref), c.outcome != Destroyed);
        // Only a surviving object can be asked whether it is active.
        if (ref) {
            EXPECT_EQ(ref->activeSelf(), c.outcome == Stays);
        }
    }
}

// Shows that a switched off save point still accepts InitStatus, and that both switches take
// effect at once, with no frame in between. This is what lets one save point arm another.
TEST_F(WorldTest, SavePointComesBackWithStatusZero) {
    engine::SceneObject& o = world().CreateObject("Save");
    auto& sp = o.AddComponent<game::SavePoint>();
    sp.InitStatus(-1);
    EXPECT_FALSE(o.activeSelf());
    sp.InitStatus(0);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(sp.Status(), 0);
}

// Plays the full chain with real colliders: the player enters the first point, that point switches
// off, arms the second, writes slot 0 and shows a message. Something other than the player must
// set off none of it.
TEST_F(WorldTest, SavePointSavesOnceThePlayerEntersAndArmsTheNext) {
    engine::SceneObject& player = MakePlayer();
    engine::SceneObject& messages = world().CreateObject("Messages");
    auto& line = messages.AddComponent<engine::Text>();
    messages.AddComponent<game::UISystemMesseges>();
    engine::SceneObject& first = world().CreateObject("SaveA");
    engine::SceneObject& second = world().CreateObject("SaveB");
    auto& a = first.AddComponent<game::SavePoint>();
    auto& b = second.AddComponent<game::SavePoint>();
    // The identifiers differ so that the lists in the save file can tell which point was written.
    a._uniqID = 1;
    b._uniqID = 2;
    a._activateOther = {&b};
    // The second point starts switched off, so finding it active later proves that the first one
    // armed it.
    b.InitStatus(-1);
    first.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    // Starts well away from the trigger at the origin, so that setting up the scene does not save
    // by itself.
    player.transform().SetPosition({5, 0, 0});
    // A kinematic body is not pushed around by forces or gravity, so the player stays exactly
    // where the test puts it.
    player.AddComponent<engine::RigidBody>().SetIsKinematic(true);
    player.AddComponent<engine::CapsuleCollider>();
    w.Frames(1);

    engine::SceneObject& creature = world().CreateObject("Creature");
    // Calls the trigger handler directly, which tests the refusal of a creature without depending
    // on physics.
    a.Entered(creature);
    EXPECT_FALSE(game::GameProgress::GetSavedFilesExist(0));
    EXPECT_TRUE(first.activeSelf());

    // The player walks into the trigger.
    player.transform().SetPosition({0, 0, 0});
    // Moving the transform does not call Entered by itself; the frames give physics the chance to
    // notice the overlap.
    w.Frames(2);
    // Stops the test here on failure, because the checks further down read the file.
    ASSERT_TRUE(game::GameProgress::GetSavedFilesExist(0));
    EXPECT_EQ(line.text, "Saving Game Progress...");
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(a.Status(), -1);
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(b.Status(), 0);
    // The save saw only the armed point: the one entered switched off first.
    auto path = game::GameProgress::SlotPath(0);
    auto saved = game::GameProgress::_allGameSerialazer().Deserialize(
        game::savefile::ReadWholeFile(path), path.string());
    // The two lists run in parallel: position 0 pairs identifier 2 with status 0.
    EXPECT_EQ(saved._interactivObjsIDs, (std::vector<int>{2}));
    EXPECT_EQ(saved._interactivObjsStatuses, (std::vector<int>{0}));
}

// The list of points to arm may hold a null entry and there may be no message object in the scene.
// Neither may keep the entered point from switching off.
TEST_F(WorldTest, SavePointWithoutMessageLineOrStoreStillSwitches) {
    engine::SceneObject& player = MakePlayer();
    engine::SceneObject& o = world().CreateObject("Save");
    auto& sp = o.AddComponent<game::SavePoint>();
    sp._activateOther = {nullptr};
    sp.Entered(player);
    EXPECT_FALSE(o.activeSelf());
}

// Scene shared by the gate tests: a solid gate with a hidden bomb under it and a hidden passage
// elsewhere. The objects are members initialised in declaration order, so gateObject must stay
// above bomb, which takes it as parent.
class GateTest : public WorldTest {
protected:
    engine::SceneObject& player = MakePlayer();
    engine::SceneObject& gateObject = world().CreateObject("Gate");
    engine::SceneObject& bomb = world().CreateObject("Bomb", &gateObject);
    engine::SceneObject& passage = world().CreateObject("Passage");
    game::DestroyGateByBomb* gate = nullptr;

    void SetUp() override {
        // The position and the quarter turn are deliberately not the defaults, so the blast test
        // can tell whether the explosion was really placed by the gate.
        gateObject.transform().SetPosition({3, 0.5f, 5});
        gateObject.transform().SetRotation(engine::math::Euler(0, 90, 0));
        gateObject.AddComponent<engine::MeshFilter>();
        gateObject.AddComponent<engine::MeshRenderer>();
        gateObject.AddComponent<engine::MeshCollider>();
        // Both begin hidden, so later finding them active is the gate's doing.
        bomb.SetActive(false);
        passage.SetActive(false);
        gate = &gateObject.AddComponent<game::DestroyGateByBomb>();
        gate->_bomb = &bomb;
        gate->_activateObjByDetonate = &passage;
        gate->_explosion = &world().Template("templates/effects/Explosion.json");
        // Lets the gate start before a test plants a bomb or loads a status.
        w.Frames(1);
    }
    // Not the opposite of Gone: a gate that lost only some of its three parts fails both, so a
    // half finished demolition cannot pass as either.
    bool Intact() const {
        return Has<engine::MeshRenderer>(gateObject) && Has<engine::MeshCollider>(gateObject) &&
               Has<engine::MeshFilter>(gateObject);
    }
    bool Gone() const {
        return !Has<engine::MeshRenderer>(gateObject) && !Has<engine::MeshCollider>(gateObject) &&
               !Has<engine::MeshFilter>(gateObject);
    }
};

// Brackets the ten second fuse: at 9.9 s nothing may have happened, and 0.2 s later, at 10.1 s,
// everything must have. Stepping to exactly 10 s would leave the result to rounding.
TEST_F(GateTest, BombDetonatesTenSecondsAfterPlanting) {
    Inventar& inv = PlayerInventar(player);
    // Two bombs are needed: with one still in hand after planting, the refusal that follows can
    // only come from the gate's state and not from an empty inventory.
    inv.AddObjects(GOTypes::Bomb_with_a_clock, 2);
    ASSERT_TRUE(gate->CheckActivateByInventar(&inv));
    gate->ActivateByInventar(&inv);
    EXPECT_EQ(gate->State(), 1);
    EXPECT_EQ(gate->Status(), 1);
    EXPECT_TRUE(bomb.activeSelf());
    EXPECT_FALSE(gate->CheckActivateByInventar(&inv)) << "no second bomb while one is showing";
    EXPECT_EQ(ContentsOf(inv), (Contents{{GOTypes::Bomb_with_a_clock, 1}}));

    world().StepSeconds(9.9f);
    EXPECT_EQ(gate->State(), 1);
    EXPECT_TRUE(Intact());
    EXPECT_TRUE(Named(world(), "Explosion").empty());

    world().StepSeconds(0.2f);
    EXPECT_EQ(gate->State(), 2);
    EXPECT_EQ(gate->Status(), 2);
    EXPECT_TRUE(Gone());
    EXPECT_FALSE(bomb.activeSelf());
    EXPECT_TRUE(passage.activeSelf());
    EXPECT_TRUE(gateObject.activeSelf()) << "the gate object stays so its status is saved";
    auto explosions = Named(world(), "Explosion");
    ASSERT_EQ(explosions.size(), 1u);
    // The gate stands at height 0.5 and the blast is expected 1.5 above it, at 2.0, with x and z
    // unchanged.
    EXPECT_TRUE(engine::math::Equal(explosions[0]->transform().position(), {3, 2.0f, 5}));
    EXPECT_LT(engine::math::Angle(explosions[0]->transform().rotation(),
                                  gateObject.transform().rotation()),
              0.01f);

    // Longer than one whole fuse, so a countdown that started again after the blast would have
    // fired by now.
    world().StepSeconds(11);
    EXPECT_EQ(Named(world(), "Explosion").size(), 1u);
}

// The time already elapsed is not part of the status, so loading status 1 shows the bomb again and
// starts a full ten seconds.
TEST_F(GateTest, LoadedTickingBlowsUpTenSecondsAfterTheLoad) {
    gate->InitStatus(1);
    EXPECT_TRUE(bomb.activeSelf());
    world().StepSeconds(9.9f);
    EXPECT_TRUE(Intact());
    world().StepSeconds(0.2f);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(gate->Status(), 2);
}

// Loading status 2 skips the fuse and goes straight to the end result, with the passage open.
TEST_F(GateTest, LoadedDestroyedIsDestroyedAtOnce) {
    gate->InitStatus(2);
    // The gate's parts are looked for only after a frame has passed since the load.
    w.Frames(1);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(passage.activeSelf());
    EXPECT_TRUE(Named(world(), "Explosion").empty()) << "a load does not replay the blast";
}

// Starts at status 1, where the call needs no battery, so a null inventory is enough. The scene
// appears within the activation itself, and a second activation at status 2 must not spawn
// another.
TEST_F(WorldTest, RadioCallPlaysTheFinalCutScene) {
    engine::SceneObject& o = world().CreateObject("Radio");
    auto& radio = o.AddComponent<game::RadioStationInteractive>();
    radio._finalCatScene = &world().Template("templates/effects/Sparks.json");
    radio.SetStatus(1);
    radio.ActivateByInventar(nullptr);
    EXPECT_EQ(radio.Status(), 2);
    EXPECT_EQ(Named(world(), "Sparks").size(), 1u);
    radio.ActivateByInventar(nullptr);
    EXPECT_EQ(Named(world(), "Sparks").size(), 1u);
    EXPECT_EQ(radio.GetIcon(), nullptr) << "no longer offered";
}

// The shower watches its door from frame to frame; no call tells it that the door has opened. When
// it has, it spawns the scene, passes the stored status to the linked object and removes itself.
TEST_F(WorldTest, CutSceneShowsOnceItsDoorIsOpen) {
    engine::SceneObject& doorObject = world().CreateObject("Door");
    auto& door = doorObject.AddComponent<game::InterfaceDoorOpen>();
    engine::SceneObject& itemObject = world().CreateObject("Item");
    auto& item = itemObject.AddComponent<game::TakeObject>();
    engine::SceneObject& showerObject = world().CreateObject("Shower");
    auto& shower = showerObject.AddComponent<game::CatSceneShower>();
    shower._door = &door;
    shower._catScene = &world().Template("templates/effects/Sparks.json");
    shower._interactiveObject = &item;
    // This value lets the test see the hand-over, since an item that receives -1 is destroyed.
    shower._interactiveObjectStatus = -1;
    engine::Ref<engine::SceneObject> showerRef(showerObject), itemRef(itemObject);

    // Several frames with the door closed show that waiting alone does not start the scene.
    w.Frames(3);
    EXPECT_TRUE(Named(world(), "Sparks").empty());
    door.SetOpened(true);
    w.Frames(1);
    EXPECT_EQ(Named(world(), "Sparks").size(), 1u);
    EXPECT_FALSE(showerRef);
    EXPECT_FALSE(itemRef) << "the linked object got its status (-1 removes an item)";
    w.Frames(3);
    EXPECT_EQ(Named(world(), "Sparks").size(), 1u);
}

// The helper owns no doors and keeps no state of the set: it passes the activation on, so the
// status is read from the button while the helper is pressed. Two presses take it 0, 1, 0.
TEST_F(WorldTest, SecondButtonWorksTheSameDoorSet) {
    engine::SceneObject& doorObject = world().CreateObject("Door");
    auto& door = doorObject.AddComponent<game::InterfaceDoorOpen>();
    auto& button = world().CreateObject("Button").AddComponent<game::ButtonManipulateDoorMassive>();
    // The null entry checks that an unfilled place in the list is skipped and the real door still
    // moves.
    button._doors = {&door, nullptr};
    auto& helper =
        world().CreateObject("Helper").AddComponent<game::ButtonManipulateDoorMassiveHelper>();
    helper._doors = &button;
    helper.ActivateByInventar(nullptr);
    EXPECT_EQ(button.Status(), 1);
    EXPECT_TRUE(door.Opened());
    helper.ActivateByInventar(nullptr);
    EXPECT_EQ(button.Status(), 0);
    EXPECT_FALSE(door.Opened());

    // Helpers passing to each other in a ring end the pass instead of looping.
    auto& other =
        world().CreateObject("Helper2").AddComponent<game::ButtonManipulateDoorMassiveHelper>();
    other._doors = &helper;
    helper._doors = &other;
    helper.ActivateByInventar(nullptr);
    // Reaching this line is the actual check, as endless passing between the two helpers would
    // never return from the call above.
    SUCCEED();
}

// Covers loading rather than pressing: 1 opens the whole set and 0 closes it.
TEST_F(WorldTest, DoorSetButtonRestoresItsDoors) {
    auto& d1 = world().CreateObject("D1").AddComponent<game::InterfaceDoorOpen>();
    auto& d2 = world().CreateObject("D2").AddComponent<game::InterfaceDoorOpen>();
    engine::SceneObject& buttonObject = world().CreateObject("Button");
    auto& button = buttonObject.AddComponent<game::ButtonManipulateDoorMassive>();
    button._doors = {&d1, &d2};
    w.Frames(1);
    button.InitStatus(1);
    EXPECT_TRUE(d1.Opened() && d2.Opened());
    button.InitStatus(0);
    EXPECT_FALSE(d1.Opened() || d2.Opened());
    // An unexpected status leaves the doors closed but is kept as it is, so 7 is reported back.
    // Pressing a button with an odd status is different and brings it to 0.
    button.InitStatus(7);
    EXPECT_FALSE(d1.Opened() || d2.Opened());
    EXPECT_EQ(button.Status(), 7);
    EXPECT_TRUE(buttonObject.activeSelf());
}
