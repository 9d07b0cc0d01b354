/*
 * Tracks the enabled particle systems of a world and recycles their particle buffers. Each listed
 * system stores its own index in fxSlot, so leaving needs no search. Leaving writes a null, and
 * the next call to systems() closes the gaps.
 */
#include "engine/fx/FxSystem.h"

#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

namespace {
// Enough for the effects of a busy fight; more, or bigger, would only hold
// memory.
constexpr size_t kMaxSpare = 64;
constexpr size_t kMaxSpareParticles = 512;
}  // namespace

FxSystem::FxSystem(World& world) : WorldSystem(world) {}
FxSystem::~FxSystem() = default;

FxSystem& FxSystem::Get() { return World::Current().System<FxSystem>(); }

void FxSystem::Add(ParticleSystem& ps) {
    if (ps.state_.fxSlot >= 0) return;
    ps.state_.fxSlot = static_cast<int>(systems_.size());
    systems_.push_back(&ps);
}

// Nulls the entry instead of erasing it, because erasing would shift the later systems and make
// their stored slots wrong.
void FxSystem::Remove(ParticleSystem& ps) {
    if (ps.state_.fxSlot < 0) return;
    systems_[ps.state_.fxSlot] = nullptr;
    ps.state_.fxSlot = -1;
    ++holes_;
}

// With [A, null, C], C moves to index 1 and its slot is rewritten to match.
void FxSystem::Compact() {
    if (holes_ == 0) return;
    size_t out = 0;
    for (ParticleSystem* ps : systems_) {
        if (!ps) continue;
        ps->state_.fxSlot = static_cast<int>(out);
        systems_[out++] = ps;
    }
    systems_.resize(out);
    holes_ = 0;
}

const std::vector<ParticleSystem*>& FxSystem::systems() {
    Compact();
    return systems_;
}

// Kept buffers hold at most kMaxSpareParticles, so a request for 1000 falls through to reserve.
void FxSystem::TakeStorage(std::vector<Particle>& storage, size_t count) {
    if (storage.capacity() >= count) return;
    for (size_t i = spare_.size(); i-- > 0;) {
        if (spare_[i].capacity() < count) continue;
        storage.swap(spare_[i]);
        storage.clear();
        // What storage held before (if anything) is dropped with the entry.
        spare_[i] = std::move(spare_.back());
        spare_.pop_back();
        return;
    }
    storage.reserve(count);
}

void FxSystem::KeepStorage(std::vector<Particle>&& storage) {
    if (storage.capacity() == 0 || storage.capacity() > kMaxSpareParticles || spare_.size() >= kMaxSpare) return;
    storage.clear();
    spare_.push_back(std::move(storage));
}

REGISTER_WORLD_SYSTEM(FxSystem, 700);

}  // namespace engine
