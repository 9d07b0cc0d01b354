/*
 * Checks when a kick lands its blow, whom it hits and how often. The first two tests call the
 * kick's state callbacks by hand with chosen normalized times, so no animation has to play; the
 * last two press the button in a full player scene and let the frames run. In all of them a
 * RecordingReceiver beside a sphere collider collects the blows, and its list is what gets
 * checked. A kick has to be entered before it is moved, since entry arms the one blow of that
 * pass.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/player/AnimatorKickEvent.h"
#include "tests/game/player/PlayerTestKit.h"
#include "tests/game/player/RecordingReceiver.h"

using namespace engine;
using game::AnimatorKickEvent;
using player_test::RecordingReceiver;

namespace {

// A receiver hanging at the kick's height in front of the character: one of
// the character's own parts and one of a creature's, in the same place.
const char* kKickRange = R"([
  {"name": "Player", "components": [{"type": "Animator"}], "children": [
    {"name": "Chest", "position": [0, 1.5, 0.3],
     "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "RecordingReceiver"}]}]},
  {"name": "Creature", "children": [
    {"name": "HitZone", "position": [0, 1.5, 0.35],
     "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "RecordingReceiver"}]}]}])";

}  // namespace

TEST(AnimatorKickEvent, OneBlowPerPassAFifthOfTheWayInAndNeverOnTheKickersOwnParts) {
    testing_support::TestWorld w;
    w.Objects(kKickRange);
    w.Frames(1);
    auto& animator = *w.Find("/Player")->GetComponent<Animator>();
    auto& own = *w.Find("/Player/Chest")->GetComponent<RecordingReceiver>();
    auto& creature = *w.Find("/Creature/HitZone")->GetComponent<RecordingReceiver>();
    AnimatorKickEvent kick;
    AnimatorStateInfo info;
    // Sets the state's time and runs one move callback. No world frame passes between calls, so
    // the colliders stay put and only the time differs.
    auto at = [&](float t) {
        info.normalizedTime = t;
        kick.OnStateMove(animator, info, 0);
    };
    kick.OnStateEnter(animator, info, 0);
    at(0.1f);
    // Exactly a fifth is still too early: the threshold itself does not strike, while 0.21 does.
    at(0.2f);
    EXPECT_TRUE(creature.blows.empty()) << "not yet past a fifth";
    at(0.21f);
    ASSERT_EQ(creature.blows.size(), 1u);
    EXPECT_EQ(creature.blows[0].vol, 30);
    EXPECT_NEAR(creature.blows[0].force.z, 100, 1e-4f);
    at(0.6f);
    // Time keeps counting past 1 here, so 1.3 is beyond a fifth again, yet without a new entry no
    // second blow falls.
    at(1.3f);  // a looping state's second pass
    EXPECT_EQ(creature.blows.size(), 1u);
    EXPECT_TRUE(own.blows.empty());
    kick.OnStateEnter(animator, info, 0);
    at(0.5f);
    EXPECT_EQ(creature.blows.size(), 2u) << "re-armed on entry";
}

// The one chance is spent at the blow's moment even when nothing is there, so a creature arriving
// later in the same pass is not hit.
TEST(AnimatorKickEvent, AKickThatFindsNobodyAtTheBlowMisses) {
    testing_support::TestWorld w;
    w.Objects(R"([{"name": "Player", "components": [{"type": "Animator"}]},
                  {"name": "Creature", "position": [0, 1.5, 3],
                   "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "RecordingReceiver"}]}])");
    w.Frames(1);
    auto& animator = *w.Find("/Player")->GetComponent<Animator>();
    AnimatorKickEvent kick;
    AnimatorStateInfo info;
    kick.OnStateEnter(animator, info, 0);
    info.normalizedTime = 0.3f;
    kick.OnStateMove(animator, info, 0);
    // Now at 0.3 m ahead, closer than the 0.35 m at which the test above lands its blow, so
    // distance cannot explain a miss.
    w.Find("/Creature")->transform().SetPosition(Vec3(0, 1.5f, 0.3f));
    w.Frames(1);
    info.normalizedTime = 0.5f;
    kick.OnStateMove(animator, info, 0);
    EXPECT_TRUE(w.Find("/Creature")->GetComponent<RecordingReceiver>()->blows.empty());
}

TEST(AnimatorKickEvent, ThePlayersKickStateDealsOneBlowToACreatureInReach) {
    player_test::PlayerScene s(player_test::Floor(), {0, 0, 0},
                               R"({"name": "Creature", "position": [0, 1.5, 0.35],
                                   "components": [{"type": "SphereCollider", "radius": 0.16},
                                                  {"type": "RecordingReceiver"}]})");
    s.Settle(20);
    // The creature stands where the player faces.
    Transform& t = s.t();
    // With a radius of 0.16 the zone's near side is 0.45 - 0.16 = 0.29 m ahead of the player.
    s.Find("/Creature")->transform().SetPosition(t.position() + t.up() * 1.5f + t.forward() * 0.45f);
    s.Frames(1);
    s.input().script().Tap("Fire1");
    s.Frames(80);
    auto& creature = *s.Find("/Creature")->GetComponent<RecordingReceiver>();
    ASSERT_EQ(creature.blows.size(), 1u);
    EXPECT_EQ(creature.blows[0].vol, 30);
}

TEST(AnimatorKickEvent, ACreatureInReachAtThePressIsStruckUnlessItMovesAway) {
    // The hit zone touches the top of the reach sphere when the button goes
    // down; the kick's wind-up lowers the sphere off it before the blow.
    const struct {
        const char* name;
        float stepBack;  // metres the creature steps away just after the press
        size_t blows;
    } cases[] = {{"stays", 0, 1}, {"steps away", 1.0f, 0}};
    for (const auto& c : cases) {
        player_test::PlayerScene s(player_test::Floor(), {0, 0, 0},
                                   R"({"name": "Creature",
                                       "components": [{"type": "SphereCollider", "radius": 0.16},
                                                      {"type": "RecordingReceiver"}]})");
        s.Settle(20);
        Transform& t = s.t();
        Transform& creature = s.Find("/Creature")->transform();
        creature.SetPosition(t.position() + t.up() * 1.88f + t.forward() * 0.3f);
        s.Frames(1);
        // Without this the "steps away" case would pass for a creature that was never in reach.
        ASSERT_TRUE(s.user()->CheckDamagebleNearChar()) << c.name;
        s.input().script().Tap("Fire1");
        // The press gets a frame with the creature still in place; only then does it move, from
        // 0.3 m to 1.3 m ahead in the second case.
        s.Frames(1);
        creature.SetPosition(creature.position() + t.forward() * c.stepBack);
        s.Frames(80);
        EXPECT_EQ(s.Find("/Creature")->GetComponent<RecordingReceiver>()->blows.size(), c.blows) << c.name;
    }
}
