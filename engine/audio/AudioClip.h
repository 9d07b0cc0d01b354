#pragma once
// AudioClip: a sound as PCM samples, shared and never changed once made.
//
// Scene data names a clip by
//   "sounds/Door.wav"    a WAV file under content/ (8, 16, 24 or 32 bit
//                        integer or 32 bit float PCM, mono or stereo), or
//   "builtin/shot", "builtin/groan", "builtin/hit", "builtin/death",
//   "builtin/click"      sounds the runtime generates itself.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/FieldCodec.h"

namespace engine {

class AudioClip {
public:
    std::string name;
    int frequency = 44100;  ///< frames a second
    int channels = 1;       ///< 1 or 2
    std::vector<float> data;  ///< interleaved samples in -1..1

    /// Frames (samples per channel).
    int samples() const { return channels > 0 ? static_cast<int>(data.size() / channels) : 0; }
    /// Seconds at pitch 1.
    float length() const {
        return frequency > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency) : 0.0f;
    }

    /// A clip from samples; null when channels is not 1 or 2, the frequency is
    /// not positive or data does not hold whole frames.
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> data);
    /// Decodes a WAV file's bytes; null with the reason in `error` when it is
    /// not a WAV this reader knows.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string name,
                                              std::string* error = nullptr);
    /// One of the generated sounds: "shot", "groan", "hit", "death", "click";
    /// null for another name. The same name always gives the same samples.
    static std::shared_ptr<AudioClip> Generate(std::string_view kind);
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

/// A clip field: a clip name (see above) or null for none.
template <>
struct FieldCodec<AudioClipRef> {
    static void Read(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx);
};

}  // namespace engine
