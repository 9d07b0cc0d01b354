#pragma once
// PhysicsMaterial: how a collider's surface rubs and bounces. A plain value
// that each collider keeps its own copy of.

#include <utility>

#include "engine/data/FieldCodec.h"

namespace engine {

/// How the values of two touching materials are combined. When the two sides
/// ask for different modes the stronger one wins: Maximum, then Multiply,
/// then Minimum, then Average.
enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

template <>
struct EnumNames<PhysicsMaterialCombine> {
    static constexpr std::pair<PhysicsMaterialCombine, const char*> values[] = {
        {PhysicsMaterialCombine::Average, "Average"},
        {PhysicsMaterialCombine::Minimum, "Minimum"},
        {PhysicsMaterialCombine::Multiply, "Multiply"},
        {PhysicsMaterialCombine::Maximum, "Maximum"},
    };
};

struct PhysicsMaterial {
    /// Friction while sliding, 0 (ice) and up.
    float dynamicFriction = 0.6f;
    /// Friction of a contact that is at rest, 0 and up.
    float staticFriction = 0.6f;
    /// 0: no bounce, 1: keeps all its speed.
    float bounciness = 0.0f;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    bool operator==(const PhysicsMaterial&) const = default;

    /// The value two touching surfaces use.
    static float Combine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb);
};

/// Scene data: {"dynamicFriction": 0, "staticFriction": 0, "bounciness": 0,
/// "frictionCombine": "Average", "bounceCombine": "Average"}; keys may be left out.
template <>
struct FieldCodec<PhysicsMaterial> {
    static void Read(const nlohmann::json& j, PhysicsMaterial& v, LoadContext& ctx);
};

}  // namespace engine
