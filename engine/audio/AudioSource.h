#pragma once
// AudioSource: plays clips from a scene object. Play() starts its clip from
// the beginning (restarting it if it plays); PlayOneShot() layers another
// clip over whatever plays, without touching the main clip; Stop() ends
// both. isPlaying() is true while the main clip or any one-shot still
// sounds. Disabling the source (or its object) stops it; with playOnAwake it
// starts when enabled.
//
// Playback advances with real (unscaled) time, whether or not a sound device
// exists, so a clip ends after its length over its pitch headless too.
// With spatialBlend above 0 the sound is attenuated and panned from the main
// camera.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class Fields;

class AudioSource : public Behaviour {
public:
    AudioClipRef clip;
    float volume = 1;        ///< 0..1
    float pitch = 1;         ///< playback speed, 0..3
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0;  ///< 0: plain stereo, 1: fully placed in the scene
    float minDistance = 1;   ///< metres within which a placed sound is at full volume
    float maxDistance = 500; ///< metres beyond which it grows no quieter

    AudioSource() = default;
    /// A copy takes the settings, not the playback.
    AudioSource(const AudioSource& o);

    static void Describe(Fields<AudioSource>& f);

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `oneShot` once over the rest, at volume x volumeScale.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const;
    void SetTime(float seconds);

    // ---- the mixer's side
    struct Voice {
        AudioClipRef clip;
        double position = 0;  ///< frames into the clip
        float gain = 1;
        bool active = false;
    };
    /// Advances every voice by `frames` output frames at `outputRate`, adding
    /// the sound into `out` (interleaved stereo) when it is not null.
    /// `left` and `right` are this source's placement gains.
    void Render(float* out, int frames, int outputRate, float left, float right);

private:
    void Register();
    bool RenderVoice(Voice& v, bool looping, float* out, int frames, int outputRate, float left,
                     float right);

    Voice main_;
    bool paused_ = false;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
