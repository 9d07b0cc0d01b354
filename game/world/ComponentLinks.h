#pragma once
// How the world's objects reach components of engine areas that this area is
// built without (colliders, mesh parts). Everything here goes through the
// component registry or the scene, so no physics or animation type is named.

#include <string_view>

namespace engine {
class Collider;
class Component;
class SceneObject;
}  // namespace engine

namespace game::links {

/// The first collider on `object` itself (a behaviour whose registered type
/// is named "...Collider"), or null.
engine::Component* FindCollider(const engine::SceneObject& object);
/// Switches the collider on `object`; without one nothing happens.
void SetColliderEnabled(engine::SceneObject& object, bool enabled);
/// Whether `object` has a collider that is switched on.
bool ColliderEnabled(const engine::SceneObject& object);
/// The scene object a collider that reported a contact belongs to, or null.
engine::SceneObject* ColliderObject(engine::Collider& collider);
/// Destroys the first component of the registered type `typeName` on
/// `object`; nothing happens when there is none or the type is unknown.
void DestroyComponentNamed(engine::SceneObject& object, std::string_view typeName);

}  // namespace game::links
