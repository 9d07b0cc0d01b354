/*
 * Creates, refills and removes list entries. A new entry is a copy of the template that goes
 * straight through RefillEntry, so new and reused entries are filled by the same code.
 */
#include "game/ui/EntryFromTemplate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

engine::SceneObject& EntryFromTemplate(engine::Transform& base, const engine::Vec3& localPosition,
                                       const std::string& label, const engine::SpriteRef& icon) {
    return RefillEntry(engine::World::Current().Instantiate(base.sceneObject(), base.parent()), localPosition,
                       label, icon);
}

engine::SceneObject& RefillEntry(engine::SceneObject& entry, const engine::Vec3& localPosition,
                                 const std::string& label, const engine::SpriteRef& icon) {
    // A copy of a hidden template starts hidden too, and a reused entry may have been switched
    // off.
    entry.SetActive(true);
    if (auto* text = entry.GetComponentInChildren<engine::Text>(true)) text->text = label;
    // Without an icon the sprite already on the entry stays.
    if (icon)
        if (auto* image = entry.GetComponent<engine::Image>()) image->sprite = icon;
    entry.transform().SetLocalPosition(localPosition);
    entry.transform().SetLocalScale({1, 1, 1});
    return entry;
}

void DestroyEntries(std::vector<engine::Ref<engine::Transform>>& entries) {
    // A reference may be empty, so it is tested before its object is destroyed.
    for (auto& entry : entries)
        if (entry) engine::World::Current().Destroy(entry->sceneObject());
    entries.clear();
}

std::string ItemLabel(const std::string& kindName, int count) {
    return kindName + " (" + std::to_string(count) + ")";
}

}  // namespace game
