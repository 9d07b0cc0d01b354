#pragma once
// ParticleSystem: simple CPU particles (sparks, tracers, blood, dust),
// simulated headless and drawn by the renderer as camera-facing quads.
//
// Particles start on the emission shape, a cone along the object's forward
// axis: they leave a disc of `shape.radius` metres at the object, each
// leaning outward by up to `shape.angle` degrees the farther from the centre
// it starts (from a point, radius 0, they spread over the whole cone). They
// then fly at their start speed, fall with gravity x gravityModifier, and die
// after their lifetime; colour and size move from their start values toward
// x endColor / x endSizeScale over that lifetime.
//
// Emit(n) sends n particles at once (what guns do); Play() also emits
// emissionRate particles a second for `duration` seconds (forever when
// looping). Particles move with game time (each frame's delta).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/data/FieldCodec.h"

namespace engine {

template <class T>
class Fields;

/// A start value picked uniformly between min and max for each particle.
struct MinMax {
    float min = 0;
    float max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    bool operator==(const MinMax&) const = default;
};

struct ShapeModule {
    float angle = 25;  ///< degrees, 0..90
    float radius = 1;  ///< metres
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleRenderMode { Billboard, Stretch };

struct Particle {
    Vec3 position{0};  ///< in the simulation space
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float size = 1;
    Color color;
};

class ParticleSystem : public Behaviour {
public:
    float duration = 5;  ///< seconds of emission after Play()
    bool looping = false;
    bool playOnAwake = false;
    MinMax startLifetime = 1;
    MinMax startSpeed = 5;
    MinMax startSize = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};  ///< multiplies the colour by the end of life
    float endSizeScale = 1;      ///< multiplies the size by the end of life
    float gravityModifier = 0;
    int maxParticles = 1000;
    float emissionRate = 0;  ///< particles a second while playing
    ShapeModule shape;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 2;  ///< Stretch: length of a particle along its motion, in sizes

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;
    ~ParticleSystem() override;

    static void Describe(Fields<ParticleSystem>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnDestroy() override;

    /// Sends `count` particles now (up to maxParticles alive).
    void Emit(int count);
    void Play();
    /// Stops emitting; living particles fly on.
    void Stop();
    /// Removes every particle.
    void Clear();
    bool isPlaying() const { return state_.playing; }
    bool isEmitting() const;
    int particleCount() const { return static_cast<int>(state_.particles.size()); }
    const std::vector<Particle>& particles() const { return state_.particles; }
    /// Where a particle is in the world.
    Vec3 WorldPosition(const Particle& p) const;
    /// Advances the particles (and emission) by `dt` seconds.
    void Simulate(float dt);

private:
    friend class FxSystem;
    void EmitOne();
    // Live state; a copy made by Instantiate starts empty and stopped.
    struct State {
        std::vector<Particle> particles;
        bool playing = false;
        float time = 0;
        float emitDebt = 0;
        int fxSlot = -1;  // place on the world's list while enabled
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };
    State state_;
};

/// A start value: a number, or [min, max].
template <>
struct FieldCodec<MinMax> {
    static void Read(const nlohmann::json& j, MinMax& v, LoadContext& ctx);
};
/// The shape: {"angle": degrees, "radius": metres}, either may be left out.
template <>
struct FieldCodec<ShapeModule> {
    static void Read(const nlohmann::json& j, ShapeModule& v, LoadContext& ctx);
};
template <>
struct EnumNames<ParticleSimulationSpace> {
    static constexpr std::pair<ParticleSimulationSpace, const char*> values[] = {
        {ParticleSimulationSpace::Local, "Local"}, {ParticleSimulationSpace::World, "World"}};
};
template <>
struct EnumNames<ParticleRenderMode> {
    static constexpr std::pair<ParticleRenderMode, const char*> values[] = {
        {ParticleRenderMode::Billboard, "Billboard"}, {ParticleRenderMode::Stretch, "Stretch"}};
};

}  // namespace engine
