/*
 * Checks what damage does to the player's life: the count, the Hit and Death parameters of the
 * animator, and which components are gone afterwards. The count and the parameters change inside
 * AddDamage, while removals are checked a frame later, so the tests step the world before looking
 * for missing components. Some tests use a bare player with a tiny controller, the others the full
 * template on a floor.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/player/HumPhysic.h"
#include "game/player/HumSimpleLife.h"
#include "game/player/HumUserController.h"
#include "game/player/HumWeaponContr.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::HumSimpleLife;

namespace {

struct Player {
    testing_support::TestWorld w;
    HumSimpleLife* life = nullptr;
    Animator* anim = nullptr;
    Player() {
        w.Objects(R"([{"name": "Player", "tag": "Player", "components": [
            {"type": "Animator"},
            {"type": "CapsuleCollider"},
            {"type": "HumSimpleLife", "lifes": 5}]}])");
        anim = w.Find("/Player")->GetComponent<Animator>();
        // The controller has just the two parameters the tests read. Its one state has no
        // transitions that could use up Hit, so a fired trigger can still be read after the blow.
        anim->SetController(AnimatorController::Parse(*w, R"({"parameters": [
            {"name": "Hit", "type": "Trigger"}, {"name": "Death", "type": "Bool"}],
            "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})", "reactions.json"));
        w.Frames(1);
        life = w.Find("/Player")->GetComponent<HumSimpleLife>();
    }
};

/// The player of the game's own template, assembled on a square floor
/// `floorSize` metres across.
SceneObject& AssembledPlayerOnFloor(testing_support::TestWorld& w, int floorSize) {
    // The floor's centre at y = -0.5 and its height of 1 put its top at y = 0. The returned object
    // belongs to `w`, so the world must outlive the reference.
    const std::string size = std::to_string(floorSize);
    w.Objects(R"([{"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [)" +
              size + ", 1, " + size + R"(]}]}, {"template": "templates/Player.json"}])");
    w.Frames(3);
    return *w->scene().FindWithTag("Player");
}

}  // namespace

TEST(PlayerLife, ThreeHitsOfTwoKillAndEveryOneReacts) {
    Player p;
    EXPECT_EQ(p.life->maxLife, 5);
    for (int hit = 1; hit <= 3; ++hit) {
        // Cleared before each blow, so a trigger left from the previous one can't pass for a new
        // reaction.
        p.anim->ResetTrigger("Hit");
        p.life->AddDamage(2);
        EXPECT_TRUE(p.anim->GetTrigger("Hit")) << "hit " << hit;
    }
    // 5, 3, 1, -1: the overshoot is kept, not clamped to zero.
    EXPECT_EQ(p.life->lifes, -1);
    EXPECT_TRUE(p.anim->GetBool("Death"));
    p.w.Frames(1);
    EXPECT_FALSE(p.w.Find("/Player")->GetComponent<HumSimpleLife>());
    EXPECT_FALSE(p.w.Find("/Player")->GetComponent<CapsuleCollider>());
    EXPECT_TRUE(p.w.Find("/Player")->GetComponent<Animator>());
}

TEST(PlayerLife, ExactlyTheRemainingLifeKillsAndNothingHurtsAfterDeath) {
    Player p;
    // 5 - 5 = 0, so death comes at zero and doesn't need a negative count.
    p.life->AddDamage(5);
    EXPECT_TRUE(p.anim->GetBool("Death"));
    p.anim->ResetTrigger("Hit");
    p.life->AddDamage(1);  // the same frame: the life is on its way out
    EXPECT_EQ(p.life->lifes, 0);
    EXPECT_FALSE(p.anim->GetTrigger("Hit"));
}

TEST(PlayerLife, ZeroAndNegativeDamageFireNoHit) {
    Player p;
    p.life->AddDamage(0);
    EXPECT_FALSE(p.anim->GetTrigger("Hit"));
    EXPECT_EQ(p.life->lifes, 5);
    // Negative damage is subtracted like any other, 5 - (-3) = 8, so it heals without a reaction.
    p.life->AddDamage(-3);
    EXPECT_EQ(p.life->lifes, 8) << "no upper limit";
    EXPECT_FALSE(p.anim->GetTrigger("Hit"));
    EXPECT_FALSE(p.anim->GetBool("Death"));
}

TEST(PlayerLife, TheAssembledPlayerLosesControlsMovementWeaponsAndCapsuleAtDeath) {
    testing_support::TestWorld w;
    SceneObject& player = AssembledPlayerOnFloor(w, 20);
    auto* life = player.GetComponent<HumSimpleLife>();
    ASSERT_NE(life, nullptr) << "the assembly adds the life";
    EXPECT_EQ(life->lifes, 5);
    // Four blows leave 5 - 4 = 1. The frame after them would show a removal that came too early.
    for (int i = 0; i < 4; ++i) life->AddDamage(1);
    w.Frames(1);
    EXPECT_TRUE(player.GetComponent<game::HumUserController>()) << "one life point left";
    life->AddDamage(1);
    w.Frames(1);
    // `life` pointed at the component that is now removed, so from here on everything is looked up
    // through the player.
    EXPECT_FALSE(player.GetComponent<HumSimpleLife>());
    EXPECT_FALSE(player.GetComponent<game::HumWeaponContr>());
    EXPECT_FALSE(player.GetComponent<game::HumUserController>());
    EXPECT_FALSE(player.GetComponent<game::HumPhysic>());
    EXPECT_FALSE(player.GetComponent<CapsuleCollider>());
    EXPECT_TRUE(player.GetComponent<Animator>()->GetBool("Death"));
}

TEST(PlayerLife, TheBodyStaysWhereItFellThoughABlowShovesIt) {
    testing_support::TestWorld w;
    // A body sliding freely at 1.5 m/s for 10 s would go 15 m. This floor reaches 30 m from its
    // centre, so such a slide would show as distance and not end in a fall over the edge.
    SceneObject& player = AssembledPlayerOnFloor(w, 60);
    player.GetComponent<HumSimpleLife>()->AddDamage(5);
    w.Frames(1);
    // A creature's blow lands on the body as it falls.
    player.GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 1.5f));
    const Vec3 fell = player.transform().position();
    w->StepSeconds(10);
    EXPECT_LT(glm::distance(player.transform().position(), fell), 0.05f);
}
