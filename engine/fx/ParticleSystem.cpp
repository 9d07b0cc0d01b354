/*
 * Spawns, moves and ages the particles of one component. Enabling it reserves storage and joins
 * the FxSystem list, and OnFrame then passes the game's delta to Simulate. Simulate turns elapsed
 * time into whole particles through Emit, which caps the count and calls EmitOne for each, then
 * steps every living particle. Disabling leaves the list and empties the system, and destruction
 * hands the buffer to FxSystem for reuse.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/fx/FxSystem.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

// Equal bounds return the value directly and take no draw from Random.
float Pick(const MinMax& m) { return m.min == m.max ? m.min : Random::Range(m.min, m.max); }

Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

Color Times(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    f.Field("duration", &ParticleSystem::duration);
    f.Field("looping", &ParticleSystem::looping);
    f.Field("playOnAwake", &ParticleSystem::playOnAwake);
    f.Field("startLifetime", &ParticleSystem::startLifetime);
    f.Field("startSpeed", &ParticleSystem::startSpeed);
    f.Field("startSize", &ParticleSystem::startSize);
    f.Field("startColor", &ParticleSystem::startColor);
    f.Field("endColor", &ParticleSystem::endColor);
    f.Field("endSizeScale", &ParticleSystem::endSizeScale);
    f.Field("gravityModifier", &ParticleSystem::gravityModifier);
    f.Field("maxParticles", &ParticleSystem::maxParticles);
    f.Field("emissionRate", &ParticleSystem::emissionRate);
    f.Field("shape", &ParticleSystem::shape);
    f.Field("simulationSpace", &ParticleSystem::simulationSpace);
    f.Field("renderMode", &ParticleSystem::renderMode);
    f.Field("lengthScale", &ParticleSystem::lengthScale);
    f.Method("Play", &ParticleSystem::Play);
    f.Method("Stop", &ParticleSystem::Stop);
    f.Method("Emit", &ParticleSystem::Emit);
}

ParticleSystem::~ParticleSystem() {
    // Normally gone from the list at OnDisable already.
    if (state_.fxSlot >= 0 && owner_)
        if (auto* fx = world().FindSystem<FxSystem>()) fx->Remove(*this);
}

void ParticleSystem::OnEnable() {
    FxSystem& fx = world().System<FxSystem>();
    // Room for every particle it may hold, now: an effect made for a hit
    // (blood that sprays over a few frames) must not allocate in the frames
    // after it.
    if (maxParticles > 0) fx.TakeStorage(state_.particles, static_cast<size_t>(maxParticles));
    fx.Add(*this);
    if (playOnAwake) Play();
}

// Clearing a vector keeps its capacity, so enabling again can reuse the same room, and OnDestroy
// still has a buffer to hand over.
void ParticleSystem::OnDisable() {
    world().System<FxSystem>().Remove(*this);
    Stop();
    Clear();
}

void ParticleSystem::OnDestroy() {
    if (auto* fx = world().FindSystem<FxSystem>()) fx->KeepStorage(std::move(state_.particles));
}

void ParticleSystem::OnFrame() { Simulate(Time::Delta()); }

// Restarts the emission clock even when already playing. Living particles are left alone.
void ParticleSystem::Play() {
    state_.playing = true;
    state_.time = 0;
    state_.emitDebt = 0;
}

void ParticleSystem::Stop() { state_.playing = false; }

void ParticleSystem::Clear() { state_.particles.clear(); }

bool ParticleSystem::isEmitting() const {
    return state_.playing && (looping || state_.time < duration);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position
                                                              : transform().TransformPoint(p.position);
}

// Works whether or not the system is playing. With maxParticles 1000 and 990 alive, a count of 30
// is cut to 10. A zero or negative limit leaves no room and returns here, before maxParticles is
// cast to size_t below.
void ParticleSystem::Emit(int count) {
    int room = std::max(0, maxParticles) - particleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    // One allocation for the system's whole life, not one per burst.
    if (state_.particles.capacity() < static_cast<size_t>(maxParticles))
        state_.particles.reserve(static_cast<size_t>(maxParticles));
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    float angle = std::clamp(shape.angle, 0.0f, 90.0f) * math::kDeg2Rad;
    float radius = std::max(0.0f, shape.radius);
    Vec3 local(0), dir(0, 0, 1);
    // A radius this small counts as a point, where no rim exists to set the lean, so the direction
    // is drawn from the whole cone instead.
    if (radius > 1e-4f) {
        // Uniform over the disc; the lean grows toward its rim.
        float r = std::sqrt(Random::Value());
        // The square root is what makes the spread even: a quarter of the draws fall below 0.25
        // and land within half the radius, which is a quarter of the disc's area.
        float phi = Random::Range(0.0f, 6.2831853f);
        Vec3 out(std::cos(phi), std::sin(phi), 0);
        local = out * (r * radius);
        // With an angle of 25 degrees, a particle starting halfway out leans 12.5 degrees. The
        // direction has unit length because out is perpendicular to the z axis.
        float lean = angle * r;
        dir = Vec3(0, 0, std::cos(lean)) + out * std::sin(lean);
    } else {
        // Uniform over the cone's solid angle.
        float cosTheta = Random::Range(std::cos(angle), 1.0f);
        // Rounding can push the difference slightly below zero, and the square root would then
        // give NaN.
        float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        float phi = Random::Range(0.0f, 6.2831853f);
        dir = Vec3(std::cos(phi) * sinTheta, std::sin(phi) * sinTheta, cosTheta);
    }
    Particle p;
    float speed = Pick(startSpeed);
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().TransformPoint(local);
        // Normalized so that the picked speed alone sets the length of the velocity.
        p.velocity = math::Normalized(transform().TransformDirection(dir)) * speed;
    } else {
        p.position = local;
        p.velocity = dir * speed;
    }
    // Keeps the lifetime above zero even when the start value is zero or negative, since Simulate
    // divides by it.
    p.lifetime = std::max(1e-4f, Pick(startLifetime));
    p.startSize = p.size = Pick(startSize);
    p.color = startColor;
    state_.particles.push_back(p);
}

// Emission comes before the particle loop, so new particles already age and move by dt in the step
// that creates them.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (isEmitting()) {
        state_.time += dt;
        state_.emitDebt += std::max(0.0f, emissionRate) * dt;
        // Carries the fraction over to later steps. At 50 a second and a dt of 0.016 the debt is
        // 0.8 and nothing is sent; the next step reaches 1.6, sends one and keeps 0.6. Particles
        // that Emit refuses for lack of room are not owed later.
        int n = static_cast<int>(state_.emitDebt);
        state_.emitDebt -= static_cast<float>(n);
        Emit(n);
    }
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Local particles store velocity in the object's axes, so world-down has to be turned into
    // those axes or it would tilt with the object.
    if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0)
        gravity = transform().InverseTransformDirection(gravity);
    auto& ps = state_.particles;
    for (size_t i = 0; i < ps.size();) {
        Particle& p = ps[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = ps.back();  // order does not matter to the renderer
            ps.pop_back();
            // The index stays put because this place now holds the former last particle, which has
            // not been stepped yet.
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float t = p.age / p.lifetime;
        // Uses the current startColor, so changing it recolours living particles, while size grows
        // from the value each particle picked at birth.
        p.color = Times(startColor, Mix(Color{1, 1, 1, 1}, endColor, t));
        p.size = p.startSize * (1 + (endSizeScale - 1) * t);
        ++i;
    }
    // A finished, non-looping system stops once its last particle is gone.
    if (state_.playing && !looping && state_.time >= duration && ps.empty()) state_.playing = false;
}

// A single number sets both bounds, which Pick returns unchanged. Equal bounds such as [3, 3] are
// accepted too.
void FieldCodec<MinMax>::Read(const nlohmann::json& j, MinMax& v, LoadContext& ctx) {
    if (j.is_number()) {
        v = MinMax(j.get<float>());
        return;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        float a = j[0].get<float>(), b = j[1].get<float>();
        if (a > b) ctx.Fail("expected [min, max] with min <= max");
        v = MinMax(a, b);
        return;
    }
    ctx.Fail("expected a number or [min, max], got " + detail::KindOf(j));
}

// Keys left out keep the value already in v. Ranges are not checked here; EmitOne clamps the angle
// and radius when it uses them.
void FieldCodec<ShapeModule>::Read(const nlohmann::json& j, ShapeModule& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected {\"angle\": degrees, \"radius\": metres}, got " + detail::KindOf(j));
    for (auto& [key, value] : j.items()) {
        if (key == "angle") v.angle = detail::ReadNumber(value, ctx);
        else if (key == "radius") v.radius = detail::ReadNumber(value, ctx);
        else ctx.Fail("unknown shape key \"" + key + "\" (angle, radius)");
    }
}

REGISTER_COMPONENT(ParticleSystem);

}  // namespace engine
