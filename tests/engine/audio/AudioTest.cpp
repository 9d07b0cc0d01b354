/*
 * Tests sound from file bytes to mixed output: reading and refusing WAV data, generated clips, the
 * play state of an AudioSource, and the AudioSystem that mixes sources and loads clips. Wav builds
 * file contents in memory and Tone makes clips of a constant level, so expected values can be
 * worked out by hand. The source tests advance a world frame by frame and compare elapsed time
 * with clip length, while the mixing test calls Mix directly and reads single samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

/// A WAV file's bytes holding `samples` (interleaved) as `bits`-bit PCM, or
/// 32-bit float with format 3.
std::string Wav(int channels, int rate, int bits, const std::vector<float>& samples, int format = 1) {
    std::string data;
    for (float s : samples) {
        // WAV stores little-endian values, and this copies the float's bytes as they lie in
        // memory, so it relies on a little-endian host.
        if (format == 3) {
            char b[4];
            std::memcpy(b, &s, 4);
            data.append(b, 4);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0.5 becomes 64 + 128 = 192, and
            // -1 becomes 1.
            data.push_back(static_cast<char>(static_cast<int>(std::lround(s * 127.0f)) + 128));
        } else {
            // Deeper samples are signed and scaled to the largest positive value, 32767 for 16
            // bits, then written lowest byte first. A depth below 8 writes no sample bytes at all.
            int64_t v = std::llround(s * ((1LL << (bits - 1)) - 1));
            for (int i = 0; i < bits / 8; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    }
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The fields are format, channels, sample rate, bytes per second, bytes per frame and bits per
    // sample. Stereo 16-bit at 8000 Hz gives 32000 bytes per second and 4 bytes per frame.
    std::string fmt = u16(static_cast<uint16_t>(format)) + u16(static_cast<uint16_t>(channels)) + u32(rate) +
                      u32(rate * channels * bits / 8) + u16(static_cast<uint16_t>(channels * bits / 8)) +
                      u16(static_cast<uint16_t>(bits));
    // The LIST chunk makes the reader skip a chunk it does not need. Its size of 3 is odd, so a
    // padding byte follows that the size does not count; a reader that ignores the padding would
    // miss the data chunk.
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "LIST" + u32(3) + "abc" + '\0' +
                       "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// A constant level makes a mixed sample independent of the playback position. At the default rate,
// 0.5 seconds is 500 samples.
AudioClipRef Tone(float seconds, int rate = 1000, float level = 0.5f) {
    return AudioClip::Create("tone", rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), level));
}

}  // namespace

TEST(AudioClip, GeneratedSoundsAreAudibleAndRepeatable) {
    for (const char* kind : {"shot", "groan", "hit", "death", "click"}) {
        auto a = AudioClip::Generate(kind);
        auto b = AudioClip::Generate(kind);
        ASSERT_TRUE(a) << kind;
        EXPECT_EQ(a->name, std::string("builtin/") + kind);
        EXPECT_GT(a->length(), 0.01f) << kind;
        // Two separate generations must match sample for sample, so the sounds cannot depend on
        // changing random state.
        EXPECT_EQ(a->data, b->data) << kind;
        float peak = 0;
        for (float s : a->data) {
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(std::abs(s), 1.0f);
            peak = std::max(peak, std::abs(s));
        }
        // Catches a clip that has the right length but is practically silent.
        EXPECT_GT(peak, 0.1f) << kind;
    }
    EXPECT_FALSE(AudioClip::Generate("explosion"));
}

TEST(AudioClip, ReadsPcmAndFloatWavFiles) {
    const std::vector<float> stereo = {0.5f, -0.5f, 0.25f, -1.0f};
    struct Case {
        int bits, format;
        float tolerance;
    } cases[] = {{8, 1, 1.0f / 64}, {16, 1, 1e-4f}, {24, 1, 1e-6f}, {32, 1, 1e-7f}, {32, 3, 0}};
    // Each depth has its own tolerance, since fewer bits mean coarser rounding. Float samples are
    // stored without conversion and need just the small margin added below.
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromWav(Wav(2, 8000, c.bits, stereo, c.format), "t.wav", &error);
        ASSERT_TRUE(clip) << c.bits << ": " << error;
        EXPECT_EQ(clip->channels, 2);
        EXPECT_EQ(clip->frequency, 8000);
        // Counts samples per channel: four interleaved values over two channels make 2.
        EXPECT_EQ(clip->samples(), 2);
        ASSERT_EQ(clip->data.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(clip->data[i], stereo[i], c.tolerance + 1e-6f) << c.bits;
    }
}

TEST(AudioClip, RefusesWhatItCannotPlay) {
    std::string good = Wav(1, 8000, 16, {0.1f, 0.2f});
    // The cut points follow the layout from Wav: the RIFF header with WAVE takes 12 bytes and the
    // format chunk 24 more, so 36 bytes end just before LIST and 12 end before the format chunk.
    struct Case {
        std::string bytes;
        const char* says;
    } cases[] = {
        {"", "not a WAV"},
        {"RIFF0000AVI LIST", "not a WAV"},
        {Wav(4, 8000, 16, {0, 0, 0, 0}), "4 channels"},
        {Wav(1, 8000, 4, {0}, 2), "not PCM"},
        {Wav(1, 0, 16, {0}), "sample rate"},
        {good.substr(0, 36), "no data chunk"},
        {good.substr(0, 12), "no format chunk"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "bad.wav", &error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A data chunk whose size runs past the file's end is refused too.
    std::string overlong = good;
    // The file ends with the 4-byte data size and 4 bytes of samples, so the size starts 8 bytes
    // from the end. It becomes 65535 with just 4 bytes following. The explicit length of 4 is
    // needed because the text contains zero bytes.
    overlong.replace(overlong.size() - 8, 4, std::string("\xff\xff\x00\x00", 4));
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav(overlong, "long.wav", &error));
    EXPECT_NE(error.find("past the end"), std::string::npos) << error;
}

TEST(AudioSource, PlaysForTheClipsLengthOverItsPitch) {
    testing_support::TestWorld w;
    auto& src = w->CreateObject("Speaker").AddComponent<AudioSource>();
    EXPECT_FALSE(src.isPlaying());
    src.Play();  // no clip: nothing
    EXPECT_FALSE(src.isPlaying());

    src.clip = Tone(0.5f);
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    w.Frames(20);  // 0.4 s
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.4f, 1e-3f);
    // A frame lasts 0.02 s, so 26 frames make 0.52 s, just past the clip's 0.5 s.
    w.Frames(6);
    EXPECT_FALSE(src.isPlaying());

    src.pitch = 2;
    src.Play();
    w.Frames(12);  // 0.24 s of a clip lasting 0.25 s at double speed
    EXPECT_TRUE(src.isPlaying());
    // The thirteenth frame brings the time to 0.26 s, past the 0.25 s the clip lasts at this
    // pitch.
    w.Frames(1);
    EXPECT_FALSE(src.isPlaying());

    // Sound runs on real time: a paused game does not hold it.
    src.pitch = 1;
    src.Play();
    Time::SetScale(0);
    // 0.6 s of real time is enough to finish the clip, although scaled time stands still.
    w.Frames(30);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, LoopsStopsPausesAndRestarts) {
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("Speaker");
    auto& src = o.AddComponent<AudioSource>();
    src.clip = Tone(0.1f);
    src.loop = true;
    src.Play();
    w.Frames(26);  // 0.52 s: five and a bit times round
    EXPECT_TRUE(src.isPlaying());
    // 0.52 s into a 0.1 s loop leaves 0.02 s.
    EXPECT_NEAR(src.time(), 0.02f, 1e-3f);

    src.Pause();
    EXPECT_FALSE(src.isPlaying());
    // The position must hold during these frames, so that UnPause goes on from where Pause
    // stopped.
    w.Frames(10);
    src.UnPause();
    EXPECT_NEAR(src.time(), 0.02f, 1e-3f);
    EXPECT_TRUE(src.isPlaying());

    src.Play();  // restarts from the beginning
    EXPECT_EQ(src.time(), 0.0f);
    src.Stop();
    EXPECT_FALSE(src.isPlaying());

    src.Play();
    o.SetActive(false);  // an inactive object is silent
    EXPECT_FALSE(src.isPlaying());
    // Neither Play nor PlayOneShot has an effect while the object is inactive.
    src.Play();
    src.PlayOneShot(Tone(1));
    EXPECT_FALSE(src.isPlaying());
    // Set while the object is still inactive, so that activating it starts the clip.
    src.playOnAwake = true;
    o.SetActive(true);
    EXPECT_TRUE(src.isPlaying());
}

TEST(AudioSource, OneShotsLayerOverTheMainClip) {
    testing_support::TestWorld w;
    auto& src = w->CreateObject("Speaker").AddComponent<AudioSource>();
    src.clip = Tone(0.1f);
    src.Play();
    src.PlayOneShot(Tone(0.3f));
    src.PlayOneShot(nullptr);
    // After 0.2 s the 0.1 s clip has ended, but isPlaying stays true for the 0.3 s one-shot, which
    // is over at 0.32 s. The null one-shot is ignored.
    w.Frames(10);  // the main clip is over, the one-shot is not
    EXPECT_TRUE(src.isPlaying());
    w.Frames(6);
    EXPECT_FALSE(src.isPlaying());
    src.PlayOneShot(Tone(1));
    // Stop ends one-shots as well as the main clip.
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSystem, MixesSourcesWithTheirVolumesAndPlaces) {
    testing_support::TestWorld w;
    auto& audio = w->System<AudioSystem>();
    EXPECT_FALSE(audio.hasDevice());
    // Clips made at the output rate need no resampling, so one clip sample becomes one output
    // sample.
    const int rate = AudioSystem::kOutputRate;
    auto& a = w->CreateObject("A").AddComponent<AudioSource>();
    a.clip = Tone(1, rate, 0.5f);
    a.volume = 0.5f;
    auto& b = w->CreateObject("B").AddComponent<AudioSource>();
    b.clip = AudioClip::Create("lr", rate, 2, std::vector<float>(2 * rate, 0.0f));
    for (int i = 0; i < rate; ++i) const_cast<AudioClip&>(*b.clip).data[2 * i] = 0.4f;  // left only
    a.Play();
    b.Play();
    // Room for 64 stereo frames with left and right interleaved: out[10] is the left and out[11]
    // the right sample of frame 5.
    std::vector<float> out(2 * 64);
    audio.Mix(out.data(), 64);
    // A mono clip goes to both sides at level times volume, 0.5 * 0.5 = 0.25. The second source
    // adds 0.4 on the left only.
    EXPECT_NEAR(out[10], 0.25f + 0.4f, 1e-5f);
    EXPECT_NEAR(out[11], 0.25f, 1e-5f);
    EXPECT_EQ(audio.playingCount(), 2u);

    b.mute = true;
    audio.SetMasterVolume(0.5f);
    audio.Mix(out.data(), 64);
    // With the second source muted, 0.25 is left, halved by the master volume.
    EXPECT_NEAR(out[10], 0.125f, 1e-5f);

    // A placed sound to the camera's right is louder on the right and fades
    // with distance.
    audio.SetMasterVolume(1);
    SceneObject& cam = w->CreateObject("Camera");
    // The tagged camera is the listener, so placed sounds are heard from its position, here the
    // origin.
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    a.volume = 1;
    a.spatialBlend = 1;
    a.transform().SetPosition(Vec3(4, 0, 0));
    audio.Mix(out.data(), 64);
    // Four units away the gain is 1/4, so 0.5 becomes 0.125, all of it on the right.
    EXPECT_NEAR(out[11], 0.5f * 0.25f, 1e-5f);
    EXPECT_NEAR(out[10], 0.0f, 1e-5f);
    a.transform().SetPosition(Vec3(0, 0, 0.5f));
    audio.Mix(out.data(), 64);
    // Straight ahead, both sides are equal. At half a unit the level is still 0.5, so coming this
    // close does not raise it above the clip's own.
    EXPECT_NEAR(out[10], 0.5f, 1e-5f);
    EXPECT_NEAR(out[11], 0.5f, 1e-5f);
}

TEST(AudioSystem, ClipsComeFromSceneData) {
    testing_support::TempDir content, data;
    std::filesystem::create_directories(content.path() / "sounds");
    std::ofstream(content.path() / "sounds/beep.wav", std::ios::binary) << Wav(1, 8000, 16, {0.1f, 0.2f, 0.3f});
    WorldOptions o = testing_support::TestOptions(data.str());
    o.contentRoot = content.str();
    World world(o);
    world.LoadSceneJson(R"({"objects": [{"name": "S", "components": [
        {"type": "AudioSource", "clip": "sounds/beep.wav", "volume": 0.5, "pitch": 1.5, "loop": true,
         "playOnAwake": true, "spatialBlend": 1, "minDistance": 2, "maxDistance": 50, "mute": false}]}]})");
    auto* src = world.scene().Find("/S")->GetComponent<AudioSource>();
    ASSERT_TRUE(src->clip);
    EXPECT_EQ(src->clip->samples(), 3);
    EXPECT_TRUE(src->isPlaying());
    // Loading the same path again returns the same clip object, and built-in names are shared in
    // the same way.
    EXPECT_EQ(world.System<AudioSystem>().LoadClip("sounds/beep.wav"), src->clip);
    EXPECT_EQ(world.System<AudioSystem>().LoadClip("builtin/shot"),
              world.System<AudioSystem>().LoadClip("builtin/shot"));

    // A missing file and an unknown built-in name must both stop the load with an error that names
    // the clip.
    for (const char* bad : {"sounds/none.wav", "builtin/boom"}) {
        try {
            world.LoadSceneJson(std::string(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": ")") +
                                bad + "\"}]}]}");
            ADD_FAILURE() << bad;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("clip"), std::string::npos) << e.what();
        }
    }
}

TEST(AudioSystem, QueuesToADeviceWhenThereIsOne) {
    // SDL reads this when audio is opened, so it must be set before the world is made. The dummy
    // driver needs no sound hardware, and the last argument of 0 keeps a driver already chosen in
    // the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TempDir data;
    WorldOptions o = testing_support::TestOptions(data.str());
    // Headless mode is turned off so that the audio system opens a device.
    o.headless = false;
    World world(o);
    auto& audio = world.System<AudioSystem>();
    ASSERT_TRUE(audio.hasDevice());
    auto& src = world.CreateObject("S").AddComponent<AudioSource>();
    src.clip = audio.LoadClip("builtin/groan");
    src.Play();
    world.StepFrames(3, 0.02f);
    EXPECT_GT(src.time(), 0.0f);  // the device's queue was filled from it
}
