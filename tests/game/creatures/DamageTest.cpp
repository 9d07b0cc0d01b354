/*
 * Follows damage from a hit on a body part to the life of the creature, and from a fired pistol to
 * the limb it strikes. BodyPartDamage weighs a hit by the name of its part and adds it to
 * damageSummari of the CharLife above; the next step takes that sum off the life, lowers the
 * stability and clears the sum. Tests that check the weighing therefore read the sum before
 * running a frame, and those that check the outcome read the life after one. Most use a bare body
 * built from boxes, while the shooting test uses the real creature and pistol templates.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/creatures/BodyPartDamage.h"
#include "game/creatures/CharLife.h"
#include "game/creatures/RagdollHelper.h"
#include "game/creatures/ThirdPersonCharacterForKovra.h"
#include "game/player/WeaponGun.h"
#include "tests/game/creatures/CreatureFixture.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::BodyPartDamage;
using game::CharLife;

namespace {

/// A creature body without locomotion: a root with a life and a capsule,
/// and body parts below it named as the test asks.
struct Body {
    testing_support::TestWorld w;
    SceneObject* root = nullptr;
    CharLife* life = nullptr;

    // The default names include both "head" and "Head", since the multiplier depends on the exact
    // spelling.
    explicit Body(float lifes = 100, std::initializer_list<const char*> parts = {"hips", "head", "Head", "arm"}) {
        root = &w->CreateObject("Creature");
        root->AddComponent<CapsuleCollider>();
        for (const char* name : parts) {
            SceneObject& part = w->CreateObject(name, root);
            part.AddComponent<BoxCollider>().SetSize(Vec3(0.2f));
        }
        // The life is added once the parts and their colliders exist, because its start hands the
        // receivers to the colliders it finds below it.
        life = &root->AddComponent<CharLife>();
        life->lifes = lifes;
        w.Frames(1);  // starts: the parts get their receivers
    }
    // Neither lookup is checked, so the name must be one given to the constructor.
    BodyPartDamage& Part(const char* name) { return *w.Find(std::string("/Creature/") + name)->GetComponent<BodyPartDamage>(); }
};

}  // namespace

TEST(DamageModel, BodyPartsWeighHitsByTheirExactName) {
    const struct {
        const char* part;
        // For a hit of 30 the sums mean a factor of 5 for the head, 2 for hips, spine and chest,
        // and 1 for other names, among them the capitalised "Head".
        float summed;
    } cases[] = {{"head", 150}, {"hips", 60}, {"spine", 60}, {"chest", 60}, {"Head", 30}, {"arm", 30}};
    for (const auto& c : cases) {
        Body b(1000, {c.part});
        b.Part(c.part).SetDamage(30, Vec3(0));
        // No frame has run since the hit, so the sum is still there to read.
        EXPECT_FLOAT_EQ(b.life->damageSummari, c.summed) << c.part;
    }
}

TEST(DamageModel, TheRootColliderGetsNoReceiverButEveryPartDoes) {
    Body b;
    EXPECT_FALSE(b.root->GetComponent<BodyPartDamage>());
    for (const char* name : {"hips", "head", "Head", "arm"}) EXPECT_TRUE(b.Part(name).rcharlife.get() == b.life) << name;
}

TEST(DamageModel, APartWithoutALifeIgnoresHitsAndTheirForce) {
    testing_support::TestWorld w;
    SceneObject& stray = w->CreateObject("head");
    stray.AddComponent<BoxCollider>();
    auto& part = stray.AddComponent<BodyPartDamage>();
    w.Frames(1);
    part.SetDamage(10, Vec3(5, 0, 0));
    // Without a life to report to, even the force is dropped and can't push the part later.
    EXPECT_EQ(part.privForceVector, Vec3(0));
}

TEST(DamageModel, HitsOfOneStepAreSummedAndJudgedOnce) {
    // The worked example: life 100, a chest hit of 3 and then a head hit of 3.
    Body b(100, {"chest", "head"});
    // This threshold is what a step's damage is measured against when stability is lowered; it is
    // 10 for a life of 100.
    EXPECT_FLOAT_EQ(b.life->_ragdoledDamag, 10);
    b.Part("chest").SetDamage(3, Vec3(0));
    b.w.Frames(1);
    // The chest doubles the hit: 3 * 2 = 6, and 100 - 6 = 94.
    EXPECT_FLOAT_EQ(b.life->lifes, 94);
    // Stability starts at 1 and loses 6 / 10, which leaves 0.4.
    EXPECT_NEAR(b.life->stanable, 0.4f + 0.02f, 1e-5f);  // and it recovers over the same step
    EXPECT_EQ(b.life->damageSummari, 0);
    // Both hits fall before the same step: 1 * 5 + 1 * 2 = 7, and 94 - 7 = 87.
    b.Part("head").SetDamage(1, Vec3(0));
    b.Part("chest").SetDamage(1, Vec3(0));
    b.w.Frames(1);
    EXPECT_FLOAT_EQ(b.life->lifes, 87);
}

TEST(DamageModel, StabilityStaysInItsRangeAfterAHugeHitAndClimbsBackAtOneASecond) {
    Body b(100, {"head"});
    // The sum is 500, fifty times the threshold of 10, so without a clamp stability would end far
    // below zero.
    b.Part("head").SetDamage(100, Vec3(0));
    b.w.Frames(1);
    EXPECT_GE(b.life->stanable, 0.0f);
    EXPECT_LE(b.life->stanable, 1.0f);
    const float at = b.life->stanable;
    b.w.Frames(10);
    // Ten frames of 0.02 s give back 0.2, capped at 1.
    EXPECT_NEAR(b.life->stanable, std::min(1.0f, at + 0.2f), 1e-4f);
    // Two more seconds are ample for the climb, and the value must then rest at exactly 1.
    b.w.Frames(100);
    EXPECT_EQ(b.life->stanable, 1.0f);
}

TEST(DamageModel, AForceOnAKinematicPartWaitsForTheBodyToGoLoose) {
    Body b(1000, {"arm"});
    SceneObject& arm = *b.w.Find("/Creature/arm");
    arm.transform().SetPosition(Vec3(5, 0, 0));  // clear of the root capsule
    auto& body = arm.AddComponent<RigidBody>();
    // A kinematic body doesn't respond to forces, so the part has to keep the force until this is
    // switched off.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    b.Part("arm").SetDamage(1, Vec3(0, 0, 3));
    b.w.Frames(3);
    // Waiting must neither use up the stored force nor weaken it.
    EXPECT_EQ(b.Part("arm").privForceVector, Vec3(0, 0, 3));
    b.Part("arm").SetDamage(1, Vec3(2, 0, 0));  // a later hit replaces it
    body.SetIsKinematic(false);
    b.w.Frames(1);
    EXPECT_EQ(b.Part("arm").privForceVector, Vec3(0));
    // The force acts as an impulse, so the change of velocity is 2 / mass. The still z axis shows
    // that the first force of 3 was replaced and not added.
    EXPECT_NEAR(body.velocity().x, 2.0f / body.mass(), 0.05f);
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-4f);
}

TEST(DamageModel, ACreatureFallenOutOfTheWorldGoes) {
    Body b;
    // No hit is involved: the height alone has to remove the whole object within one frame.
    b.root->transform().SetPosition(Vec3(0, -1000.5f, 0));
    b.w.Frames(1);
    EXPECT_FALSE(b.w.Find("/Creature"));
}

namespace {

/// A pistol whose muzzle looks at `target` from `metres` away along `from`.
game::WeaponGun& AimPistol(SceneObject& pistol, const Vec3& target, const Vec3& from,
                           float metres = 4) {
    auto& gun = *pistol.GetComponent<game::WeaponGun>();
    // The direction runs from the target to the muzzle, so the gun looks the opposite way. It must
    // have unit length for the distance to be in metres.
    const Quat facing = math::LookRotation(-from);
    // The muzzle is taken in the gun's own space, so the offset stays valid after the gun is
    // turned. The sum below just rotates it, which assumes a gun of unit scale.
    const Vec3 muzzleInGun =
        pistol.transform().InverseTransformPoint(gun.gunBuletStart->position());
    pistol.transform().SetRotation(facing);
    // The root is set back by the turned muzzle offset so that the muzzle, not the root, ends up
    // at the wanted point. With the target at the origin, a direction of (0, 0, 1) and 4 metres,
    // the muzzle lands on (0, 0, 4).
    pistol.transform().SetPosition(target + from * metres - facing * muzzleInGun);
    return gun;
}

}  // namespace

// The root capsule wraps the whole body and carries no receiver of its own:
// a shot must pass it and land on the limb it was aimed at, whichever side
// it comes from, or a shot at the head would count for nothing.
TEST(DamageModel, AShotAtACreatureLandsOnTheLimbAimedAtWithItsMultiplier) {
    const struct {
        const char* part;
        Vec3 from;
        float multiplier;
    } cases[] = {{"head", Vec3(0, 0, 1), 5},       {"head", Vec3(1, 0, 0), 5},
                 {"head", Vec3(0, 0, -1), 5},      {"chest", Vec3(0, 0, 1), 2},
                 {"hips", Vec3(0, 0, 1), 2},       {"lower_leg_l", Vec3(0, 0, 1), 1},
                 {"upper_leg_r", Vec3(1, 0, 0), 1}};
    for (const auto& c : cases) {
        creature_test::CreatureWorld w;
        // With the brain removed nothing makes the creature walk, so the limb stays where it is
        // aimed at.
        SceneObject& zombie = w.SpawnBody(Vec3(0, 0, 0));
        // The pistol waits 20 m away while the frames below start the components.
        SceneObject& pistol = w->Instantiate(w->Template("templates/guns/Pistol.json"),
                                             Vec3(0, 0, 20), math::Identity());
        w.Frames(3);
        auto& life = *zombie.GetComponent<CharLife>();
        Collider& limb =
            *zombie.transform().FindDeep(c.part)->sceneObject().GetComponent<Collider>();
        // The aim uses the limb's bounds after those frames, and no further frame runs before the
        // shot that could move it.
        game::WeaponGun& gun = AimPistol(pistol, limb.bounds().center, c.from);
        // With a single round loaded, a count of zero afterwards proves that a shot was fired, so
        // a wrong sum can't be blamed on a gun that stayed silent.
        gun.SetPatronesCount(1);
        gun.Switch(true);
        // The gun is stepped directly instead of through a world frame, because a frame would let
        // the life take the damage and clear the sum read below.
        gun.ManualFixedUpdate();
        ASSERT_EQ(gun.PatronesCount(), 0) << c.part;
        EXPECT_FLOAT_EQ(life.damageSummari, gun.power * c.multiplier)
            << c.part << " from " << c.from.x << ", " << c.from.z;
    }
}
