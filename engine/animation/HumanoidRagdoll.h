#pragma once
// HumanoidRagdoll: gives our humanoid rig (HumanoidBuilder) the physical
// limbs a ragdoll needs, sized from the rig, so a character's ragdoll is
// written as data. Eleven limbs by default: hips (box), chest (box), head
// (sphere), upper and lower arms and legs (capsules). Each gets a rigid
// body with its share of `mass`, a collider, the layer `layer` and (all but
// the hips, which carry the rest) a character joint to the nearest limb
// above it, at the bone's origin, with limits a human body allows.
//
// Scene data (list it after ProceduralHumanoid; it builds the rig first
// when it is not built yet):
//   {"type": "HumanoidRagdoll", "mass": 70, "layer": 4, "isKinematic": true,
//    "thickness": 1, "projection": true,
//    "limbs": [{"bone": "Head", "shape": "Box", "mass": 0.1, "thickness": 1.2,
//               "lowTwistLimit": -40, "highTwistLimit": 40,
//               "swing1Limit": 30, "swing2Limit": 30},
//              {"bone": "LeftLowerArm", "shape": "None"}]}
// A `limbs` entry changes the named limb's default ("mass" is its share of
// the whole, "shape" "None" leaves the limb out); keys it does not give keep
// the default. A bone the template already gives a collider, body or joint
// keeps what it has: the ragdoll adds only what is missing.

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/HumanBone.h"
#include "engine/core/Behaviour.h"
#include "engine/data/FieldCodec.h"

namespace engine {

template <class T>
class Fields;

enum class RagdollShape { None, Box, Sphere, Capsule };

template <>
struct EnumNames<RagdollShape> {
    static constexpr std::pair<RagdollShape, const char*> values[] = {
        {RagdollShape::None, "None"},
        {RagdollShape::Box, "Box"},
        {RagdollShape::Sphere, "Sphere"},
        {RagdollShape::Capsule, "Capsule"},
    };
};

/// One limb's settings; an unset value keeps the limb's default.
struct RagdollLimb {
    HumanBone bone = HumanBone::LastBone;
    std::optional<RagdollShape> shape;
    std::optional<float> mass;       ///< share of the whole body's mass, 0..1
    std::optional<float> thickness;  ///< scales the cross-section
    std::optional<float> lowTwistLimit, highTwistLimit, swing1Limit, swing2Limit;  ///< degrees
};

/// {"bone": "Head", ...}: see HumanoidRagdoll.h.
template <>
struct FieldCodec<RagdollLimb> {
    static void Read(const nlohmann::json& j, RagdollLimb& v, LoadContext& ctx);
};

class HumanoidRagdoll final : public Behaviour {
public:
    float mass = 70.0f;        ///< kilograms, the whole body
    int layer = 4;             ///< the limbs' layer
    bool isKinematic = false;  ///< limbs start kinematic (animated) instead of loose
    float thickness = 1.0f;    ///< scales every limb's cross-section
    bool projection = true;    ///< joints are put back when pulled apart
    std::vector<RagdollLimb> limbs;

    static void Describe(Fields<HumanoidRagdoll>& f);
    void OnLoad() override;

    /// Adds what is missing now (OnLoad does it once).
    void Build();
    bool built() const { return built_; }
    /// The limbs' final settings: the defaults with `limbs` applied.
    std::vector<RagdollLimb> ResolvedLimbs() const;

private:
    bool built_ = false;
};

}  // namespace engine
