#include "game/ui/EntryFromTemplate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

engine::SceneObject& EntryFromTemplate(engine::Transform& base, const engine::Vec3& localPosition,
                                       const std::string& label, const engine::SpriteRef& icon) {
    engine::SceneObject& copy = engine::World::Current().Instantiate(base.sceneObject(), base.parent());
    copy.SetActive(true);
    if (auto* text = copy.GetComponentInChildren<engine::Text>(true)) text->text = label;
    if (icon)
        if (auto* image = copy.GetComponent<engine::Image>()) image->sprite = icon;
    copy.transform().SetLocalPosition(localPosition);
    copy.transform().SetLocalScale({1, 1, 1});
    return copy;
}

void DestroyEntries(std::vector<engine::Ref<engine::Transform>>& entries) {
    for (auto& entry : entries)
        if (entry) engine::World::Current().Destroy(entry->sceneObject());
    entries.clear();
}

std::string ItemLabel(const std::string& kindName, int count) {
    return kindName + " (" + std::to_string(count) + ")";
}

}  // namespace game
