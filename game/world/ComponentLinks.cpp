/*
 * Treats a component as a collider when it is a Behaviour whose registered type name ends in
 * "Collider", and the other collider helpers rest on that one test. Switching and querying act on
 * the first match in component order, so a second collider on the same object is left alone.
 */
#include "game/world/ComponentLinks.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace game::links {

namespace {

bool IsCollider(const engine::Component& c) {
    static constexpr std::string_view kSuffix = "Collider";
    if (!dynamic_cast<const engine::Behaviour*>(&c)) return false;
    const engine::ComponentType* type = engine::Registry::Get().TypeOf(c);
    // The length is tested first because the subtraction would wrap for a shorter name.
    // "MeshCollider" has 12 characters, so the 8 from index 4 on are compared.
    return type && type->name.size() >= kSuffix.size() &&
           std::string_view(type->name).substr(type->name.size() - kSuffix.size()) == kSuffix;
}

}  // namespace

engine::Component* FindCollider(const engine::SceneObject& object) {
    for (auto& c : object.components())
        if (IsCollider(*c)) return c.get();
    return nullptr;
}

void SetColliderEnabled(engine::SceneObject& object, bool enabled) {
    if (auto* collider = dynamic_cast<engine::Behaviour*>(FindCollider(object))) collider->SetEnabled(enabled);
}

bool ColliderEnabled(const engine::SceneObject& object) {
    auto* collider = dynamic_cast<const engine::Behaviour*>(FindCollider(object));
    return collider && collider->enabled();
}

engine::SceneObject* ColliderObject(engine::Collider& collider) {
    // Colliders are components of the scene; find the one that reported.
    const void* address = static_cast<const void*>(&collider);
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    engine::SceneObject* owner = nullptr;
    world->scene().ForEachObject([&](engine::SceneObject& o) {
        // The return inside the loop leaves only this callback, so later objects must skip the
        // search once an owner is found.
        if (owner) return;
        for (auto& c : o.components())
            if (IsCollider(*c) && dynamic_cast<const void*>(c.get()) == address) {
                // The cast to void gives the start of the complete object, so a match relies on
                // the Collider base sitting at that address.
                owner = &o;
                return;
            }
    });
    return owner;
}

void DestroyComponentNamed(engine::SceneObject& object, std::string_view typeName) {
    const engine::ComponentType* type = engine::Registry::Get().Find(typeName);
    if (!type) return;
    for (auto& c : object.components())
        if (type->isInstance(*c)) {
            object.world().Destroy(*c);
            return;
        }
}

}  // namespace game::links
