/*
 * Tests two kinds of door, a button that works a set of doors, and a script that opens such a set
 * for a while. A door changes its logical state at once, switches its collider off, blends its
 * rotation over about one second and then switches the collider on again. Frames are 0.02 s, so 25
 * frames reach the middle of a swing and 55 are past its end. InterfaceDoorOpen blends between
 * authored angles, while OpenDoor takes its closed rotation from its object and opens 100 degrees
 * from there.
 */
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "game/world/ButtonManipulateDoorMassive.h"
#include "game/world/InterfaceDoorOpen.h"
#include "game/world/ManipulateDoors.h"
#include "game/world/OpenDoor.h"
#include "tests/game/world/WorldTestKit.h"

using namespace worldtest;
using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

// Compares each component as a plain number, so 0 and 360 degrees count as different although they
// are the same direction.
bool NearVec(const Vec3& a, const Vec3& b, float tolerance = 0.05f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

}  // namespace

class InterfaceDoorTest : public WorldTest {
protected:
    // The door is added to doorObject in the next initialiser, so the two members have to stay in
    // this order.
    engine::SceneObject& doorObject = world().CreateObject("Door");
    game::InterfaceDoorOpen& door = doorObject.AddComponent<game::InterfaceDoorOpen>();
    // No frame runs here, so a test can still set the angles before the door starts.
    InterfaceDoorTest() { doorObject.AddComponent<engine::BoxCollider>(); }
    bool ColliderOn() const { return worldtest::ColliderOn(doorObject); }
    Vec3 Angles() const { return doorObject.transform().localEulerAngles(); }
};

TEST_F(InterfaceDoorTest, StartsInItsAuthoredState) {
    door._closeAngle = {0, 20, 0};
    door._openAngle = {0, 110, 0};
    // The fields are set before the first frame because the start applies them. A door authored
    // open takes its open angle at once, without a swing, and keeps its collider on.
    door._opened = true;
    w.Frames(1);
    EXPECT_TRUE(NearVec(Angles(), {0, 110, 0}));
    EXPECT_TRUE(ColliderOn());
}

TEST_F(InterfaceDoorTest, SwingsOverAboutOneSecondWithColliderOff) {
    door._openAngle = {0, 90, 0};
    w.Frames(1);
    door.SetOpened(true);
    EXPECT_TRUE(door.Opened());
    EXPECT_FALSE(ColliderOn());
    EXPECT_TRUE(NearVec(Angles(), {0, 0, 0})) << "the first blend step runs at once, at t = 0";
    // 25 frames are 0.5 s, half of the 90 degrees. The next 20 make 0.9 s, and the last 10 make
    // 1.1 s, past the end.
    w.Frames(25);
    EXPECT_TRUE(NearVec(Angles(), {0, 45, 0}, 0.5f));
    EXPECT_FALSE(ColliderOn());
    w.Frames(20);
    EXPECT_FALSE(ColliderOn()) << "still moving after 0.9 s";
    w.Frames(10);
    EXPECT_TRUE(ColliderOn());
    // The tight tolerance shows that the swing finishes on the exact target angle and not on the
    // last step before it.
    EXPECT_TRUE(NearVec(Angles(), {0, 90, 0}, 1e-3f));

    door.SetOpened(false);
    EXPECT_FALSE(ColliderOn());
    w.Frames(55);
    EXPECT_TRUE(NearVec(Angles(), {0, 0, 0}, 1e-3f));
    EXPECT_TRUE(ColliderOn());
}

TEST_F(InterfaceDoorTest, BlendsEachAngleOnItsOwnTheLongWay) {
    door._closeAngle = {0, 350, 0};
    // The short way from 350 to 10 is 20 degrees through 0. The door blends the numbers themselves
    // and so goes down 340 degrees through 180, which matters when choosing an angle pair.
    door._openAngle = {0, 10, 0};
    w.Frames(1);
    door.SetOpened(true);
    w.Frames(10);  // t = 0.2: 350 - 0.2 * 340
    EXPECT_NEAR(Angles().y, 282, 0.5f);
    w.Frames(15);  // t = 0.5: half of 340 degrees, not of 20
    EXPECT_NEAR(Angles().y, 180, 0.5f);
    w.Frames(30);
    EXPECT_NEAR(Angles().y, 10, 1e-2f);
}

TEST_F(InterfaceDoorTest, SettingTheSameValueDoesNothing) {
    w.Frames(1);
    // 33 is neither the closed nor the open angle, so a swing started by mistake would overwrite
    // it and be noticed.
    doorObject.transform().SetLocalEulerAngles({0, 33, 0});
    door.SetOpened(false);
    EXPECT_TRUE(ColliderOn());
    w.Frames(5);
    EXPECT_TRUE(NearVec(Angles(), {0, 33, 0}));
}

class OpenDoorTest : public WorldTest {
protected:
    engine::SceneObject& player = MakePlayer();
    engine::SceneObject& doorObject = world().CreateObject("Door");
    game::OpenDoor* door = nullptr;
    Quat closed = math::Euler(0, 30, 0);
    // Multiplying on the right applies the turn in the door's own space, about its own up axis.
    Quat open = closed * math::AngleAxis(-100, math::kUp);

    void SetUp() override {
        // The rotation is set before any frame runs because the door takes its closed rotation
        // from the object.
        doorObject.transform().SetRotation(closed);
        doorObject.AddComponent<engine::BoxCollider>();
        door = &doorObject.AddComponent<game::OpenDoor>();
    }
    bool ColliderOn() const { return worldtest::ColliderOn(doorObject); }
    // This angle has no sign: 50 degrees from closed does not tell which way the door went, but
    // the checks against open do.
    float From(const Quat& q) const { return math::Angle(doorObject.transform().rotation(), q); }
};

TEST_F(OpenDoorTest, NeedsItsKeyAndKeepsIt) {
    door->_nededObj = GOTypes::Silver_Key;
    game::Inventar& inv = PlayerInventar(player);
    w.Frames(1);
    EXPECT_FALSE(door->CheckActivateByInventar(&inv));
    // Activation tests for the key itself, so calling it without asking CheckActivateByInventar
    // first still leaves the door shut.
    door->ActivateByInventar(&inv);
    EXPECT_EQ(door->Status(), 0);
    EXPECT_FALSE(door->isOpened());
    EXPECT_TRUE(ColliderOn());

    inv.AddObjects(GOTypes::Silver_Key, 1);
    ASSERT_TRUE(door->CheckActivateByInventar(&inv));
    door->ActivateByInventar(&inv);
    EXPECT_TRUE(door->isOpened());
    EXPECT_EQ(door->Status(), 1);
    EXPECT_FALSE(ColliderOn());
    w.Frames(25);
    // Halfway through the time the door has made 50 of its 100 degrees.
    EXPECT_NEAR(From(closed), 50, 1);
    EXPECT_FALSE(ColliderOn());
    w.Frames(30);
    EXPECT_LT(From(open), 0.01f);
    EXPECT_TRUE(ColliderOn());
    EXPECT_EQ(ContentsOf(inv), (Contents{{GOTypes::Silver_Key, 1}})) << "the key is not used up";

    door->ActivateByInventar(&inv);
    EXPECT_FALSE(door->isOpened());
    // A door closed after use reports 2, while one that has not been touched reports 0.
    EXPECT_EQ(door->Status(), 2);
    w.Frames(55);
    EXPECT_LT(From(closed), 0.01f);
    EXPECT_TRUE(ColliderOn());
}

TEST_F(OpenDoorTest, WithoutANeededKindOpensWithNothing) {
    game::Inventar& inv = PlayerInventar(player);
    w.Frames(1);
    EXPECT_TRUE(door->CheckActivateByInventar(&inv));
    door->ActivateByInventar(&inv);
    EXPECT_EQ(door->Status(), 1);
    w.Frames(55);
    EXPECT_LT(From(open), 0.01f);
}

TEST_F(OpenDoorTest, StartTakesTheRotationsAboutItsOwnUp) {
    // A door tilted on a slope turns about its own up axis, not the world's.
    Quat tilted = math::Euler(20, 30, 0);
    doorObject.transform().SetRotation(tilted);
    w.Frames(1);
    EXPECT_LT(math::Angle(door->_closeRotation, tilted), 0.01f);
    // With a tilted door the side of the multiplication matters: the turn on the left would be
    // about the world's up axis.
    EXPECT_LT(math::Angle(door->_openRotation, tilted * math::AngleAxis(-100, math::kUp)), 0.01f);
    EXPECT_FALSE(door->isOpened());
}

TEST_F(OpenDoorTest, InitStatusRestoresFromTheCurrentRotation) {
    struct Case {
        int status;
        bool moves;
    } cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        engine::SceneObject& o = world().CreateObject("Loaded");
        engine::Ref<engine::SceneObject> ref(o);
        o.transform().SetRotation(closed);
        auto& d = o.AddComponent<game::OpenDoor>();
        // Loading sets the status before the first frame, so the door has to work out its open
        // rotation from the current one without waiting for its start.
        d.InitStatus(c.status);  // on load, before start
        EXPECT_EQ(d.Status(), c.status);
        w.Frames(60);
        EXPECT_EQ(d.isOpened(), c.moves);
        EXPECT_LT(math::Angle(o.transform().rotation(), c.moves ? open : closed), 0.01f);
        EXPECT_TRUE(ref) << "a door is never removed by its status";
    }
}

TEST_F(OpenDoorTest, MovedBeforeItsStartStillHasAValidRotation) {
    door->SetIsOpened(true);  // no start step has run yet
    w.Frames(60);
    Quat q = doorObject.transform().rotation();
    // Both end rotations have to be known before the blend begins, even though they are normally
    // taken at the start.
    EXPECT_FALSE(std::isnan(q.w));
    EXPECT_LT(math::Angle(q, open), 0.01f);
}

class ManipulateDoorsTest : public WorldTest {
protected:
    // These doors have no collider, so opening and closing has to work without one.
    game::InterfaceDoorOpen& d1 =
        world().CreateObject("D1").AddComponent<game::InterfaceDoorOpen>();
    game::InterfaceDoorOpen& d2 =
        world().CreateObject("D2").AddComponent<game::InterfaceDoorOpen>();
    game::ButtonManipulateDoorMassive& button =
        world().CreateObject("Button").AddComponent<game::ButtonManipulateDoorMassive>();
    ManipulateDoorsTest() { button._doors = {&d1, &d2}; }
    bool BothOpen() const { return d1.Opened() && d2.Opened(); }
    bool BothClosed() const { return !d1.Opened() && !d2.Opened(); }
};

TEST_F(ManipulateDoorsTest, OpensAtStartAndClosesElevenSecondsLater) {
    // The script gets no reference to the button or its doors and has to find the set in the world
    // by itself.
    world().CreateObject("Script").AddComponent<game::ManipulateDoors>();
    w.Frames(1);
    EXPECT_TRUE(BothOpen());
    EXPECT_EQ(button.Status(), 1);
    // 10.8 s after the first frame is still short of 11 s, and the next 0.3 s pass it.
    world().StepSeconds(10.8f);
    EXPECT_TRUE(BothOpen());
    world().StepSeconds(0.3f);
    EXPECT_TRUE(BothClosed());
    // The button goes back to 0 on closing, unlike OpenDoor, which reports 2.
    EXPECT_EQ(button.Status(), 0);
}

TEST_F(ManipulateDoorsTest, AlreadyOpenSetIsOnlyClosed) {
    // Activating the button toggles its doors, so a script that activated it without looking at
    // the status would close this set at the start.
    button.InitStatus(1);  // as a save-slot load leaves it
    world().CreateObject("Script").AddComponent<game::ManipulateDoors>();
    w.Frames(1);
    EXPECT_TRUE(BothOpen());
    EXPECT_EQ(button.Status(), 1);
    world().StepSeconds(11.1f);
    EXPECT_TRUE(BothClosed());
    EXPECT_EQ(button.Status(), 0);
}

TEST_F(ManipulateDoorsTest, ClosedByThePlayerMeanwhileStaysClosed) {
    world().CreateObject("Script").AddComponent<game::ManipulateDoors>();
    w.Frames(1);
    // The button needs no inventory and accepts null. The doors are open, so this press closes
    // them.
    button.ActivateByInventar(nullptr);
    EXPECT_TRUE(BothClosed());
    // Once the 11 s are over the script must not toggle a set that is already closed, or the doors
    // would open again.
    world().StepSeconds(11.1f);
    EXPECT_TRUE(BothClosed());
    EXPECT_EQ(button.Status(), 0);
}

TEST_F(WorldTest, ManipulateDoorsWithoutADoorSetDoesNothing) {
    world().CreateObject("Script").AddComponent<game::ManipulateDoors>();
    // 12 s go past the time of closing, so both the opening and the closing step meet a world
    // without a door set.
    world().StepSeconds(12);
    SUCCEED();
}
