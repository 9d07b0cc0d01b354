/*
 * Builds small JSON worlds around a player and checks where and when two kinds of generator make
 * creatures, and how the world generator lets go of those too far off. For that generator a first
 * frame lets it find the player and camera; setting timeStamp to 0 then makes the next tick due at
 * once, so the tests go forward one tick per frame without waiting. Some tests put plain objects
 * into aciveMonsters to stand for living creatures.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "game/creatures/Creature1Generator.h"
#include "game/creatures/WorldMonsterGenerator.h"
#include "tests/game/creatures/CreatureFixture.h"

using namespace engine;
using creature_test::CreatureWorld;
using creature_test::Part;
using game::WorldMonsterGenerator;

namespace {

/// The player at the origin, the camera 3 m behind it looking along +z, and
/// the generator with one marker per point (its ground is the floor).
std::string GeneratorScene(const std::vector<Vec3>& markers, const std::string& walls = "") {
    std::string children;
    // The comma goes before each marker but the first, so an empty list still gives a valid empty
    // array.
    for (const Vec3& m : markers)
        children += std::string(children.empty() ? "" : ",") + R"({"name": "Point", "position": [)" +
                    std::to_string(m.x) + "," + std::to_string(m.y) + "," + std::to_string(m.z) + "]}";
    // The walls text is pasted right after the generator's object, so it must bring its own
    // leading comma; its objects join the top level of the scene.
    return R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "RigidBody", "isKinematic": true}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -3], "components": [{"type": "Camera"}]},
      {"name": "Generator", "components": [{"type": "WorldMonsterGenerator", "maxCount": 4, "delay": 0}],
       "children": [)" + children + "]}" + walls + "]}";
}

/// Runs the generator to its second tick: the first only finds player and camera.
WorldMonsterGenerator& TwoTicks(CreatureWorld& w) {
    // The reference returned belongs to the world and is good only as long as that world lives.
    auto& g = Part<WorldMonsterGenerator>(*w.Find("/Generator"));
    w.Frames(1);
    g.timeStamp = 0;
    w.Frames(1);
    return g;
}

}  // namespace

TEST(Spawning, MarkersAreBakedIntoGroundPoints) {
    CreatureWorld w(GeneratorScene({Vec3(0, 3, -10), Vec3(4, 20, -10)}));
    w.Frames(1);
    auto& g = Part<WorldMonsterGenerator>(*w.Find("/Generator"));
    ASSERT_EQ(g.spawnPoints.size(), 2u);
    // The floor is 1 m thick and centred at −0.5, so its top is at 0, and the marker 3 m up is
    // brought down to it.
    EXPECT_NEAR(g.spawnPoints[0].y, 0.0f, 1e-3f);
    EXPECT_EQ(g.spawnPoints[1], Vec3(4, 20, -10)) << "no ground within 10 m keeps the marker";
    // The marker objects are used up by the baking, which leaves spawnPoints as the only record of
    // the places.
    EXPECT_TRUE(w.Find("/Generator")->transform().children().empty());
}

TEST(Spawning, OnlyHiddenPointsAtAMiddleDistanceAndTheCamerasHeightSpawn) {
    // The player is at the origin and the camera at z = −3, looking towards +z. Each refused point
    // fails on one count: 5 m and 25 m miss the distance range, the point at z = 10 is as far off
    // as the accepted one but visible, and the high one is about 12.8 m away and out of view, so
    // only its height rules it out.
    const struct {
        Vec3 point;
        bool spawns;
        const char* why;
    } cases[] = {
        {Vec3(0, 0, -10), true, "10 m behind the camera"},
        {Vec3(0, 0, -5), false, "too near"},
        {Vec3(0, 0, -25), false, "too far"},
        {Vec3(0, 0, 10), false, "in plain view"},
        {Vec3(8, 8, -6), false, "6 m above the camera"},
    };
    for (const auto& c : cases) {
        CreatureWorld w(GeneratorScene({c.point}));
        if (c.point.y > 0) {
            // A ledge to stand on, so the point stays up there.
            SceneObject& ledge = w->CreateObject("Ledge");
            // The ledge is 1 m thick with its centre half a metre under the point, so its top
            // meets the point. The floor 8 m below is within the 10 m search and would otherwise
            // pull the marker down to 0.
            ledge.transform().SetPosition(c.point - Vec3(0, 0.5f, 0));
            ledge.AddComponent<BoxCollider>().SetSize(Vec3(2, 1, 2));
        }
        auto& g = TwoTicks(w);
        EXPECT_EQ(g.aciveMonsters.size(), c.spawns ? 1u : 0u) << c.why;
    }
}

TEST(Spawning, APointBehindAWallAheadIsHidden) {
    CreatureWorld w(GeneratorScene({Vec3(0, 0, 12)}, R"(,
      {"name": "Wall", "position": [0, 2, 6], "components": [{"type": "BoxCollider", "size": [6, 6, 1]}]})"));
    // The line from the camera at (0, 2, −3) to the point at (0, 0, 12) crosses z = 6 at a height
    // of 0.8, well inside the wall, which reaches from −1 to 5.
    auto& g = TwoTicks(w);
    EXPECT_EQ(g.aciveMonsters.size(), 1u);
}

TEST(Spawning, ThreeLivingCreaturesAndFivePointsSpawnOneAtTheFirst) {
    CreatureWorld w(GeneratorScene(
        {Vec3(-8, 0, -10), Vec3(-4, 0, -10), Vec3(0, 0, -10), Vec3(4, 0, -10), Vec3(8, 0, -10)}));
    auto& g = Part<WorldMonsterGenerator>(*w.Find("/Generator"));
    w.Frames(1);
    // With maxCount at 4, three entries leave room for just one more, whatever the number of free
    // points.
    for (int i = 0; i < 3; ++i) g.aciveMonsters.emplace_back(&w->CreateObject("Alive").transform());
    g.timeStamp = 0;
    w.Frames(1);
    ASSERT_EQ(g.aciveMonsters.size(), 4u);
    // New creatures are added at the end, so index 3 is the one just made, and x = −8 belongs to
    // the first marker.
    EXPECT_NEAR(g.aciveMonsters[3]->position().x, -8.0f, 0.3f);
}

TEST(Spawning, CleanUpHandlesOneCreatureATick) {
    // No markers means no spawning, so the list changes only through the clean-up.
    CreatureWorld w(GeneratorScene({}));
    auto& g = Part<WorldMonsterGenerator>(*w.Find("/Generator"));
    w.Frames(1);
    SceneObject& far1 = w->CreateObject("Far1");
    far1.transform().SetPosition(Vec3(31, 0, 0));
    SceneObject& far2 = w->CreateObject("Far2");
    far2.transform().SetPosition(Vec3(0, 0, 31));
    g.aciveMonsters = {&far1.transform(), &far2.transform()};
    g.timeStamp = 0;
    w.Frames(1);
    EXPECT_FALSE(w.Find("/Far1"));
    EXPECT_TRUE(w.Find("/Far2"));
    // A tick does one thing: the first destroys Far1 but keeps its dead entry, the second drops
    // that entry, and only the third gets to Far2.
    EXPECT_EQ(g.aciveMonsters.size(), 2u);
    g.timeStamp = 0;
    w.Frames(1);
    EXPECT_EQ(g.aciveMonsters.size(), 1u) << "the gone one is dropped";
    EXPECT_TRUE(w.Find("/Far2"));
    g.timeStamp = 0;
    w.Frames(1);
    EXPECT_FALSE(w.Find("/Far2"));
}

TEST(Spawning, TheSpecialGeneratorWakesWithinFifteenMetresAndKeepsItsCreature) {
    for (float distance : {14.9f, 15.0f}) {
        CreatureWorld w(std::string(R"({"objects": [
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
          {"name": "Player", "tag": "Player", "position": [0, 0, )") + std::to_string(distance) + R"(],
           "components": [{"type": "RigidBody", "isKinematic": true}]},
          {"name": "Lair", "components": [{"type": "Creature1Generator", "_uniqID": 7}]}]})");
        auto& g = Part<game::Creature1Generator>(*w.Find("/Lair"));
        w.Frames(1);
        EXPECT_EQ(g.Status(), 0);
        g.SetStatus(1);
        w.Frames(1);
        // The limit is strict: 14.9 m moves the status from 1 to 2, while at exactly 15 m it stays
        // at 1 and the rest of the test does not apply.
        EXPECT_EQ(g.Status(), distance < 15 ? 2 : 1) << distance;
        if (distance >= 15) continue;
        EXPECT_FALSE(g._creature);
        w.Frames(1);
        ASSERT_TRUE(g._creature) << "made in the next step";
        // Held by handle: a new creature may well take the memory of the old.
        Ref<SceneObject> first(&g._creature->sceneObject());
        w->Destroy(*first);
        // Two frames leave time for the old creature to go and for the generator to notice and
        // make another.
        w.Frames(2);
        EXPECT_FALSE(first) << "the first creature is gone";
        ASSERT_TRUE(g._creature) << "and the generator has another";
    }
}
