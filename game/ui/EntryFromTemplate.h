#pragma once
// The inventory panel and the action panel both list entries made from one
// hidden template: a button whose own object shows an icon and whose
// children hold its label.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

/// An active copy of `base` under the template's parent, at `localPosition`
/// with unit scale, its first label reading `label` and, when `icon` is set,
/// its image showing it (otherwise the template's sprite stays).
engine::SceneObject& EntryFromTemplate(engine::Transform& base, const engine::Vec3& localPosition,
                                       const std::string& label, const engine::SpriteRef& icon);

/// Shows an entry made by EntryFromTemplate again, at `localPosition` with
/// `label` and, when set, `icon`.
engine::SceneObject& RefillEntry(engine::SceneObject& entry, const engine::Vec3& localPosition,
                                 const std::string& label, const engine::SpriteRef& icon);

/// Destroys the objects of the entries and forgets them.
void DestroyEntries(std::vector<engine::Ref<engine::Transform>>& entries);

/// "Gun_Ammo (30)": an item kind's declared name and a count.
std::string ItemLabel(const std::string& kindName, int count);

}  // namespace game
