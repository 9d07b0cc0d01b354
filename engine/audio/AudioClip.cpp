/*
 * Makes audio clips from three sources: raw samples, the bytes of a WAV file, and small
 * synthesisers for the built-in sounds. FromWav and Generate both produce float samples and hand
 * them to Create, which checks the layout and builds the clip. FromWav walks the chunks first and
 * judges the format only afterwards, so the chunks may come in either order. The JSON reader at
 * the end asks the world's AudioSystem for a clip by name.
 */
#include "engine/audio/AudioClip.h"

#include <bit>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/audio/AudioSystem.h"

namespace engine {

namespace {

// Stores the reason only if the caller asked for one.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Builds the little-endian value byte by byte, so neither the host's byte order nor the alignment
// of p matters. The top byte is cast first because shifting it as an int could reach the sign bit.
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A small deterministic noise source, so generated sounds never depend on the
// world's random generator.
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and map to -1 up to just below 1. The step above
        // relies on unsigned wrap-around.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

constexpr float kTwoPi = 6.28318530718f;

// Mixes three layers that die away at different speeds: sharp noise, low-passed noise and a 90 Hz
// thump. Each sample draws noise twice, so adding or reordering draws changes the sound.
std::vector<float> Shot(int rate) {
    int n = static_cast<int>(rate * 0.35f);
    std::vector<float> s(n);
    Noise noise{12345};
    float low = 0;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        float crack = noise.Next() * std::exp(-t / 0.045f);
        // A one-pole low pass that moves 8% toward the new value each sample. The factor is per
        // sample, so another rate would change the tone.
        low += (noise.Next() - low) * 0.08f;
        float thump = std::sin(kTwoPi * 90.0f * t) * std::exp(-t / 0.09f);
        // tanh bends loud sums smoothly so they stay within -1..1.
        s[i] = std::tanh(1.6f * (0.7f * crack + 1.2f * low * std::exp(-t / 0.12f) + 0.6f * thump));
    }
    return s;
}

std::vector<float> Moan(int rate, float seconds, float fromHz, float toHz, uint32_t seed) {
    int n = static_cast<int>(rate * seconds);
    std::vector<float> s(n);
    Noise noise{seed};
    float phase = 0, filtered = 0;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        float u = t / seconds;
        float hz = fromHz + (toHz - fromHz) * u + 4.0f * std::sin(kTwoPi * 5.0f * t);
        // The pitch glides and wobbles, so the phase is accumulated from sample to sample;
        // computing it from t and the current pitch would not follow the glide correctly. It is
        // wrapped to 0..1 for the saw below.
        phase += hz / rate;
        phase -= std::floor(phase);
        float saw = 2.0f * phase - 1.0f + 0.15f * noise.Next();
        filtered += (saw - filtered) * 0.12f;  // a soft, throaty low pass
        // Rises over 0.15 seconds and fades to zero at the end. In a 1.2 second sound at t = 0.6,
        // u is 0.5 and the envelope is about 0.35.
        float envelope = std::min(1.0f, t / 0.15f) * std::pow(1.0f - u, 1.5f);
        s[i] = 0.8f * filtered * envelope;
    }
    return s;
}

std::vector<float> Hit(int rate) {
    int n = static_cast<int>(rate * 0.15f);
    std::vector<float> s(n);
    Noise noise{777};
    float low = 0;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        low += (noise.Next() - low) * 0.2f;
        // The decay leaves about 1.4% of the level at 0.15 seconds, so the cut at the end is
        // barely audible.
        s[i] = (0.9f * low + 0.6f * std::sin(kTwoPi * 150.0f * t)) * std::exp(-t / 0.035f);
    }
    return s;
}

std::vector<float> Click(int rate) {
    int n = static_cast<int>(rate * 0.03f);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        s[i] = 0.6f * std::sin(kTwoPi * 2000.0f * t) * std::exp(-t / 0.006f);
    }
    return s;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> data) {
    // The channel test comes first, so the remainder never divides by zero. Five samples in stereo
    // are refused, as they end in half a frame.
    if ((channels != 1 && channels != 2) || frequency <= 0 || data.size() % channels != 0)
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency;
    clip->channels = channels;
    clip->data = std::move(data);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string name,
                                              std::string* error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // The length test must come first: the tags are read from bytes 0 to 3 and 8 to 11.
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        Fail(error, name + ": not a WAV file");
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = p + at;
        size_t length = U32(chunk + 4);
        size_t body = at + 8;
        // body is at most size here, so the subtraction cannot wrap, and comparing this way avoids
        // overflow in body + length.
        if (length > size - body) {
            Fail(error, name + ": a chunk runs past the end of the file");
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) {
                Fail(error, name + ": the format chunk is too short");
                return nullptr;
            }
            format = U16(p + body);
            channels = U16(p + body + 2);
            rate = static_cast<int>(U32(p + body + 4));
            bits = U16(p + body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format.
            if (format == 0xFFFE && length >= 26) format = U16(p + body + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into the caller's bytes without copying. A later data chunk replaces an
            // earlier one.
            samples = p + body;
            sampleBytes = length;
        }
        at = body + length + (length & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !samples) {
        Fail(error, name + ": no " + std::string(haveFormat ? "data" : "format") + " chunk");
        return nullptr;
    }
    bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool floats = format == 3 && bits == 32;
    if (!pcm && !floats) {
        Fail(error, name + ": format " + std::to_string(format) + " with " + std::to_string(bits) +
                        " bits is not PCM or 32 bit float");
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        Fail(error, name + ": " + std::to_string(channels) + " channels (only mono and stereo play)");
        return nullptr;
    }
    // The rate was read as unsigned and cast to int, so values of 2^31 and above arrive negative
    // and are refused here too.
    if (rate <= 0 || rate > 384000) {
        Fail(error, name + ": a sample rate of " + std::to_string(rate) + " is not usable");
        return nullptr;
    }
    const size_t width = static_cast<size_t>(bits / 8);
    // Drops a partial frame at the end: 11 bytes of 16 bit stereo hold 5 whole samples, of which 4
    // are kept. The checks above guarantee that neither divisor is zero.
    const size_t count = sampleBytes / width / channels * channels;
    std::vector<float> data(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = samples + i * width;
        float v = 0;
        if (floats) {
            v = std::bit_cast<float>(U32(s));
            // NaN would slip through the clamp below, since both of its comparisons are false.
            if (!std::isfinite(v)) v = 0;
        } else if (bits == 8) {
            // 8 bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 about
            // 0.992.
            v = (static_cast<int>(s[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(s)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that shifting down by 8 extends the
            // sign: FF FF FF becomes -256, then -1.
            int32_t x = (s[0] << 8) | (s[1] << 16) | (static_cast<int32_t>(s[2]) << 24);
            v = static_cast<float>(x >> 8) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(s))) / 2147483648.0f;
        }
        // Integer samples are already in range; this catches float files that go beyond it.
        data[i] = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    }
    return Create(std::move(name), rate, channels, std::move(data));
}

std::shared_ptr<AudioClip> AudioClip::Generate(std::string_view kind) {
    constexpr int kRate = 22050;
    std::vector<float> s;
    // Groan and death share one synthesiser and differ in length, pitch glide and seed. The seeds
    // and the rate are fixed, which keeps the results repeatable.
    if (kind == "shot") s = Shot(kRate);
    else if (kind == "groan") s = Moan(kRate, 1.2f, 85.0f, 75.0f, 31);
    else if (kind == "hit") s = Hit(kRate);
    else if (kind == "death") s = Moan(kRate, 1.6f, 120.0f, 50.0f, 57);
    else if (kind == "click") s = Click(kRate);
    else return nullptr;
    return Create("builtin/" + std::string(kind), kRate, 1, std::move(s));
}

void FieldCodec<AudioClipRef>::Read(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx) {
    // JSON null clears the field without touching the audio system.
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a sound name, got " + detail::KindOf(j));
    std::string error;
    AudioClipRef clip = ctx.world().System<AudioSystem>().LoadClip(j.get<std::string>(), &error);
    // The loader's own error text becomes the message of the load failure.
    if (!clip) ctx.Fail(error);
    v = clip;
}

}  // namespace engine
