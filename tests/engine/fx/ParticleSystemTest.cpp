/*
 * Drives particle systems through emission, flight, fading and death, and checks how the world's
 * FxSystem lists them. Most tests set fields on a shared fixture, emit by hand or call Play, step
 * frames of 0.02 s and compare the particles with values worked out from the settings. Others
 * cover seeded randomness, loading from scene data, and the reuse of particle storage after a
 * system is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The members initialise in declaration order, so the world must come first: the object is created
// in it and the system is added to that object.
struct FxFixture : ::testing::Test {
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("Sparks");
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();
};

float DegreesFromForward(const Vec3& v, const Vec3& forward) { return math::Angle(v, forward); }

}  // namespace

TEST_F(FxFixture, EmitSendsParticlesInsideTheCone) {
    o.transform().SetPosition(Vec3(1, 2, 3));
    o.transform().SetEulerAngles(Vec3(0, 90, 0));  // forward is +x
    ps.shape.angle = 10;
    // With no radius all particles start exactly at the object, which allows the exact position
    // comparison below.
    ps.shape.radius = 0;
    ps.startSpeed = 20;
    ps.Emit(200);
    ASSERT_EQ(ps.particleCount(), 200);
    float widest = 0;
    for (const Particle& p : ps.particles()) {
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), 20.0f, 1e-3f);
        widest = std::max(widest, DegreesFromForward(p.velocity, Vec3(1, 0, 0)));
    }
    // The small excess over 10 allows for rounding. The lower bound catches an emitter that
    // ignores the angle and sends everything straight ahead.
    EXPECT_LE(widest, 10.01f);
    EXPECT_GT(widest, 5.0f);  // they do spread

    ps.shape.angle = 0;
    ps.Clear();
    ps.Emit(5);
    for (const Particle& p : ps.particles()) EXPECT_LT(DegreesFromForward(p.velocity, Vec3(1, 0, 0)), 0.05f);
}

// With angle 30 and radius 2, a particle born at the centre flies straight, one at r = 1 leans 15
// degrees and one at the rim the full 30.
TEST_F(FxFixture, ADiscLeansItsParticlesOutwardTowardTheRim) {
    ps.shape.angle = 30;
    ps.shape.radius = 2;
    ps.Emit(300);
    for (const Particle& p : ps.particles()) {
        float r = glm::length(Vec2(p.position.x, p.position.y));
        EXPECT_NEAR(p.position.z, 0.0f, 1e-5f);
        EXPECT_LE(r, 2.0001f);
        // The lean is the cone angle times the share of the radius.
        EXPECT_NEAR(DegreesFromForward(p.velocity, math::kForward), 30.0f * r / 2.0f, 0.05f);
        // Close to the centre the lean is tiny and the outward direction poorly defined, so those
        // particles are skipped.
        if (r > 0.1f) {
            Vec2 outward = Vec2(p.position) / r;
            EXPECT_GT(glm::dot(Vec2(p.velocity), outward), 0.0f);
        }
    }
}

TEST_F(FxFixture, ParticlesFlyFallFadeAndDie) {
    ps.shape.angle = 0;
    ps.shape.radius = 0;
    ps.startSpeed = 10;
    ps.startLifetime = 1;
    ps.startSize = 0.2f;
    ps.startColor = Color{1, 0.5f, 0, 1};
    ps.endColor = Color{1, 1, 1, 0};
    ps.endSizeScale = 3;
    ps.gravityModifier = 1;
    ps.Emit(1);
    w.Frames(25);  // half a second
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.position.z, 5.0f, 1e-3f);
    EXPECT_LT(p.position.y, -1.0f);  // about -9.81 / 8
    // The end colour multiplies the start colour as the particle ages. Halfway, alpha is 1 * 0.5,
    // while green keeps its 0.5 because its end factor is 1.
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-3f);
    // The size factor runs from 1 to 3, so at half life it is 2 and 0.2 becomes 0.4.
    EXPECT_NEAR(p.size, 0.4f, 1e-3f);
    // 51 frames in all make 1.02 s, just past the lifetime of 1.
    w.Frames(26);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(FxFixture, EmissionRunsForItsDurationUnlessLooping) {
    ps.emissionRate = 50;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    ps.maxParticles = 10000;
    ps.Play();
    EXPECT_TRUE(ps.isEmitting());
    // 1.02 s is just past the duration. At 50 a second and a lifetime of 0.5 s about 25 particles
    // are still alive, and the high cap keeps out of the count.
    w.Frames(51);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // until the last particle is gone
    EXPECT_NEAR(ps.particleCount(), 25, 1);
    // 0.6 s outlasts the lifetime of the last particle emitted.
    w.Frames(30);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());

    ps.looping = true;
    ps.Play();
    // Four seconds are four durations, so emission can still be running only because of looping.
    w.Frames(200);
    EXPECT_TRUE(ps.isEmitting());
    ps.Stop();
    w.Frames(30);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(FxFixture, TheParticleCapHolds) {
    ps.maxParticles = 10;
    ps.Emit(4);
    ps.Emit(100);
    EXPECT_EQ(ps.particleCount(), 10);
    // A negative cap behaves like zero: nothing is emitted.
    ps.maxParticles = -1;
    ps.Clear();
    ps.Emit(3);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(FxFixture, LocalParticlesMoveWithTheirObject) {
    ps.simulationSpace = ParticleSimulationSpace::Local;
    ps.shape.radius = 0;
    ps.startSpeed = 0;
    ps.startLifetime = 10;
    ps.Emit(1);
    o.transform().SetPosition(Vec3(5, 0, 0));
    // In local space the particle stays at the object's origin and is carried along with it to x =
    // 5.
    EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vec3(5, 0, 0));
    ps.simulationSpace = ParticleSimulationSpace::World;
    // Removes the particle born in local space, so that index 0 below is one emitted in world
    // space, which stays at 5 when the object returns to the origin.
    ps.Clear();
    ps.Emit(1);
    o.transform().SetPosition(Vec3(0));
    EXPECT_EQ(ps.WorldPosition(ps.particles()[0]), Vec3(5, 0, 0));
}

TEST_F(FxFixture, RandomStartValuesFollowTheWorldSeed) {
    ps.startSpeed = MinMax(1, 3);
    ps.startSize = MinMax(0.1f, 0.2f);
    ps.Emit(20);
    // The first system has already emitted, so each one draws from the start of its own world's
    // sequence. Equal settings and equal counts then have to give equal particles.
    testing_support::TestWorld other;  // same seed
    auto& twin = other->CreateObject("Twin").AddComponent<ParticleSystem>();
    twin.startSpeed = MinMax(1, 3);
    twin.startSize = MinMax(0.1f, 0.2f);
    twin.Emit(20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(twin.particles()[i].velocity, ps.particles()[i].velocity);
        EXPECT_EQ(twin.particles()[i].size, ps.particles()[i].size);
        EXPECT_GE(ps.particles()[i].size, 0.1f);
        EXPECT_LE(ps.particles()[i].size, 0.2f);
    }
}

TEST_F(FxFixture, TheRendererSeesEnabledSystemsAndCopiesStartEmpty) {
    auto& fx = w->System<FxSystem>();
    EXPECT_EQ(fx.systems(), std::vector<ParticleSystem*>{&ps});
    ps.Emit(3);
    // The copy takes the component but none of the three live particles.
    SceneObject& copy = w->Instantiate(o);
    auto* copied = copy.GetComponent<ParticleSystem>();
    EXPECT_EQ(copied->particleCount(), 0);
    EXPECT_EQ(fx.systems().size(), 2u);
    // Deactivation drops the live particles and takes the system off the list at once, whereas the
    // destroyed copy needs a frame to go.
    o.SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(fx.systems(), std::vector<ParticleSystem*>{copied});
    Destroy(copy);
    w.Frames(1);
    EXPECT_TRUE(fx.systems().empty());
}

TEST(ParticleSystemData, FieldsComeFromSceneData) {
    testing_support::TestWorld w;
    w->LoadSceneJson(R"({"objects": [{"name": "Blood", "components": [{"type": "ParticleSystem",
        "duration": 0.5, "looping": true, "playOnAwake": true, "startLifetime": [0.2, 0.4],
        "startSpeed": 3, "startSize": [0.05, 0.1], "startColor": "#aa0000", "endColor": [1, 1, 1, 0],
        "endSizeScale": 0.5, "gravityModifier": 1, "maxParticles": 50, "emissionRate": 20,
        "shape": {"angle": 40}, "simulationSpace": "Local", "renderMode": "Stretch", "lengthScale": 3}]}]})");
    auto* ps = w->scene().Find("/Blood")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->startLifetime, MinMax(0.2f, 0.4f));
    EXPECT_EQ(ps->shape.angle, 40.0f);
    // The scene's shape gives only an angle, so the radius keeps its default of 1.
    EXPECT_EQ(ps->shape.radius, 1.0f);
    EXPECT_EQ(ps->renderMode, ParticleRenderMode::Stretch);
    EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::Local);

    // An unknown key, a range whose minimum exceeds its maximum, and text in place of a number
    // must each be refused with a ContentError.
    const char* bad[] = {R"("shape": {"size": 1})", R"("startSpeed": [3, 1])", R"("startSpeed": "fast")"};
    for (const char* field : bad) {
        std::string scene = std::string(R"({"objects": [{"name": "P", "components": [{"type": "ParticleSystem", )") +
                            field + "}]}]}";
        EXPECT_THROW(w->LoadSceneJson(scene), ContentError) << field;
    }
}

TEST_F(FxFixture, SystemsGoAndComeInOrderAndANewOneStartsEmptyInOldRoom) {
    auto& fx = w->System<FxSystem>();
    SceneObject& b = w->CreateObject("Blood");
    // The object is inactive while the cap is set, so the system is first enabled with its cap of
    // 40 in place.
    b.SetActive(false);
    auto& blood = b.AddComponent<ParticleSystem>();
    blood.maxParticles = 40;
    b.SetActive(true);
    SceneObject& d = w->CreateObject("Dust");
    auto& dust = d.AddComponent<ParticleSystem>();
    EXPECT_EQ(fx.systems(), (std::vector<ParticleSystem*>{&ps, &blood, &dust}));
    b.SetActive(false);
    EXPECT_EQ(fx.systems(), (std::vector<ParticleSystem*>{&ps, &dust}));
    b.SetActive(true);
    EXPECT_EQ(fx.systems(), (std::vector<ParticleSystem*>{&ps, &dust, &blood})) << "back at the end";

    // A spent effect's room goes to the next one, which starts with nothing
    // in it.
    blood.Emit(40);
    Destroy(b);
    w.Frames(1);
    SceneObject& next = w->CreateObject("More blood");
    next.SetActive(false);
    auto& more = next.AddComponent<ParticleSystem>();
    more.maxParticles = 30;
    next.SetActive(true);
    EXPECT_EQ(more.particleCount(), 0);
    // This system's own cap is only 30, so a capacity of 40 points to storage taken over from the
    // destroyed one.
    EXPECT_GE(more.particles().capacity(), 40u) << "the spent effect's room";
    more.Emit(30);
    EXPECT_EQ(more.particleCount(), 30);
    // No age may be left over from the particles that filled this storage before.
    for (const Particle& p : more.particles()) EXPECT_EQ(p.age, 0.0f);
    EXPECT_EQ(fx.systems(), (std::vector<ParticleSystem*>{&ps, &dust, &more}));
}
