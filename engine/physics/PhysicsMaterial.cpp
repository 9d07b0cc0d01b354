/*
 * Works out the one friction or bounce value two touching materials share, reads a material from
 * scene JSON, and reaches a collision's object and transform through its collider. Combine depends
 * on the numeric order of PhysicsMaterialCombine.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>

#include "engine/physics/Collision.h"
#include "engine/physics/Collider.h"
#include "engine/core/SceneObject.h"

namespace engine {

float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb) {
    // The larger enumerator wins, so renumbering the modes changes the result. Minimum (1) against
    // Multiply (2) multiplies: 0.5 and 0.4 give 0.2.
    switch (std::max(ma, mb)) {
        case PhysicsMaterialCombine::Minimum: return std::min(a, b);
        case PhysicsMaterialCombine::Multiply: return a * b;
        case PhysicsMaterialCombine::Maximum: return std::max(a, b);
        case PhysicsMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

void FieldCodec<PhysicsMaterial>::Read(const nlohmann::json& j, PhysicsMaterial& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a material {\"dynamicFriction\": .., ...}, got " + detail::KindOf(j));
    std::string field = ctx.field;
    for (auto& [key, value] : j.items()) {
        // The key is appended to the path so that a failure names the exact value, and the
        // caller's path is put back after the loop. Members whose keys are absent keep what v
        // already held.
        ctx.field = field + "." + key;
        float* number = nullptr;
        if (key == "dynamicFriction")
            number = &v.dynamicFriction;
        else if (key == "staticFriction")
            number = &v.staticFriction;
        else if (key == "bounciness")
            number = &v.bounciness;
        if (number) {
            FieldCodec<float>::Read(value, *number, ctx);
            if (*number < 0) ctx.Fail("must not be negative");
        } else if (key == "frictionCombine") {
            FieldCodec<PhysicsMaterialCombine>::Read(value, v.frictionCombine, ctx);
        } else if (key == "bounceCombine") {
            FieldCodec<PhysicsMaterialCombine>::Read(value, v.bounceCombine, ctx);
        } else {
            ctx.Fail("unknown material key");
        }
    }
    ctx.field = field;
}

SceneObject* Collision::sceneObject() const { return collider ? &collider->sceneObject() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace engine
