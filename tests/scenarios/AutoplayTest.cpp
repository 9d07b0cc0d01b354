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
#include "game/player/HumSimpleLife.h"
#include "game/progress/GameProgress.h"
#include "game/world/InteractiveObject.h"
#include "tests/support/TestWorld.h"

namespace {

// Plays the game through app::Autoplay at fixed 0.02 s steps and checks the story, the save slot
// and that runs repeat exactly. AutoplayRun ties an autoplay to its own seeded world and collects
// the lines it reports, the beats, and its failure text. For each frame BeforeFrame() lets the
// autoplay act first, then the world steps; once it returns false the run is over. The tests stop
// at a chosen beat and compare the world, the slot's bytes or the list of beats. The replay test's
// second half has no autoplay: there the input comes from the recorded tape.
constexpr float kFrame = 0.02f;

// Binary mode keeps the bytes as they are on disk, without newline translation. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// An autoplay in a test world of its own, from the main menu.
class AutoplayRun {
public:
    // `w` is declared before `play` because `play` is built from it. The callbacks hold `this`, so
    // a run must stay where it was constructed. They are set before the main menu loads, so no
    // beat is missed.
    explicit AutoplayRun(uint32_t seed) : w(seed), play(*w) {
        play.script().SetOutput([this](const std::string& l) { lines.push_back(l); },
                                [this](const std::string& l) { failure = l; });
        w->LoadScene(0);
    }
    /// Plays until the `nth` beat whose line starts with `line` is reached;
    /// false when the autoplay stopped or `frames` ran out first.
    bool Until(const std::string& line, int frames = 20000, int nth = 1) {
        // The beat is looked for before each step, so one already reached costs no frame. When
        // BeforeFrame() stops the run it may just have reported the last beat, hence one more look
        // before giving up.
        for (int i = 0; i < frames; ++i) {
            if (Reached(line, nth)) return true;
            if (!play.BeforeFrame()) return Reached(line, nth);
            w.Frames(1, kFrame);
        }
        return Reached(line, nth);
    }
    bool Reached(const std::string& line, int nth = 1) const {
        int seen = 0;
        // rfind from position 0 matches only at the start of the line. `nth` counts from the start
        // of the run, not from the call to Until().
        for (const auto& l : lines)
            if (l.rfind(line, 0) == 0 && ++seen == nth) return true;
        return false;
    }

    testing_support::TestWorld w;
    app::Autoplay play;
    std::vector<std::string> lines;
    std::string failure;
};

}  // namespace

TEST(Autoplay, SavesMidStoryReloadsAndFindsInventoriesStatusesAndItsPlaceAsSaved) {
    // The save in the power yard: the key and the cartridges carried, the
    // door open, the gate blown up, items gone from the world.
    AutoplayRun run(11);
    ASSERT_TRUE(run.Until("walked into the save point in the power yard", app::Autoplay::kMostFrames))
        << run.failure;
    // Taken as a value before the run goes on, so the later reload is compared with what the slot
    // held at this moment.
    const auto saved = game::GameProgress::_allGameSerialazer().Deserialize(
        ReadBytes(game::GameProgress::SlotPath(0)), "slot 0");
    // The story reloads twice, first after the save on the square and then after this one, so the
    // second such beat is the one wanted.
    ASSERT_TRUE(run.Until("the level came back as it was saved", app::Autoplay::kMostFrames, 2))
        << run.failure;
    EXPECT_EQ(run.w->scene().buildIndex, 1);

    // The same comparison the autoplay makes, made here on its own.
    const auto now = game::GameProgress::Gather();
    EXPECT_EQ(now._inventaresIDs, saved._inventaresIDs);
    EXPECT_EQ(now._inventarAllObjectsTypes, saved._inventarAllObjectsTypes);
    EXPECT_EQ(now._inventarAllObjectsCounts, saved._inventarAllObjectsCounts);
    EXPECT_EQ(now._interactivObjsIDs, saved._interactivObjsIDs);
    EXPECT_EQ(now._interactivObjsStatuses, saved._interactivObjsStatuses);
    const engine::Vec3 at = run.w->scene().FindWithTag("Player")->transform().position();
    // The place may be off by up to half a metre; the inventories and statuses above must match
    // exactly.
    EXPECT_LT(glm::length(at - saved._player_position), 0.5f);
    auto status = [&](const char* path) {
        return run.w.Find(path)->GetComponent<game::InteractiveObject>()->Status();
    };
    EXPECT_EQ(status("/Level/Compound/Door"), 1);
    EXPECT_EQ(status("/Level/NorthWall/Gate"), 2);
    EXPECT_EQ(run.w.Find("/Level/Compound/Bomb"), nullptr);  // taken before the save
    // The save point that saved is used up; the one it armed waits on the square.
    EXPECT_FALSE(run.w.Find("/Level/YardSavePoint")->activeSelf());
    EXPECT_TRUE(run.w.Find("/Level/SavePoint")->activeSelf());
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
        // The header carries the seed and the scene from which the replay builds its world, so
        // {12, 0} must agree with the run's seed and the scene AutoplayRun loads.
        ASSERT_TRUE(tape.StartRecording(tapePath, run.w.input(), {12, 0}, error)) << error;
        run.w.input().SetTape(&tape);
        ASSERT_TRUE(run.Until("the game is saved")) << run.failure;
        // Another 0.2 s without BeforeFrame(), so the autoplay is not asked to act in these
        // frames; they belong to the tape's length all the same.
        run.w.Frames(10, kFrame);
        frames = run.w->time().frameCount;
        ASSERT_TRUE(tape.Finish(frames, error)) << error;
        recordedSlot = ReadBytes(game::GameProgress::SlotPath(0));
    }
    // Without this, two unreadable slots would compare as equal at the end.
    ASSERT_FALSE(recordedSlot.empty());

    // Declared before the world so that it outlives it: the world's input keeps a pointer to the
    // tape.
    engine::InputTape tape;
    std::string error;
    ASSERT_TRUE(engine::InputTape::Read(tapePath, tape, error)) << error;
    ASSERT_EQ(tape.frames(), frames);
    testing_support::TestWorld w(tape.header().seed);
    w->LoadScene(tape.header().scene);
    tape.StartReplay(w.input());
    w.input().SetTape(&tape);
    // Tape frames count from 1 up to and including frames(), and each step takes the time recorded
    // for it, not kFrame.
    for (uint64_t f = 1; f <= tape.frames(); ++f) w.Frames(1, tape.FrameDelta(f));
    EXPECT_EQ(w->scene().buildIndex, 1);
    EXPECT_EQ(ReadBytes(game::GameProgress::SlotPath(0)), recordedSlot);
}

// Until() matches only the start of a line, but the final comparison takes the whole list: a beat
// missing, added, reworded or out of order fails it.
TEST(Autoplay, PlaysTheWholeStoryInOrderToTheFinalCutScene) {
    // The story as a player goes through it, fights left out: they come
    // wherever the creatures happen to find the player.
    const std::vector<std::string> story = {
        "main menu: pressing Play",
        "the level: the player stands at the start",
        "took the pistol in hand",
        "turned the camera round to the creatures that come",
        "shot the first creature that came: it lies dead",
        "walked into the save point on the square",
        "the game is saved: the slot holds the level as it stands",
        "back on the main menu",
        "playing on: the level is loaded again",
        "the level came back as it was saved",
        "took the pistol in hand again",
        "walked to the crate",
        "took the cartridges from the crate",
        "took the Silver_Key from the crate",
        "reloaded: the pistol holds the cartridges picked up",
        "the main quest moves on: the compass points to the bomb",
        "walked to the locked door",
        "opened the door with the key",
        "walked to the bomb",
        "took the bomb",
        "the main quest moves on: the compass points to the gate",
        "walked to the ammunition box in the compound",
        "took the cartridges from the box",
        "reloaded: the pistol holds the cartridges picked up",
        "walked to the gate",
        "set the bomb at the gate",
        "took cover from the blast",
        "the gate is blown up",
        "the main quest moves on: the way north is open",
        "walked into the save point in the power yard",
        "the game is saved: the slot holds the level as it stands",
        "back on the main menu",
        "playing on: the level is loaded again",
        "the level came back as it was saved",
        "took the pistol in hand again",
        "walked to the ammunition box in the yard",
        "took the cartridges from the box",
        "reloaded: the pistol holds the cartridges picked up",
        "walked to the fuel can",
        "took the fuel can",
        "the main quest moves on: the compass points to the generator",
        "walked to the generator",
        "filled the generator: it runs",
        "walked to the flat battery",
        "took the flat battery",
        "walked back to the generator",
        "charged the battery at the generator",
        "the main quest moves on: the compass points to the radio",
        "walked to the radio station",
        "put the charged battery into the radio",
        "called for help: SOS",
        "the final cut scene plays: the story is complete",
    };
    AutoplayRun run(13);
    ASSERT_TRUE(run.Until(story.back(), app::Autoplay::kMostFrames)) << run.failure;
    EXPECT_TRUE(run.play.succeeded());
    EXPECT_EQ(run.lines, story);
    EXPECT_EQ(game::GameProgress::MainQuest(), 7);
    EXPECT_EQ(run.w.Find("/Level/PowerYard/RadioStation")
                  ->GetComponent<game::InteractiveObject>()
                  ->Status(),
              2);
}

TEST(Autoplay, SameSeedSameStoryFrameForFrame) {
    // Deterministic: two runs with one seed reach every beat on the same frame.
    auto beatsOf = [](uint32_t seed) {
        AutoplayRun run(seed);
        std::vector<std::pair<std::string, uint64_t>> beats;
        size_t seen = 0;
        // At most 4000 frames, 80 s of play. New lines are stamped with the frame count before the
        // world steps, so a line reported during a step gets the count after it, in both runs
        // alike.
        for (int i = 0; i < 4000 && run.play.BeforeFrame(); ++i) {
            for (; seen < run.lines.size(); ++seen)
                beats.emplace_back(run.lines[seen], run.w->time().frameCount);
            run.w.Frames(1, kFrame);
        }
        return beats;
    };
    const auto first = beatsOf(21);
    // Keeps two runs that reached next to nothing from passing as equal.
    EXPECT_GE(first.size(), 5u);
    EXPECT_EQ(beatsOf(21), first);
}

TEST(Autoplay, AKilledPlayerEndsTheRunAtOnceSayingWhereAndWhen) {
    AutoplayRun run(14);
    ASSERT_TRUE(run.Until("took the pistol in hand")) << run.failure;
    // The damage is dealt from outside the autoplay, which can only notice at its next
    // BeforeFrame(), one frame later. Its failure text has to name the last beat reached, the one
    // Until() stopped at.
    run.w->scene().FindWithTag("Player")->GetComponent<game::HumSimpleLife>()->AddDamage(100);
    run.w.Frames(1, kFrame);
    EXPECT_FALSE(run.play.BeforeFrame());
    EXPECT_FALSE(run.play.succeeded());
    EXPECT_NE(run.failure.find("the creatures killed the player at ("), std::string::npos) << run.failure;
    EXPECT_NE(run.failure.find("after \"took the pistol in hand\""), std::string::npos) << run.failure;
}
