// The first level as authored: every place of the story can be walked to,
// the story's objects carry what they need, and the quest scripts move the
// main quest along as the player gathers the story's items.
#include <gtest/gtest.h>

#include <string>

#include "engine/navigation/NavMesh.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/player/HumPhysic.h"
#include "game/progress/GameProgress.h"
#include "game/scene/VarnLodSystem.h"
#include "game/world/InteractiveObject.h"
#include "game/world/inventory/Inventar.h"
#include "tests/support/TestWorld.h"

using engine::Vec3;
using game::Inventar;
using Kind = game::Inventar::GOTypes;

namespace {

constexpr const char* kStoryPlaces[] = {
    "/Level/SavePoint",          "/Level/KeyShed/Crate",         "/Level/Compound/Door",
    "/Level/Compound/Bomb",      "/Level/NorthWall/Gate",        "/Level/NorthWall/Cover",
    "/Level/YardSavePoint", "/Level/PowerYard/FuelCan",    "/Level/PowerYard/Generator",
    "/Level/PowerYard/FlatBattery", "/Level/PowerYard/RadioStation",
    "/Level/Warehouse/Ammo",     "/Level/Compound/AmmoBox",      "/Level/PowerYard/AmmoBox",
};

class Level : public ::testing::Test {
protected:
    testing_support::TestWorld w{5};
    void SetUp() override {
        w->LoadScene(1);
        w.Frames(2);
    }
    Vec3 At(const std::string& path) {
        engine::SceneObject* o = w.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->transform().position() : Vec3(0);
    }
    Inventar& PlayerInventory() { return *w->scene().FindWithTag("Player")->GetComponent<Inventar>(); }
};

}  // namespace

TEST_F(Level, EveryPlaceOfTheStoryCanBeWalkedToFromTheStart) {
    const Vec3 start = w->scene().FindWithTag("Player")->transform().position();
    engine::NavMeshPath path;
    for (const char* place : kStoryPlaces) {
        // Things stand on the mesh or, if solid, beside it.
        engine::NavMeshHit near;
        ASSERT_TRUE(engine::NavMesh::SamplePosition(At(place), near, 3, engine::NavMesh::AllAreas))
            << place;
        const Vec3 goal = near.position;
        EXPECT_TRUE(engine::NavMesh::CalculatePath(start, goal, engine::NavMesh::AllAreas, path))
            << place << " at " << goal.x << ", " << goal.z;
    }
}

TEST_F(Level, TheInteractiveObjectsHaveOneIdentityEach) {
    std::map<int, std::string> seen;
    w->scene().ForEachObject([&](engine::SceneObject& o) {
        for (auto* io : o.GetComponents<game::InteractiveObject>()) {
            auto [it, fresh] = seen.emplace(io->UniqID(), o.name());
            EXPECT_TRUE(fresh) << o.name() << " shares " << io->UniqID() << " with " << it->second;
        }
    });
    EXPECT_GE(seen.size(), 10u);
}

TEST_F(Level, ANewGameFillsTheCrateAndStartsTheQuest) {
    w->StepSeconds(0.5f);
    EXPECT_EQ(game::GameProgress::MainQuest(), 1);
    auto* crate = w.Find("/Level/KeyShed/Crate")->GetComponent<Inventar>();
    const int* keys = crate->allObjects().Find(Kind::Silver_Key);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(*keys, 1);
    EXPECT_GE(game::VarnLodSystem::allLods().size(), 4u);  // the building groups
}

TEST_F(Level, TheQuestFollowsTheStorysItems) {
    w->StepSeconds(0.5f);
    struct Step {
        Kind item;
        int stage;
    } steps[] = {{Kind::Silver_Key, 2}, {Kind::Bomb_with_a_clock, 3}};
    for (const Step& s : steps) {
        PlayerInventory().AddObjects(s.item, 1);
        w->StepSeconds(1.2f);
        EXPECT_EQ(game::GameProgress::MainQuest(), s.stage);
    }
    // The gate's bomb goes off ten seconds after it is set; the rubble moves the quest on.
    auto* gate = w.Find("/Level/NorthWall/Gate")->GetComponent<game::InteractiveObject>();
    gate->ActivateByInventar(&PlayerInventory());
    EXPECT_EQ(gate->Status(), 1);
    w->StepSeconds(13.0f);
    EXPECT_EQ(gate->Status(), 2);
    EXPECT_EQ(game::GameProgress::MainQuest(), 4);
    const struct {
        Kind item;
        int stage;
    } later[] = {{Kind::Can_With_Fuel, 5}, {Kind::Charged_Battery, 6}};
    for (const auto& s : later) {
        PlayerInventory().AddObjects(s.item, 1);
        w->StepSeconds(1.2f);
        EXPECT_EQ(game::GameProgress::MainQuest(), s.stage);
    }
    // The radio's call plays the final cut scene, which ends the story.
    auto* radio = w.Find("/Level/PowerYard/RadioStation")->GetComponent<game::InteractiveObject>();
    radio->ActivateByInventar(&PlayerInventory());
    radio->ActivateByInventar(&PlayerInventory());
    EXPECT_EQ(radio->Status(), 2);
    w.Frames(3);
    EXPECT_EQ(game::GameProgress::MainQuest(), 7);
}

TEST_F(Level, InsideTheGravityTubeThePlayerFallsTowardItsWall) {
    w.Frames(3);
    auto* physic = w->scene().FindObjectOfType<game::HumPhysic>();
    ASSERT_NE(physic, nullptr);
    EXPECT_NEAR(physic->GravityMagnit(), 9.81f, 0.01f);
    // Half way up the tube's side the pull points out through the wall beside the player.
    const Vec3 tube = At("/GravityZone");
    w->scene().FindWithTag("Player")->transform().SetPosition(tube + Vec3(0, 0, 2.5f));
    w.Frames(2);
    EXPECT_NEAR(physic->GravityMagnit(), 9.0f, 0.01f);
    EXPECT_GT(physic->Gravity().z, 8.9f);
}

TEST_F(Level, TheGateStopsThePlayerUntilItIsBlownUp) {
    w.Frames(3);
    engine::SceneObject* player = w->scene().FindWithTag("Player");
    const Vec3 gate = At("/Level/NorthWall/Gate");
    player->transform().SetPosition(Vec3(gate.x, 0, gate.z - 3));
    w.Frames(2);
    // A shot or a look across it stops at it, from either side.
    for (float side : {-1.0f, 1.0f}) {
        engine::RaycastHit hit;
        const Vec3 from = gate + Vec3(0, 0, 5 * side);
        ASSERT_TRUE(engine::Physics::Raycast(from, Vec3(0, 0, -side), hit, 10)) << side;
        EXPECT_EQ(hit.transform(), &w.Find("/Level/NorthWall/Gate")->transform());
    }
    w.input().script().SetAxis("Vertical", 1);  // the level starts facing north
    w->StepSeconds(5);
    EXPECT_LT(player->transform().position().z, gate.z - 0.3f);
    // Blown up, it lets the player through.
    w.Find("/Level/NorthWall/Gate")->GetComponent<game::InteractiveObject>()->InitStatus(2);
    w->StepSeconds(3);
    EXPECT_GT(player->transform().position().z, gate.z + 1);
}
