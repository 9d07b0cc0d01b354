#pragma once
// The "hunt-anim" workload: the hunt (HuntWorkload.h) with what makes a real
// creature expensive added. Its numbers are fixed so that the same run on
// another engine gives a comparable figure; change none of them.
//
//   - Each creature carries a 15-bone skeleton (scene objects below its
//     body) and 11 hit zones on layer 4: kinematic bodies with a box, sphere
//     or capsule on the bone objects themselves, so writing a bone's pose
//     places its zone. Zones touch neither the creatures' capsules, each
//     other, nor the level (layer 4 ignores layers 0 and 4); they are there
//     to be shot.
//   - One walk clip (an AnimationClip read from data, keys every quarter
//     second, linear) is sampled for every creature every physics step at
//     (f * 0.02 + i * 0.037) mod 1 after the creatures' own steps, and the
//     bones' world poses are computed.
//   - At the start of every step, after the point moves and before any
//     creature, the point shoots 4 rays at the chest bones of creatures
//     (4f + k) mod N, against layer 4 only.
//   - The ground ray and the reach leave layer 4 out.
//
// Per physics step: HuntPlayer, HuntShooter, every HuntCreature, HuntPoser
// (the behaviours' attach order), then the simulation.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "benchmarks/HuntWorkload.h"
#include "engine/animation/AnimationClip.h"
#include "engine/physics/SphereCollider.h"

namespace hunt_anim {

using engine::Vec3;

inline constexpr int kBones = 15;
inline constexpr int kZoneLayer = 4;
inline constexpr int kShotsPerStep = 4;
inline constexpr float kShotRange = 100;

struct BoneDef {
    const char* name;
    int parent;  ///< index, -1: the creature's centre
    Vec3 offset;
    float amplitude;  ///< degrees about local x
    enum Phase { Plain, Opposite, Folded } phase;
};

// Parents come first.
inline const std::array<BoneDef, kBones>& Bones() {
    static const std::array<BoneDef, kBones> b = {{
        {"hips", -1, {0, 0, 0}, 0, BoneDef::Plain},
        {"spine", 0, {0, 0.12f, 0}, 5, BoneDef::Plain},
        {"chest", 1, {0, 0.15f, 0}, 5, BoneDef::Plain},
        {"neck", 2, {0, 0.22f, 0}, 5, BoneDef::Plain},
        {"head", 3, {0, 0.1f, 0}, 5, BoneDef::Plain},
        {"upperArmL", 2, {-0.2f, 0.18f, 0}, 30, BoneDef::Plain},
        {"upperArmR", 2, {0.2f, 0.18f, 0}, 30, BoneDef::Opposite},
        {"forearmL", 5, {0, -0.28f, 0}, 40, BoneDef::Folded},
        {"forearmR", 6, {0, -0.28f, 0}, 40, BoneDef::Folded},
        {"thighL", 0, {-0.1f, -0.05f, 0}, 30, BoneDef::Plain},
        {"thighR", 0, {0.1f, -0.05f, 0}, 30, BoneDef::Opposite},
        {"shinL", 9, {0, -0.42f, 0}, 40, BoneDef::Folded},
        {"shinR", 10, {0, -0.42f, 0}, 40, BoneDef::Folded},
        {"footL", 11, {0, -0.4f, 0}, 0, BoneDef::Plain},
        {"footR", 12, {0, -0.4f, 0}, 0, BoneDef::Plain},
    }};
    return b;
}
inline constexpr int kChest = 2;

/// The walk clip: rotation keys about x at 0, 0.25, 0.5, 0.75 and 1 s.
inline std::shared_ptr<engine::AnimationClip> WalkClip() {
    nlohmann::json curves = nlohmann::json::array();
    const float s[5] = {0, 1, 0, -1, 0};
    for (int b = 0; b < kBones; ++b) {
        const BoneDef& bone = Bones()[b];
        std::string path = bone.name;
        for (int p = bone.parent; p >= 0; p = Bones()[p].parent) path = std::string(Bones()[p].name) + "/" + path;
        nlohmann::json keys = nlohmann::json::array();
        for (int k = 0; k < 5; ++k) {
            float v = s[k];
            if (bone.phase == BoneDef::Opposite) v = -v;
            if (bone.phase == BoneDef::Folded) v = std::abs(v);
            keys.push_back({0.25f * k, bone.amplitude * v, 0, 0});
        }
        curves.push_back({{"path", path}, {"rotation", {{"keys", keys}, {"interpolation", "linear"}}}});
    }
    // 40 samples a second put a sample on every key, so the baked curve is the keyed one.
    nlohmann::json clip = {{"name", "Walk"}, {"length", 1.0}, {"loop", true}, {"sampleRate", 40}, {"curves", curves}};
    return std::make_shared<engine::AnimationClip>(engine::AnimationClip::Read(clip, {}, "hunt-anim walk"));
}

struct ShotCounters {
    int64_t shots = 0;
    int64_t hits = 0;
};

/// One creature's bones, in Bones() order, and its clip channels.
struct Rig {
    std::array<engine::Transform*, kBones> bones{};
};

/// Samples the clip onto every creature's bones after the creatures' steps.
class HuntPoser : public engine::Behaviour {
public:
    std::shared_ptr<engine::AnimationClip> clip;
    std::vector<Rig>* rigs = nullptr;
    std::array<int, kBones> channelOf{};

    void OnPhysicsStep() override {
        const int64_t f = static_cast<int64_t>(world().time().stepCount) - 1;
        const auto& channels = clip->channels();
        for (size_t i = 0; i < rigs->size(); ++i) {
            const float t = std::fmod(static_cast<float>(f) * hunt::kStep + static_cast<float>(i) * 0.037f, 1.0f);
            Rig& rig = (*rigs)[i];
            for (int b = 0; b < kBones; ++b)
                rig.bones[b]->SetLocalRotation(clip->SampleRotation(channels[channelOf[b]], t));
            for (int b = 0; b < kBones; ++b) (void)rig.bones[b]->position();  // world poses now
        }
    }
};

/// The point's four shots a step at the creatures' chests.
class HuntShooter : public engine::Behaviour {
public:
    std::vector<Rig>* rigs = nullptr;

    void OnPhysicsStep() override {
        if (rigs->empty()) return;
        auto& c = world().RunState<ShotCounters>();
        const int64_t f = static_cast<int64_t>(world().time().stepCount) - 1;
        const Vec3 from = transform().position() + Vec3(0, 1.5f, 0);
        const int64_t n = static_cast<int64_t>(rigs->size());
        for (int k = 0; k < kShotsPerStep; ++k) {
            const Vec3 chest = (*rigs)[static_cast<size_t>((4 * f + k) % n)].bones[kChest]->position();
            ++c.shots;
            if (engine::Physics::Raycast(from, chest - from, hit_, kShotRange, 1u << kZoneLayer)) ++c.hits;
        }
    }

private:
    engine::RaycastHit hit_;
};

/// The hunt with skeletons, zones and shots.
class Workload {
public:
    explicit Workload(int creatures) : rigs_(), hunt_(creatures, MakeAdditions()) {
        auto& physics = hunt_.world().System<engine::PhysicsWorld>();
        physics.IgnoreLayerCollision(kZoneLayer, 0);
        physics.IgnoreLayerCollision(kZoneLayer, kZoneLayer);
    }

    engine::World& world() { return hunt_.world(); }
    bool built() const { return hunt_.built(); }
    hunt::Workload& hunt() { return hunt_; }
    const std::vector<Rig>& rigs() const { return rigs_; }
    const hunt::Counters& counters() { return hunt_.counters(); }
    const ShotCounters& shots() { return hunt_.world().RunState<ShotCounters>(); }
    void ResetCounters() {
        hunt_.ResetCounters();
        hunt_.world().RunState<ShotCounters>() = ShotCounters{};
    }
    void Frames(int n) { hunt_.Frames(n); }
    double TimedFrames(int frames) { return hunt_.TimedFrames(frames); }

private:
    hunt::Additions MakeAdditions() {
        rigs_.reserve(1024);
        hunt::Additions a;
        a.layerMask = engine::layers::kDefaultRaycast & ~(1u << kZoneLayer);
        a.afterPlayer = [this](engine::World&, hunt::HuntPlayer& player) {
            player.sceneObject().AddComponent<HuntShooter>().rigs = &rigs_;
        };
        a.onCreature = [this](engine::SceneObject& creature, int) { rigs_.push_back(AddSkeleton(creature)); };
        a.afterCreatures = [this](engine::World& w) {
            auto& poser = w.CreateObject("Poser").AddComponent<HuntPoser>();
            poser.clip = WalkClip();
            poser.rigs = &rigs_;
            for (int b = 0; b < kBones; ++b)
                for (size_t c = 0; c < poser.clip->channels().size(); ++c)
                    if (poser.clip->channels()[c].path.ends_with(Bones()[b].name)) poser.channelOf[b] = static_cast<int>(c);
        };
        return a;
    }

    static Rig AddSkeleton(engine::SceneObject& creature) {
        Rig rig;
        engine::World& w = creature.world();
        for (int b = 0; b < kBones; ++b) {
            const BoneDef& def = Bones()[b];
            engine::SceneObject* parent = def.parent < 0 ? &creature : &rig.bones[def.parent]->sceneObject();
            engine::SceneObject& bone = w.CreateObject(def.name, parent);
            bone.transform().SetLocalPosition(def.offset);
            rig.bones[b] = &bone.transform();
            AddZone(bone, b);
        }
        return rig;
    }

    /// hips and chest boxes, the head's sphere, capsules down the limbs.
    static void AddZone(engine::SceneObject& bone, int b) {
        const std::string name = Bones()[b].name;
        const bool arm = name.starts_with("upperArm") || name.starts_with("forearm");
        const bool leg = name.starts_with("thigh") || name.starts_with("shin");
        if (name == "hips") {
            bone.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.3f, 0.2f, 0.2f));
        } else if (name == "chest") {
            bone.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.35f, 0.3f, 0.2f));
        } else if (name == "head") {
            bone.AddComponent<engine::SphereCollider>().SetRadius(0.12f);
        } else if (arm || leg) {
            auto& capsule = bone.AddComponent<engine::CapsuleCollider>();
            const float length = arm ? 0.3f : 0.42f;
            capsule.SetRadius(arm ? 0.06f : 0.08f);
            capsule.SetHeight(length);
            capsule.SetCenter(Vec3(0, -length * 0.5f, 0));
        } else {
            return;
        }
        bone.SetLayer(kZoneLayer);
        auto& body = bone.AddComponent<engine::RigidBody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
    }

    std::vector<Rig> rigs_;
    hunt::Workload hunt_;
};

}  // namespace hunt_anim
