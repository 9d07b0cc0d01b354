/*
 * Checks two helpers of cut scenes: one puts a character on the ground, the other copies a
 * template after a delay. Ground builds a floor with a character at a chosen height, and the tests
 * read its height and whether its body is kinematic, which marks a character that is being held.
 * The template tests count objects by name and read the world's log before and after the two
 * second mark.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/story/InstGameObj.h"
#include "game/story/simplCharForCatScene.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Ground whose top is at y = 0, and a character standing `height` above it.
struct Ground {
    testing_support::TestWorld w;
    SceneObject* character = nullptr;
    engine::RigidBody* body = nullptr;

    explicit Ground(float height, bool withBody = true) {
        SceneObject& floor = w->CreateObject("Floor");
        floor.transform().SetPosition(Vec3(0, -0.5f, 0));
        floor.transform().SetLocalScale(Vec3(20, 1, 20));
        floor.AddComponent<engine::BoxCollider>();
        character = &w->CreateObject("Character");
        // The x and z values are not zero, so a snap that also moved the character sideways would
        // show.
        character->transform().SetPosition(Vec3(2, height, 3));
        if (withBody) body = &character->AddComponent<engine::RigidBody>();
        character->AddComponent<game::simplCharForCatScene>();
    }
    float Height() const { return character->transform().position().y; }
};

}  // namespace

TEST(simplCharForCatScene, SnapsToGroundWithinReachAndFallsOtherwise) {
    // Reach: from 1 m above the feet to 0.1 m below them.
    struct Case {
        float height;
        bool snaps;
    } cases[] = {{0.05f, true}, {0.09f, true}, {-0.5f, true}, {0.11f, false}, {0.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // A new world for each case keeps a body that was made kinematic from affecting the next
        // one.
        Ground g(c.height);
        g.w.Frames(1);
        // The case at -0.5 starts below the surface and is lifted to it. The cases 0.09 and 0.11
        // sit on either side of the 0.1 reach.
        EXPECT_EQ(g.body->isKinematic(), c.snaps);
        if (c.snaps) {
            EXPECT_NEAR(g.Height(), 0, 1e-4f);
            g.w.Frames(1);
            EXPECT_EQ(g.body->velocity(), Vec3(0)) << "held still";
        } else {
            EXPECT_LT(g.Height(), c.height) << "falling";
        }
    }
}

TEST(simplCharForCatScene, AFallingCharacterLandsAndIsHeld) {
    Ground g(0.6f);
    // At 0.6 the ground is out of reach, so the body falls first. Ending at 0 and kinematic shows
    // that the ground is looked for again during the fall, not just at the start.
    g.w->StepSeconds(1);
    EXPECT_NEAR(g.Height(), 0, 1e-4f);
    EXPECT_TRUE(g.body->isKinematic());
    EXPECT_NEAR(g.character->transform().position().x, 2, 1e-4f);
    g.w->StepSeconds(1);
    EXPECT_NEAR(g.Height(), 0, 1e-4f);
}

TEST(simplCharForCatScene, WithoutABodyOnlyTheSnapHappens) {
    Ground near(0.05f, false), far(0.2f, false);
    near.w.Frames(3);
    far.w.Frames(3);
    EXPECT_NEAR(near.Height(), 0, 1e-4f);
    // With no body there is no gravity on the character, so out of reach it stays where it was
    // put.
    EXPECT_FLOAT_EQ(far.Height(), 0.2f);
}

TEST(InstGameObj, CopiesItsTemplateTwoSecondsAfterStartAndLogsTheTicks) {
    testing_support::TestWorld w;
    w.Objects(R"([
      {"name": "Templates", "active": false, "children": [
        {"name": "Heavy", "position": [3, 1, 0], "rotation": [0, 90, 0]}]},
      {"name": "Loader", "components": [{"type": "InstGameObj", "objGame": "/Templates/Heavy"}]}])");
    auto count = [&] {
        int n = 0;
        // Inactive objects are visited too, so the template under its switched-off holder counts
        // as 1 before any copy exists.
        w->scene().ForEachObject([&](SceneObject& o) { n += o.name() == "Heavy"; });
        return n;
    };
    w.Frames(1);
    // Drops whatever the start logged, so that the single line expected below is the one from the
    // copy.
    w->ClearLog();
    w->StepSeconds(1.9f);
    EXPECT_EQ(count(), 1);
    w->StepSeconds(0.2f);
    ASSERT_EQ(count(), 2);
    SceneObject* copy = nullptr;
    w->scene().ForEachObject([&](SceneObject& o) {
        // The template has a parent and the copy does not, which tells the two apart.
        if (o.name() == "Heavy" && !o.transform().parent()) copy = &o;
    });
    ASSERT_TRUE(copy);
    EXPECT_LT(glm::distance(copy->transform().position(), Vec3(3, 1, 0)), 1e-5f);
    // A turn of 90 degrees about Y takes forward from +Z to +X, so the copy kept the template's
    // rotation.
    EXPECT_LT(glm::distance(copy->transform().forward(), Vec3(1, 0, 0)), 1e-5f);
    ASSERT_EQ(w->logLines().size(), 1u);
    const std::string& line = w->logLines()[0];
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
    w->StepSeconds(3);
    EXPECT_EQ(count(), 2) << "once";
}

TEST(InstGameObj, WithoutATemplateDoesNothing) {
    testing_support::TestWorld w;
    w->CreateObject("Loader").AddComponent<game::InstGameObj>();
    w.Frames(1);
    w->ClearLog();
    w->StepSeconds(3);
    EXPECT_TRUE(w->logLines().empty());
}
