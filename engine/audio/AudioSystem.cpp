/*
 * Owns the sound device, the clip cache and the list of sources to mix. Each frame EndFrame works
 * out how many output frames are due, from the device's queue or from elapsed time, and Mix has
 * every playing source render that many. The device pulls nothing through a callback, so mixing
 * runs where EndFrame is called.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/ContentPath.h"

namespace engine {

namespace {
constexpr double kLeadSeconds = 0.08;  // how far ahead of the device the mix runs
constexpr int kMaxMixFrames = AudioSystem::kOutputRate / 4;
}  // namespace

AudioSystem::AudioSystem(World& world) : WorldSystem(world) {
    // Room for a crowd groaning at once, so a sound starting mid-fight
    // does not grow the list.
    playing_.reserve(kPlayingRoom);
    if (!world.options().headless) OpenDevice();
}

AudioSystem::~AudioSystem() {
    // The two steps are undone separately, device first, because OpenDevice can start the audio
    // subsystem and then find no device.
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioSystem& AudioSystem::Get() { return World::Current().System<AudioSystem>(); }

void AudioSystem::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "warning: no sound: %s\n", SDL_GetError());
        return;
    }
    sdlAudio_ = true;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread: no audio callback thread
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert to the hardware's format itself, so the mix can rely
    // on kOutputRate, float and stereo.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "warning: no sound device: %s\n", SDL_GetError());
        return;
    }
    // SDL opens devices paused; this starts playback.
    SDL_PauseAudioDevice(device_, 0);
}

AudioClipRef AudioSystem::LoadClip(const std::string& name, std::string* error) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    AudioClipRef clip;
    if (name.rfind("builtin/", 0) == 0) {
        clip = AudioClip::Generate(std::string_view(name).substr(8));
        if (!clip && error)
            *error = "unknown sound \"" + name + "\" (the runtime makes builtin/shot, builtin/groan, "
                     "builtin/hit, builtin/death and builtin/click)";
    } else {
        try {
            clip = AudioClip::FromWav(ReadContentFile(world().options().contentRoot, name), name, error);
        } catch (const std::exception& e) {
            if (error) *error = e.what();
        }
    }
    // Only successes are stored, so a name that failed is tried again on the next call.
    if (clip) clips_[name] = clip;
    return clip;
}

void AudioSystem::SetMasterVolume(float v) { masterVolume_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSystem::AddPlaying(AudioSource& source) {
    // One entry per source, however many voices it has; a second would advance it twice per mix.
    for (const auto& r : playing_)
        if (r.get() == &source) return;
    playing_.push_back(Ref<AudioSource>(source));
}

size_t AudioSystem::playingCount() const {
    size_t n = 0;
    for (const auto& r : playing_)
        if (r && r->isPlaying()) ++n;
    return n;
}

void AudioSystem::Gains(const AudioSource& s, float& left, float& right) const {
    float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * masterVolume_;
    // This plain gain stands when the source isn't spatial or there is no main camera.
    left = right = gain;
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) return;
    Camera* listener = world().scene().MainCamera();
    if (!listener) return;
    const Transform& ear = listener->transform();
    Vec3 to = s.transform().position() - ear.position();
    float d = glm::length(to);
    float minD = std::max(s.minDistance, 1e-3f);
    // The floor on minD avoids dividing by zero, and maxD can't fall below it. With distances 1
    // and 500, a source 4 away gets 0.25, and anything past 500 stays at 0.002.
    float maxD = std::max(s.maxDistance, minD);
    // Inverse-distance roll-off between the two distances.
    float attenuation = d <= minD ? 1.0f : minD / std::min(d, maxD);
    // Runs from -1 at full left to 1 at full right, and is 0 when the source sits on the listener,
    // where there is no direction. A pan of 0.5 halves the left side and leaves the right at full.
    float pan = d > 1e-4f ? glm::dot(to / d, ear.right()) : 0.0f;
    float placed = gain * attenuation;
    float l = placed * std::min(1.0f, 1.0f - pan);
    float r = placed * std::min(1.0f, 1.0f + pan);
    left = gain * (1 - blend) + l * blend;
    right = gain * (1 - blend) + r * blend;
}

void AudioSystem::Mix(float* out, int frames) {
    if (frames <= 0) return;
    if (out) std::fill(out, out + 2 * frames, 0.0f);
    // Has to come before the loop, which dereferences every entry. Paused sources without
    // one-shots go too, and UnPause adds them back.
    std::erase_if(playing_, [](const Ref<AudioSource>& r) { return !r || !r->isPlaying(); });
    for (const auto& r : playing_) {
        float left, right;
        Gains(*r, left, right);
        r->Render(out, frames, kOutputRate, left, right);
    }
    // Clamped only after all sources are summed, since several together can exceed full scale.
    if (out)
        for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::EndFrame() {
    int frames = 0;
    if (device_) {
        // Keep the device's queue about kLeadSeconds long.
        int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)));
        // The target is 3528 frames, so with 3000 still queued 528 are mixed.
        frames = std::clamp(static_cast<int>(kOutputRate * kLeadSeconds) - queued, 0, kMaxMixFrames);
        if (frames == 0) return;
        // Grows once to the largest mix, so later frames don't allocate.
        if (buffer_.size() < static_cast<size_t>(2 * frames)) buffer_.resize(2 * kMaxMixFrames);
        Mix(buffer_.data(), frames);
        SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * 2 * sizeof(float)));
        return;
    }
    // No device: only the clock moves on, by this frame's real time.
    pendingFrames_ += static_cast<double>(world().time().unscaledDelta) * kOutputRate;
    frames = static_cast<int>(pendingFrames_);
    // The fraction carries over: 1 ms is 44.1 frames, so 44 are played and 0.1 waits. Whole frames
    // are taken off even when nothing plays, so a sound started later doesn't skip ahead.
    pendingFrames_ -= frames;
    if (frames > 0 && !playing_.empty()) Mix(nullptr, frames);
}

REGISTER_WORLD_SYSTEM(AudioSystem, 800);

}  // namespace engine
