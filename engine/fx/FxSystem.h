#pragma once
// FxSystem: the enabled particle systems of a world, for the renderer.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class ParticleSystem;

class FxSystem : public WorldSystem {
public:
    explicit FxSystem(World& world) : WorldSystem(world) {}
    static FxSystem& Get();

    /// Enabled particle systems on active objects, in the order they were
    /// enabled. Rebuilt on each call into a reused list.
    const std::vector<ParticleSystem*>& systems();

    void Add(ParticleSystem& ps);
    void Remove(ParticleSystem& ps);

private:
    std::vector<Ref<ParticleSystem>> registered_;
    std::vector<ParticleSystem*> live_;
};

}  // namespace engine
