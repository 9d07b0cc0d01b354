#pragma once
// AudioSystem: the world's sound output and its clip store.
//
// Sources that play are mixed at the end of every frame. When the world is
// not headless and SDL finds an audio device, the mix is queued to the
// device (44.1 kHz float stereo, about 80 ms ahead); otherwise nothing is
// heard, but playback still advances by the frame's real time, so
// isPlaying() and time() read the same either way. SDL_AUDIODRIVER=dummy gives
// tests a device that plays into nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class AudioSource;

class AudioSystem : public WorldSystem {
public:
    static constexpr int kOutputRate = 44100;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    static AudioSystem& Get();

    /// A clip by name (see AudioClip.h), loaded or generated once; null with
    /// the reason in `error` when it cannot be had.
    AudioClipRef LoadClip(const std::string& name, std::string* error = nullptr);

    /// 0..1, applied to everything.
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float v);
    /// Whether sound goes to a device.
    bool hasDevice() const { return device_ != 0; }

    /// Mixes `frames` output frames of every playing source into `out`
    /// (interleaved stereo, overwritten) and advances them; `out` may be null
    /// to only advance.
    void Mix(float* out, int frames);
    /// Number of sources playing now.
    size_t playingCount() const;

    void AddPlaying(AudioSource& source);
    void EndFrame() override;

private:
    void OpenDevice();
    void Gains(const AudioSource& s, float& left, float& right) const;

    std::unordered_map<std::string, AudioClipRef> clips_;
    static constexpr size_t kPlayingRoom = 64;
    std::vector<Ref<AudioSource>> playing_;
    std::vector<float> buffer_;
    double pendingFrames_ = 0;
    float masterVolume_ = 1;
    uint32_t device_ = 0;
    bool sdlAudio_ = false;
};

}  // namespace engine
