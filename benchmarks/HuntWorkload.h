#pragma once
// The "hunt" workload: creatures on a flat level with box obstacles chase a
// point that circles the middle, each through its own behaviour in the normal
// frame loop. Its numbers are fixed so that the same run on another engine
// gives a comparable figure; change none of them.
//
// Per physics step (one a frame, 0.02 s):
//   - HuntPlayer moves the chased point first. It is created before every
//     creature, and the loop walks OnPhysicsStep in the order behaviours were
//     attached, so it always runs ahead of them.
//   - Each HuntCreature, in creation order: a path query every 25 steps (its
//     own phase), a ground ray, steering, and a sphere overlap in front of it
//     when it has caught up with the point.
//   - The physics simulation.
//
// Shared by the benchmark (benchmarks/hunt.cpp) and its test, so both run the
// very same code.

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody.h"

namespace hunt {

using engine::Vec3;

inline constexpr int kWarmupFrames = 50;
inline constexpr int kTimedFrames = 3000;
inline constexpr float kStep = 0.02f;
inline constexpr int kPathInterval = 25;   ///< steps between a creature's path queries
inline constexpr int kOverlapRest = 50;    ///< steps between a creature's overlaps
inline constexpr int kMaxOverlapHits = 32;
inline constexpr int kBoxCount = 50;
inline constexpr float kSpeed = 1.5f;            ///< m/s
inline constexpr float kCornerReach = 0.15f;     ///< metres: nearer corners are passed
inline constexpr float kArrived = 0.001f;        ///< metres: nearer than this, stand still
inline constexpr float kCatchDistance = 0.9f;    ///< metres, feet to the point
inline constexpr float kHalfHeight = 0.9f;       ///< centre to feet
inline constexpr float kCapsuleRadius = 0.3f;
inline constexpr float kCapsuleHeight = 1.8f;    ///< tip to tip: a 1.2 m cylinder and the caps

/// What the creatures did; kept for the whole run of a world.
struct Counters {
    int64_t pathQueries = 0;
    int64_t rays = 0;
    int64_t overlaps = 0;
};

/// Centre of obstacle box i (i = 24 stands on the circle the point runs).
inline Vec3 BoxCenter(int i) {
    if (i == 24) return {10, 1, 0};
    return {-45.0f + (i % 10) * 10.0f + 3.0f, 1, -45.0f + (i / 10) * 20.0f + 5.0f};
}

/// Where creature i of n starts (its centre), moved outward off any box.
inline Vec3 SpawnPoint(int i, int n) {
    const float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(n);
    float r = 15.0f + static_cast<float>(i % 5) * 5.0f;
    auto touchesBox = [](float x, float z) {
        for (int b = 0; b < kBoxCount; ++b) {
            Vec3 c = BoxCenter(b);
            if (std::abs(x - c.x) < 1.3f && std::abs(z - c.z) < 1.3f) return true;
        }
        return false;
    };
    while (touchesBox(r * std::cos(a), r * std::sin(a))) r += 1.5f;
    return {r * std::cos(a), kHalfHeight, r * std::sin(a)};
}

/// Step of creature i's first path query (then every 25 steps).
inline int PathPhase(int i) {
    const int m = (37 * i) % 50;
    return ((m + 1) / 2) % kPathInterval;  // ceil(m / 2)
}

/// The chased point: no body, 10 m around the middle at 0.2 rad/s.
class HuntPlayer : public engine::Behaviour {
public:
    void OnPhysicsStep() override {
        const double t = world().time().now;
        transform().SetPosition(
            Vec3(10.0f * std::cos(0.2 * t), 0.0f, 10.0f * std::sin(0.2 * t)));
    }
};

/// One creature: walks toward the point along the navigation mesh.
class HuntCreature : public engine::Behaviour {
public:
    int index = 0;
    engine::Ref<HuntPlayer> player;
    /// Layers the ground ray and the reach see.
    uint32_t layerMask = engine::layers::kDefaultRaycast;

    void OnStart() override {
        body_ = GetComponent<engine::RigidBody>();
        collider_ = GetComponent<engine::Collider>();
        counters_ = &world().RunState<Counters>();
        phase_ = PathPhase(index);
        corner_ = Feet();
    }

    void OnPhysicsStep() override {
        if (!player || !body_) return;
        const int64_t f = static_cast<int64_t>(world().time().stepCount) - 1;  // from 0
        const Vec3 feet = Feet();
        const Vec3 target = player->transform().position();

        // 1. Path, every 25 steps from this creature's phase.
        if ((f - phase_) % kPathInterval == 0) {
            ++counters_->pathQueries;
            engine::NavMesh::CalculatePath(feet, target, engine::NavMesh::AllAreas, path_);
            if (path_.corners.empty()) {
                corner_ = target;
            } else {
                corner_ = path_.corners.back();
                for (const Vec3& c : path_.corners)
                    if (Horizontal(c - feet) >= kCornerReach) {
                        corner_ = c;
                        break;
                    }
            }
        }

        // 2. Ground below the feet; the ray starts inside this creature's own
        // capsule, which a ray never reports.
        ++counters_->rays;
        engine::Physics::Raycast(feet + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), ground_, 1.0f, layerMask);

        // 3. Steering: horizontal speed toward the corner, falling kept.
        Vec3 to = corner_ - feet;
        to.y = 0;
        const float d = Horizontal(to);
        Vec3 v = body_->velocity();
        if (d < kArrived) {
            v.x = 0;
            v.z = 0;
        } else {
            forward_ = to / d;
            v.x = forward_.x * kSpeed;
            v.z = forward_.z * kSpeed;
        }
        body_->SetVelocity(v);
        body_->WakeUp();  // creatures never sleep, even while standing

        // 4. Reach in front once caught up, at most every 50 steps.
        if (Horizontal(target - feet) < kCatchDistance && f - lastOverlap_ >= kOverlapRest) {
            lastOverlap_ = f;
            ++counters_->overlaps;
            const int n = engine::Physics::OverlapSphere(
                feet + forward_ * 0.5f + Vec3(0, 1, 0), 0.5f, std::span<engine::Collider*>(hits_), layerMask);
            touched_ = 0;
            for (int k = 0; k < n; ++k)
                if (hits_[k] != collider_.get()) ++touched_;
        }
    }

    /// Colliders the last overlap found, this creature left out.
    int touched() const { return touched_; }
    const Vec3& corner() const { return corner_; }
    Vec3 Feet() const { return transform().position() - Vec3(0, kHalfHeight, 0); }

private:
    static float Horizontal(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

    engine::Ref<engine::RigidBody> body_;
    engine::Ref<engine::Collider> collider_;
    Counters* counters_ = nullptr;  // the world's run state: lives as long as the world
    int phase_ = 0;
    int64_t lastOverlap_ = std::numeric_limits<int32_t>::min();
    Vec3 corner_{0};
    Vec3 forward_{0, 0, 1};
    engine::NavMeshPath path_;
    engine::RaycastHit ground_;
    std::array<engine::Collider*, kMaxOverlapHits> hits_{};
    int touched_ = 0;
};

/// What a workload built on this one adds to the chase (see HuntAnimWorkload.h).
struct Additions {
    uint32_t layerMask = engine::layers::kDefaultRaycast;  ///< for the ground ray and the reach
    std::function<void(engine::World&, HuntPlayer&)> afterPlayer;  ///< before any creature
    std::function<void(engine::SceneObject&, int)> onCreature;
    std::function<void(engine::World&)> afterCreatures;
};

/// The level, its navigation mesh and the chase, built in one world.
class Workload {
public:
    explicit Workload(int creatures, const Additions& add = {}) : world_(Options()) {
        world_.Building([&] {
            BuildLevel();
            player_ = &world_.CreateObject("Player").AddComponent<HuntPlayer>();
            if (add.afterPlayer) add.afterPlayer(world_, *player_);
            for (int i = 0; i < creatures; ++i) {
                HuntCreature& c = AddCreature(i, creatures);
                c.layerMask = add.layerMask;
                if (add.onCreature) add.onCreature(c.sceneObject(), i);
            }
            if (add.afterCreatures) add.afterCreatures(world_);
        });
        auto& nav = world_.System<engine::NavMeshSystem>();
        engine::NavMeshSettings s;
        s.cellSize = 0.2f;
        s.cellHeight = 0.2f;
        s.agentHeight = 1.8f;
        s.agentRadius = 0.4f;
        s.agentClimb = 0.4f;
        s.agentSlope = 45.0f;
        nav.SetSettings(s);
        built_ = nav.Build();
    }

    engine::World& world() { return world_; }
    bool built() const { return built_; }
    const Counters& counters() { return world_.RunState<Counters>(); }
    void ResetCounters() { world_.RunState<Counters>() = Counters{}; }
    Vec3 playerPosition() const { return player_->transform().position(); }
    const std::vector<HuntCreature*>& creatures() const { return creatures_; }

    /// Mean horizontal distance from the creatures' feet to the point.
    double MeanDistance() const {
        if (creatures_.empty()) return 0;
        const Vec3 p = playerPosition();
        double sum = 0;
        for (const HuntCreature* c : creatures_) {
            Vec3 d = c->Feet() - p;
            sum += std::sqrt(d.x * d.x + d.z * d.z);
        }
        return sum / static_cast<double>(creatures_.size());
    }

    void Frames(int n) { world_.StepFrames(n, kStep); }

    /// Steps `frames` frames and returns the mean wall milliseconds of one.
    double TimedFrames(int frames) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) world_.StepFrame(kStep);
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(end - start).count() / frames;
    }

private:
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.headless = true;
        o.seed = 1;
        o.fixedDelta = kStep;
        return o;
    }

    static engine::PhysicsMaterial Surface(float friction) {
        engine::PhysicsMaterial m;
        m.dynamicFriction = friction;
        m.staticFriction = friction;
        m.bounciness = 0;
        return m;
    }

    void AddBox(const char* name, const Vec3& center, const Vec3& size) {
        engine::SceneObject& o = world_.CreateObject(name);
        o.transform().SetPosition(center);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetMaterial(Surface(1));
        o.AddComponent<engine::NavMeshWalkable>();
    }

    void BuildLevel() {
        AddBox("Floor", {0, -0.5f, 0}, {100, 1, 100});
        for (int i = 0; i < kBoxCount; ++i) AddBox("Box", BoxCenter(i), {2, 2, 2});
    }

    HuntCreature& AddCreature(int i, int n) {
        engine::SceneObject& o = world_.CreateObject("Creature");
        o.transform().SetPosition(SpawnPoint(i, n));
        auto& body = o.AddComponent<engine::RigidBody>();
        body.SetMass(70);
        body.SetDrag(0.1f);
        body.SetFreezeRotation(true);
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(kCapsuleRadius);
        capsule.SetHeight(kCapsuleHeight);
        capsule.SetMaterial(Surface(0));
        auto& creature = o.AddComponent<HuntCreature>();
        creature.index = i;
        creature.player = player_;
        creatures_.push_back(&creature);
        return creature;
    }

    engine::World world_;
    HuntPlayer* player_ = nullptr;
    std::vector<HuntCreature*> creatures_;
    bool built_ = false;
};

}  // namespace hunt
