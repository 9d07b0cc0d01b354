#pragma once
// FxSystem: the enabled particle systems of a world, for the renderer, and
// the particle storage of systems that went, for the ones that come next.

#include <cstddef>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace engine {

class ParticleSystem;
struct Particle;

class FxSystem : public WorldSystem {
public:
    // Both out of line: the kept storage's element type is only declared here.
    explicit FxSystem(World& world);
    ~FxSystem() override;
    static FxSystem& Get();

    /// Enabled particle systems on active objects, in the order they were
    /// enabled.
    const std::vector<ParticleSystem*>& systems();

    /// A system joins while it is enabled on an active object.
    void Add(ParticleSystem& ps);
    void Remove(ParticleSystem& ps);

    /// Gives `storage` room for `count` particles, with the room of a system
    /// that went if one had that much: blood made for each hit would
    /// otherwise take its particle storage from the heap every time.
    void TakeStorage(std::vector<Particle>& storage, size_t count);
    /// Keeps the room of a system that goes, for TakeStorage.
    void KeepStorage(std::vector<Particle>&& storage);

private:
    void Compact();
    std::vector<ParticleSystem*> systems_;  // null where one left since the last look
    size_t holes_ = 0;
    std::vector<std::vector<Particle>> spare_;
};

}  // namespace engine
