#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/AIChar.h"
#include "game/creatures/RagdollHelper.h"
#include "tests/game/creatures/CreatureFixture.h"
#include "tests/support/RagdollMeasure.h"

using namespace engine;

namespace {

enum class Ground { Flat, BenchStairs };

struct Knock {
    const char* limb;
    Vec3 impulse;  ///< newton seconds, world axes
};

/// A template creature standing without its brain (nothing stands it up
/// again), on the flat test floor or on top of the ragdoll bench's stairs.
SceneObject& StandCreature(testing_support::TestWorld& w, const char* file, Ground ground) {
    Vec3 at(0, 0, 0);
    float yaw = 0;
    if (ground == Ground::Flat) {
        w.Load(creature_test::FloorAndPlayer());
    } else {
        w->LoadScene(4);
        w->Destroy(*w.Find("/Dummy"));
        w.Frames(1);
        at = Vec3(0, 2.5f, 0.8f);  // where the bench's own dummy stands, facing down the steps' way
        yaw = 180;
    }
    SceneObject& c = w->Instantiate(w->Template(file), at, math::Euler(0, yaw, 0));
    w->Destroy(*c.GetComponent<game::AIChar>());
    w.Frames(10);
    return c;
}

}  // namespace

// A creature knocked down goes limp at once; its shins and forearms carry
// the body's weight as it folds, and the joints hold them while the floor
// stops them. Neither may give way: a limb that sinks into the floor shows
// through it, and a joint that opens shows the limb torn off.
TEST(RagdollFloor, KnockedDownCreaturesLieOnTheGroundWithTheirJointsShut) {
    const char* creatures[] = {"templates/creatures/Zombie.json",
                               "templates/creatures/Creature1.json"};
    const struct {
        Ground ground;
        Knock knock;
    } cases[] = {{Ground::Flat, {"head", Vec3(0)}},           // it only loses its footing
                 {Ground::Flat, {"head", Vec3(0, 0, 20)}},    // a shot in the head
                 {Ground::Flat, {"chest", Vec3(0, 0, -30)}},  // a kick in the chest
                 {Ground::Flat, {"hips", Vec3(25, 0, 0)}},    // a blow from the side
                 // Down the steps, as the bench's click pushes.
                 {Ground::BenchStairs, {"head", Vec3(0, 0, 20)}},
                 {Ground::BenchStairs, {"chest", Vec3(0, 0, 30)}},
                 {Ground::BenchStairs, {"hips", Vec3(10, 0, 25)}}};
    for (const char* file : creatures)
        for (const auto& [ground, k] : cases) {
            const std::string what = std::string(file) +
                                     (ground == Ground::Flat ? " on the floor" : " on the stairs") +
                                     ", hit on the " + k.limb;
            SCOPED_TRACE(what);
            testing_support::TestWorld w;
            SceneObject& c = StandCreature(w, file, ground);
            testing_support::LimbDepth depth(w->scene(), c);
            const auto pins = testing_support::Pins(c);
            const Transform& hips = *c.transform().FindDeep("hips");
            const float standing = hips.position().y;
            c.GetComponent<game::RagdollHelper>()->SetRagdolled(true);
            c.transform().FindDeep(k.limb)->sceneObject().GetComponent<RigidBody>()->AddForce(
                k.impulse, ForceMode::Impulse);
            float widest = 0;
            for (int frame = 0; frame < 150; ++frame) {
                w.Frames(1);
                depth.Look();
                widest = std::max(widest, testing_support::WidestGap(pins));
            }
            // A heavy body landing on a thin limb still presses it in a
            // little for a few frames, as far as a hand is thick.
            EXPECT_LT(depth.metres(), 0.05f) << depth.limb() << " in frame " << depth.look();
            EXPECT_LT(widest, 0.03f);
            EXPECT_LT(hips.position().y, standing - 0.4f) << "it fell";
        }
}

// Standing up blends the lying limbs into the get-up animation, whose first
// half second has the hands and knees on the floor pushing the body up; a
// pose that reaches below the floor there drives the forearms or shins into
// it as the blend ends. The limb colliders sit on the bones as the meshes do.
TEST(RagdollFloor, TheGetUpAnimationsKeepTheLimbsOnTheFloor) {
    const struct {
        const char* creature;
        const char* flag;
        float deepest;  ///< metres
    } cases[] = {{"templates/creatures/Zombie.json", "GetUpFromBack", 0.03f},
                 {"templates/creatures/Zombie.json", "GetUpFromBelly", 0.03f},
                 // The broad one's arms and legs are half as thick again as
                 // the animation, made for a human build, allows for.
                 {"templates/creatures/Creature1.json", "GetUpFromBack", 0.1f},
                 {"templates/creatures/Creature1.json", "GetUpFromBelly", 0.06f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.creature) + " " + c.flag);
        testing_support::TestWorld w;
        SceneObject& creature = StandCreature(w, c.creature, Ground::Flat);
        auto& anim = *creature.GetComponent<Animator>();
        anim.SetBool(c.flag, true);
        w.Frames(1);
        anim.SetBool(c.flag, false);
        testing_support::LimbDepth depth(w->scene(), creature);
        for (int frame = 0; frame < 100; ++frame) {
            w.Frames(1);
            depth.Look();
        }
        EXPECT_LT(depth.metres(), c.deepest) << depth.limb() << " in frame " << depth.look();
    }
}
