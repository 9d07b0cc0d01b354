// The autoplay on the real game, headless and seeded: it saves and reloads
// the level and finds it as saved, and a recorded run replays into the very
// same save slot.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/game/Autoplay.h"
#include "engine/input/InputTape.h"
#include "game/progress/GameProgress.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr float kFrame = 0.02f;

std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// An autoplay in a test world of its own, from the main menu.
class AutoplayRun {
public:
    explicit AutoplayRun(uint32_t seed) : w(seed), play(*w) {
        play.script().SetOutput([this](const std::string& l) { lines.push_back(l); },
                                [this](const std::string& l) { failure = l; });
        w->LoadScene(0);
    }
    /// Plays until the beat whose line starts with `line` is reached; false
    /// when the autoplay stopped or `frames` ran out first.
    bool Until(const std::string& line, int frames = 20000) {
        for (int i = 0; i < frames; ++i) {
            if (Reached(line)) return true;
            if (!play.BeforeFrame()) return Reached(line);
            w.Frames(1, kFrame);
        }
        return Reached(line);
    }
    bool Reached(const std::string& line) const {
        for (const auto& l : lines)
            if (l.rfind(line, 0) == 0) return true;
        return false;
    }

    testing_support::TestWorld w;
    app::Autoplay play;
    std::vector<std::string> lines;
    std::string failure;
};

}  // namespace

TEST(Autoplay, SavesMidStoryReloadsAndFindsInventoriesStatusesAndItsPlaceAsSaved) {
    AutoplayRun run(11);
    ASSERT_TRUE(run.Until("the game is saved")) << run.failure;
    const auto saved = game::GameProgress::_allGameSerialazer().Deserialize(
        ReadBytes(game::GameProgress::SlotPath(0)), "slot 0");
    ASSERT_TRUE(run.Until("the level came back as it was saved")) << run.failure;
    EXPECT_EQ(run.w->scene().buildIndex, 1);

    // The same comparison the autoplay makes, made here on its own.
    const auto now = game::GameProgress::Gather();
    EXPECT_EQ(now._inventaresIDs, saved._inventaresIDs);
    EXPECT_EQ(now._inventarAllObjectsTypes, saved._inventarAllObjectsTypes);
    EXPECT_EQ(now._inventarAllObjectsCounts, saved._inventarAllObjectsCounts);
    EXPECT_EQ(now._interactivObjsIDs, saved._interactivObjsIDs);
    EXPECT_EQ(now._interactivObjsStatuses, saved._interactivObjsStatuses);
    EXPECT_LT(glm::length(now._player_position - saved._player_position), 0.5f);
    // The save point that saved is used up; the one it armed waits in the yard.
    EXPECT_FALSE(run.w.Find("/Level/SavePoint")->activeSelf());
    EXPECT_TRUE(run.w.Find("/Level/YardSavePoint")->activeSelf());
}

TEST(Autoplay, ARecordedRunReplaysIntoTheSameSaveSlotByteForByte) {
    testing_support::TempDir dir;
    const std::string tapePath = (dir.path() / "run.tape").string();
    std::string recordedSlot;
    uint64_t frames = 0;
    {
        AutoplayRun run(12);
        engine::InputTape tape;
        std::string error;
        ASSERT_TRUE(tape.StartRecording(tapePath, run.w.input(), {12, 0}, error)) << error;
        run.w.input().SetTape(&tape);
        ASSERT_TRUE(run.Until("the game is saved")) << run.failure;
        run.w.Frames(10, kFrame);
        frames = run.w->time().frameCount;
        ASSERT_TRUE(tape.Finish(frames, error)) << error;
        recordedSlot = ReadBytes(game::GameProgress::SlotPath(0));
    }
    ASSERT_FALSE(recordedSlot.empty());

    engine::InputTape tape;
    std::string error;
    ASSERT_TRUE(engine::InputTape::Read(tapePath, tape, error)) << error;
    ASSERT_EQ(tape.frames(), frames);
    testing_support::TestWorld w(tape.header().seed);
    w->LoadScene(tape.header().scene);
    tape.StartReplay(w.input());
    w.input().SetTape(&tape);
    for (uint64_t f = 1; f <= tape.frames(); ++f) w.Frames(1, tape.FrameDelta(f));
    EXPECT_EQ(w->scene().buildIndex, 1);
    EXPECT_EQ(ReadBytes(game::GameProgress::SlotPath(0)), recordedSlot);
}

TEST(Autoplay, PlaysTheStorysBeatsInOrderAsFarAsTheGameGoes) {
    // The beats the game can play today, in their order; the story goes on
    // from the crate once the action panel offers what the crate holds.
    const std::vector<std::string> expected = {
        "main menu: pressing Play",
        "the level: the player stands at the start",
        "took the pistol in hand",
        "turned the camera round to the creatures that come",
        "walked into the save point on the square",
        "the game is saved: the slot holds the level as it stands",
        "back on the main menu",
        "playing on: the level is loaded again",
        "the level came back as it was saved",
        "walked to the crate",
    };
    AutoplayRun run(13);
    ASSERT_TRUE(run.Until(expected.back())) << run.failure;
    ASSERT_GE(run.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.lines[i], expected[i]);
}
