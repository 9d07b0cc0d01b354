#include "engine/fx/FxSystem.h"

#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

FxSystem& FxSystem::Get() { return World::Current().System<FxSystem>(); }

void FxSystem::Add(ParticleSystem& ps) {
    for (const auto& r : registered_)
        if (r.get() == &ps) return;
    registered_.push_back(Ref<ParticleSystem>(ps));
}

void FxSystem::Remove(ParticleSystem& ps) {
    std::erase_if(registered_, [&](const Ref<ParticleSystem>& r) { return !r || r.get() == &ps; });
}

const std::vector<ParticleSystem*>& FxSystem::systems() {
    live_.clear();
    std::erase_if(registered_, [](const Ref<ParticleSystem>& r) { return !r; });
    for (const auto& r : registered_)
        if (r->isActiveAndEnabled()) live_.push_back(r.get());
    return live_;
}

REGISTER_WORLD_SYSTEM(FxSystem, 700);

}  // namespace engine
