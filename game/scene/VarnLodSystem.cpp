/*
 * Switches scene parts on and off by their distance to the main camera. Each instance starts its
 * own repeating check and enters itself in a list held in the world's run state; it leaves that
 * list when destroyed. ForceActivateAll walks the list to switch the registered parts on, but the
 * next check of each part decides again by distance.
 */
#include "game/scene/VarnLodSystem.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace game {

namespace {
struct LodRegistry {
    std::vector<engine::Ref<VarnLodSystem>> items;
};
}  // namespace

std::vector<engine::Ref<VarnLodSystem>>& VarnLodSystem::allLods() {
    return engine::World::Current().RunState<LodRegistry>().items;
}

void VarnLodSystem::Describe(engine::Fields<VarnLodSystem>& f) {
    f.Field("_distance", &VarnLodSystem::_distance);
    f.Field("_pivot", &VarnLodSystem::_pivot);
    f.Field("_checkRigidbody", &VarnLodSystem::_checkRigidbody);
}

void VarnLodSystem::OnStart() {
    CallRepeating(&VarnLodSystem::Work, kFirstCheck + engine::Random::Value(), kCheckInterval);
    world().RunState<LodRegistry>().items.push_back(this);
}

void VarnLodSystem::OnDestroy() {
    auto& items = world().RunState<LodRegistry>().items;
    // Entries of parts destroyed elsewhere test false; drop them too.
    std::erase_if(items, [this](const engine::Ref<VarnLodSystem>& r) { return !r || r == this; });
}

void VarnLodSystem::ForceActivateAll() {
    auto& items = allLods();
    // Activation runs OnEnable hooks, which may start or destroy parts: walk
    // by index over a list that may grow.
    for (size_t i = 0; i < items.size(); ++i) {
        // A copy, not a reference into the list: an activation that registers a new part can
        // reallocate the vector while ForceActivate is still running.
        engine::Ref<VarnLodSystem> lod = items[i];
        if (lod) lod->ForceActivate();
    }
}

void VarnLodSystem::ForceActivate() {
    sceneObject().SetActive(true);
}

void VarnLodSystem::Work() {
    engine::Camera* camera = sceneObject().scene().MainCamera();
    // With no main camera there is no distance to measure, so the part stays shown.
    if (!camera) {
        sceneObject().SetActive(true);
        return;
    }
    engine::Vec3 point = _pivot ? _pivot->position() : transform().position();
    float distance = glm::distance(camera->transform().position(), point);
    // The limit itself counts as near: at the default 50, a part exactly 50 away stays on.
    sceneObject().SetActive(distance <= _distance);
}

REGISTER_COMPONENT(VarnLodSystem);

}  // namespace game
