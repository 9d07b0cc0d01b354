// A crate holds the key to a door: the player takes it and opens the door,
// all through the operations the action panel uses.

#include "engine/core/Scene.h"
#include "game/world/OpenDoor.h"
#include "tests/game/world/WorldTestKit.h"

using namespace worldtest;
using game::Inventar;

TEST_F(WorldTest, CrateKeyOpensTheDoor) {
    world().LoadSceneFile("scenes/samples/CrateKeyDoor.json");
    w.Frames(1);
    engine::Scene& scene = world().scene();
    Inventar* player = scene.FindWithTag("Player")->GetComponent<Inventar>();
    Inventar* crate = scene.Find("/Level/Crate")->GetComponent<Inventar>();
    engine::SceneObject& doorObject = *scene.Find("/Level/Doors/Door1");
    auto* door = doorObject.GetComponent<game::OpenDoor>();
    ASSERT_TRUE(player && crate && door);
    EXPECT_EQ(door->UniqID(), 3);

    EXPECT_EQ(ContentsOf(*crate), (Contents{{GOTypes::Silver_Key, 1}}));
    EXPECT_FALSE(door->CheckActivateByInventar(player)) << "no key yet";

    // Take every entry of the crate, as its panel buttons do.
    for (auto [kind, count] : Contents(ContentsOf(*crate))) {
        crate->AddObjects(kind, -count);
        player->AddObjects(kind, count);
    }
    EXPECT_TRUE(crate->allObjects().empty());
    EXPECT_EQ(ContentsOf(*player), (Contents{{GOTypes::Silver_Key, 1}}));

    ASSERT_TRUE(door->CheckActivateByInventar(player));
    EXPECT_EQ(door->GetName(), "Door");
    EXPECT_TRUE(door->GetIcon());
    engine::Quat closed = doorObject.transform().rotation();
    door->ActivateByInventar(player);
    EXPECT_FALSE(worldtest::ColliderOn(doorObject));
    world().StepSeconds(1.1f);
    EXPECT_TRUE(worldtest::ColliderOn(doorObject));
    EXPECT_EQ(door->Status(), 1);
    EXPECT_NEAR(engine::math::Angle(doorObject.transform().rotation(), closed), 100, 0.05f);
    EXPECT_EQ(ContentsOf(*player), (Contents{{GOTypes::Silver_Key, 1}}));
}
