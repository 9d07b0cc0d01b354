/*
 * Plays clips as voices: one main voice that can pause, seek and loop, plus a list of one-shots,
 * each holding its own position in clip frames. Starting a voice registers the source with the
 * AudioSystem, whose Mix calls Render to resample the voices into a shared stereo buffer. Mix
 * drops a source once isPlaying() is false, so whatever makes it sound again has to register it
 * again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace engine {

namespace {
constexpr size_t kMaxOneShots = 16;
}

AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip);
    f.Field("volume", &AudioSource::volume);
    f.Field("pitch", &AudioSource::pitch);
    f.Field("loop", &AudioSource::loop);
    f.Field("playOnAwake", &AudioSource::playOnAwake);
    f.Field("mute", &AudioSource::mute);
    f.Field("spatialBlend", &AudioSource::spatialBlend);
    f.Field("minDistance", &AudioSource::minDistance);
    f.Field("maxDistance", &AudioSource::maxDistance);
    f.Method("Play", &AudioSource::Play);
    f.Method("Stop", &AudioSource::Stop);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Register() { world().System<AudioSystem>().AddPlaying(*this); }

void AudioSource::Play() {
    // A disabled source, or one on an inactive object, stays silent.
    if (!isActiveAndEnabled()) return;
    paused_ = false;
    // The gain stays 1 because volume is read afresh at each mix, so changing it affects a clip
    // already playing. A null or empty clip leaves the voice inactive, which also keeps a zero
    // length out of the wrap in RenderVoice.
    main_ = Voice{clip, 0.0, 1.0f, clip && clip->samples() > 0};
    if (main_.active) Register();
}

void AudioSource::Stop() {
    main_.active = false;
    paused_ = false;
    oneShots_.clear();
}

// Holds only the main clip; one-shots play on. With no main clip active the flag stays false.
void AudioSource::Pause() { paused_ = main_.active; }

void AudioSource::UnPause() {
    paused_ = false;
    // Mix may have dropped the source while it was paused. Registering one still listed changes
    // nothing.
    if (main_.active && isActiveAndEnabled()) Register();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot || oneShot->samples() == 0 || !isActiveAndEnabled()) return;
    // Finished voices stay in the list, merely inactive, until this point. They go first so that
    // they don't count toward the limit and push out a one-shot that still sounds.
    std::erase_if(oneShots_, [](const Voice& v) { return !v.active; });
    // A burst of one-shots keeps the newest ones.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    if (oneShots_.capacity() < kMaxOneShots) oneShots_.reserve(kMaxOneShots);
    oneShots_.push_back(Voice{oneShot, 0.0, std::max(0.0f, volumeScale), true});
    Register();
}

bool AudioSource::isPlaying() const {
    if (main_.active && !paused_) return true;
    for (const Voice& v : oneShots_)
        if (v.active) return true;
    return false;
}

float AudioSource::time() const {
    if (!main_.clip || main_.clip->frequency <= 0) return 0.0f;
    return static_cast<float>(main_.position / main_.clip->frequency);
}

void AudioSource::SetTime(float seconds) {
    if (!main_.clip) return;
    // A time past the end is held at the clip's length, where the next render either ends the
    // voice or wraps it to the start.
    double frames = std::max(0.0, static_cast<double>(seconds) * main_.clip->frequency);
    main_.position = std::min(frames, static_cast<double>(main_.clip->samples()));
}

bool AudioSource::RenderVoice(Voice& v, bool looping, float* out, int frames, int outputRate,
                              float left, float right) {
    const AudioClip& c = *v.clip;
    const int length = c.samples();
    // Clip frames to move per output frame: a 22050 Hz clip at pitch 1 and 44100 Hz output steps
    // by 0.5. Pitch 0 holds the position, so the voice stays active.
    const double step = std::clamp(pitch, 0.0f, 3.0f) * static_cast<double>(c.frequency) / outputRate;
    const float gl = left * v.gain, gr = right * v.gain;
    for (int i = 0; i < frames; ++i) {
        // Tested before reading, so the index below is always inside the clip.
        if (v.position >= length) {
            if (!looping) {
                v.active = false;
                return false;
            }
            // The remainder keeps the overshoot, so loops don't drift: with length 100, position
            // 101.5 becomes 1.5.
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
        if (out) {
            int a = static_cast<int>(v.position);
            // The last frame blends into the first when looping, and into itself otherwise.
            int b = a + 1 < length ? a + 1 : (looping ? 0 : a);
            float t = static_cast<float>(v.position - a);
            if (c.channels == 1) {
                float s = c.data[a] + (c.data[b] - c.data[a]) * t;
                out[2 * i] += s * gl;
                out[2 * i + 1] += s * gr;
            } else {
                float sl = c.data[2 * a] + (c.data[2 * b] - c.data[2 * a]) * t;
                float sr = c.data[2 * a + 1] + (c.data[2 * b + 1] - c.data[2 * a + 1]) * t;
                out[2 * i] += sl * gl;
                out[2 * i + 1] += sr * gr;
            }
        }
        v.position += step;
    }
    return true;
}

void AudioSource::Render(float* out, int frames, int outputRate, float left, float right) {
    if (main_.active && !paused_ && main_.clip)
        RenderVoice(main_, loop, out, frames, outputRate, left, right);
    for (Voice& v : oneShots_)
        if (v.active) RenderVoice(v, false, out, frames, outputRate, left, right);
}

REGISTER_COMPONENT(AudioSource);

}  // namespace engine
