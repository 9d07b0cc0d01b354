/*
 * Goes through the components of every object in a scene and books each id under its first holder,
 * with one table for inventories and another for interactive objects. A second claim on a booked
 * id throws a ContentError that names both objects, so the first clash found ends the check.
 */
#include "game/world/UniqIDCheck.h"

#include <unordered_map>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/world/InteractiveObject.h"
#include "game/world/inventory/Inventar.h"

namespace game {

namespace {

/// The first holder of each id of one kind; a second one refuses the file.
class IdOwners {
public:
    IdOwners(const char* what, const std::string& fileName) : what_(what), fileName_(fileName) {}

    void Claim(int id, const engine::SceneObject& holder) {
        // try_emplace leaves an existing entry alone, so on a clash `it` still points at the
        // earlier holder.
        auto [it, fresh] = first_.try_emplace(id, &holder);
        if (fresh) return;
        throw engine::ContentError(fileName_ + ": " + it->second->path() + " and " + holder.path() +
                                   " share the " + what_ + " _uniqID " + std::to_string(id) +
                                   "; a save would give both the same contents");
    }

private:
    const char* what_;
    // Held by reference: the string passed in must outlive this object.
    const std::string& fileName_;
    std::unordered_map<int, const engine::SceneObject*> first_;
};

}  // namespace

void UniqIDCheck::CheckScene(const engine::Scene& scene, const std::string& fileName) {
    // Inactive objects count too: a save switches every part on first.
    IdOwners inventories("inventory", fileName);
    // A separate table, so an inventory and an interactive object may both carry id 1.
    IdOwners objects("interactive object", fileName);
    scene.ForEachObject([&](const engine::SceneObject& o) {
        for (const auto& c : o.components()) {
            if (const auto* inv = dynamic_cast<const Inventar*>(c.get()))
                inventories.Claim(inv->UniqID(), o);
            else if (const auto* io = dynamic_cast<const InteractiveObject*>(c.get()))
                objects.Claim(io->UniqID(), o);
        }
    });
}

REGISTER_WORLD_SYSTEM(UniqIDCheck, 950);

}  // namespace game
