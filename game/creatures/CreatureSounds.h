#pragma once
// A creature's groans and death cries are picked at random from a list the
// template gives; a missing source or an empty list stays silent.

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"

namespace game {

inline void PlayRandomClip(engine::AudioSource* source, const std::vector<engine::AudioClipRef>& clips) {
    if (!source || clips.empty()) return;
    const int i = engine::Random::Range(0, static_cast<int>(clips.size()));
    source->clip = clips[std::min(static_cast<size_t>(i), clips.size() - 1)];
    source->Play();
}

}  // namespace game
