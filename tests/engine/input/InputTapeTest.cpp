/*
 * Records a run of input to a tape file, plays it back in a second world and checks that a
 * component reads the same values frame after frame. RunLive drives the recording: Perform feeds
 * the changes for a frame, the frame length is noted, then the world steps and InputProbe writes
 * one line. Other tests look at the tape's text, at tapes the parser refuses and at a missing
 * file. Recording or replay is started on the input before the tape is attached to it, and changes
 * are given before the frame they belong to.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputTape.h"
#include "engine/input/VirtualInput.h"
#include "tests/support/TestWorld.h"

using engine::InputTape;
using engine::Key;
using engine::Vec2;
using engine::VirtualInput;

namespace {

/// Writes down, each frame, what game code can read of the input.
class InputProbe : public engine::Behaviour {
public:
    // One line per frame, in frame order, so entry 0 belongs to frame 1 and two runs can be
    // compared as whole vectors.
    std::vector<std::string> seen;
    void OnFrame() override {
        auto& in = engine::Input::Get();
        std::ostringstream s;
        // Bools print as 0 or 1 and floats with the stream's default six significant digits, so
        // values that differ beyond that compare equal.
        s << in.GetButton("Fire1") << in.GetButtonDown("Fire1") << in.GetButton("Jump \"high\"")
          << in.GetButtonDown("Submit") << " v=" << in.GetAxis("Vertical")
          << " mx=" << in.GetAxis("Mouse X") << " key=" << in.GetKey(Key::LeftShift)
          << " mouse=" << in.mousePosition().x << "," << in.mousePosition().y
          << " lmb=" << in.GetMouseButton(0) << " touches=" << in.touchCount();
        seen.push_back(s.str());
    }
};

/// The same input, given frame by frame as a person or the autoplay would.
void Perform(VirtualInput& input, int frame) {
    auto& s = input.script();
    // Frames 2, 5 and 12 to 14 get no input, which leaves room for the end of the tap, for held
    // values and for frames without a change on the tape.
    switch (frame) {
        case 1: s.Tap("Fire1"); break;
        case 3: s.SetAxis("Vertical", 0.75f); break;
        // The quotes inside the name force the tape to escape it.
        case 4: s.Hold("Jump \"high\""); s.HoldKey(Key::LeftShift); break;
        // Gives position and motion together; frame 9 gives a position alone, and the tape has a
        // separate change for each form.
        case 6: input.MouseMove({100.5f, 200}, {3, -1}); break;
        case 7: s.Release("Jump \"high\""); s.ReleaseKey(Key::LeftShift); break;
        case 8: s.TapTouch(2, {40, 50}); break;
        case 9: input.MouseMove({10, 20}); input.MouseButtonDown(0); break;
        case 10: input.MouseButtonUp(0); input.PressButton("Submit"); break;
        case 11: input.ReleaseButton("Submit"); s.SetAxis("Vertical", 0); break;
        default: break;
    }
}

// Three frames longer than the last scripted change, so the tape's length has to come from Finish.
constexpr int kFrames = 14;

// Records the run to tapePath and returns what the probe saw. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
std::vector<std::string> RunLive(const std::string& tapePath) {
    testing_support::TestWorld w(7);
    auto& probe = w->CreateObject("Probe").AddComponent<InputProbe>();
    InputTape tape;
    std::string error;
    EXPECT_TRUE(tape.StartRecording(tapePath, w.input(), {7, 1}, error)) << error;
    w.input().SetTape(&tape);
    for (int f = 1; f <= kFrames; ++f) {
        Perform(w.input(), f);
        // The coming frame is frameCount + 1, as the world has not stepped yet. Frames 1 to 4 last
        // 0.02 s and the rest 1/60 s, which gives the tape two lengths to store.
        tape.NoteFrameDelta(w->time().frameCount + 1, f < 5 ? 0.02f : 1.0f / 60);
        w.Frames(1, f < 5 ? 0.02f : 1.0f / 60);
    }
    EXPECT_TRUE(tape.Finish(w->time().frameCount, error)) << error;
    return probe.seen;
}

// A file that cannot be opened gives an empty string, since the iterator then starts at the end.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(InputTape, AReplayShowsGameCodeTheRecordedInputFrameByFrame) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "run.tape").string();
    const std::vector<std::string> live = RunLive(path);
    ASSERT_EQ(live.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(live[0].substr(0, 2), "11");  // the tap of frame 1 reached the game

    InputTape tape;
    std::string error;
    ASSERT_TRUE(InputTape::Read(path, tape, error)) << error << "\n" << ReadFile(path);
    EXPECT_EQ(tape.header().seed, 7u);
    EXPECT_EQ(tape.header().scene, 1);
    EXPECT_EQ(tape.frames(), static_cast<uint64_t>(kFrames));
    EXPECT_FLOAT_EQ(tape.FrameDelta(1), 0.02f);
    EXPECT_FLOAT_EQ(tape.FrameDelta(5), 1.0f / 60);
    // The tape stores a length just where it changes, so frame 14 gets the value noted at frame 5.
    EXPECT_FLOAT_EQ(tape.FrameDelta(kFrames), 1.0f / 60);

    testing_support::TestWorld w(7);
    auto& probe = w->CreateObject("Probe").AddComponent<InputProbe>();
    tape.StartReplay(w.input());
    w.input().SetTape(&tape);
    for (uint64_t f = 1; f <= tape.frames(); ++f) {
        // Live input during a replay is dropped: the tape is the only source.
        if (f == 2) w.input().script().Hold("Fire1");
        // The recorded Shift was let go in frame 7, so a live press that got through would show as
        // key=1 and break the comparison.
        if (f == 12) w.input().KeyDown(Key::LeftShift);
        w.Frames(1, tape.FrameDelta(f));
    }
    EXPECT_EQ(probe.seen, live);
}

TEST(InputTape, RecordsOnlyFramesWithChangesAndTheFrameLengthWhenItChanges) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "run.tape").string();
    RunLive(path);
    const std::string text = ReadFile(path);
    // rfind from position 0 can match just at the start, which makes this a prefix check. The
    // frame length comes ahead of the frame's changes, although Perform ran before it was noted.
    EXPECT_EQ(text.rfind("input-tape 1\nseed 7\nscene 1\n1 dt 0.02\n1 script-hold", 0), 0u) << text;
    EXPECT_NE(text.find("\n1 script-hold \"Fire1\" tap\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n4 script-hold \"Jump \\\"high\\\"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n6 mouse-move 100.5 200 3 -1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n9 mouse-move-to 10 20\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n10 press \"Submit\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n4 dt"), std::string::npos) << text;  // unchanged length: no line
    EXPECT_NE(text.find("\n5 dt 0.016666668\n"), std::string::npos) << text;
    // "14 end" and its newline are 7 characters.
    EXPECT_EQ(text.substr(text.size() - 7), "14 end\n") << text;
}

// The broken tapes are parsed into an object that already holds a good one; a refusal must name
// the line and leave that content as it was. When lines are missing, the number is that of the
// line expected next: a header of three lines alone gives 4.
TEST(InputTape, ABadOrCutTapeIsRefusedNamingTheLineAndNothingOfItIsKept) {
    const std::string head = "input-tape 1\nseed 3\nscene 1\n";
    struct Case {
        std::string text;
        const char* where;  // "file:line:" the message starts with
        const char* mentions;
    } cases[] = {
        {"", "t:1:", "empty"},
        {"input-tape 2\nseed 3\nscene 1\n1 end\n", "t:1:", "not an input tape"},
        {"input-tape 1\nseed x\nscene 1\n1 end\n", "t:2:", "seed"},
        {"input-tape 1\nseed 3\n", "t:3:", "truncated"},
        {head, "t:4:", "truncated"},
        {head + "1 dt 0.02\n5 script-hold \"Fire1\"\n", "t:6:", "truncated"},
        {head + "1 dt 0.02\n5 script-hold \"Fi", "t:5:", "truncated"},
        {head + "3 jump\n9 end\n", "t:4:", "unknown change \"jump\""},
        {head + "3 key-down Shiftt\n9 end\n", "t:4:", "unknown key"},
        {head + "3 script-hold Fire1\n9 end\n", "t:4:", "double quotes"},
        {head + "3 script-hold \"Fire1\n9 end\n", "t:4:", "closing quote"},
        {head + "3 script-axis \"Vertical\" nan\n9 end\n", "t:4:", "finite"},
        {head + "3 mouse-down 7\n9 end\n", "t:4:", "0..4"},
        {head + "3 mouse-move 1 2\n9 end\n", "t:4:", "takes 4"},
        {head + "5 key-up W\n3 key-up W\n9 end\n", "t:5:", "comes after frame 5"},
        {head + "0 key-up W\n9 end\n", "t:4:", "frame number"},
        {head + "x key-up W\n9 end\n", "t:4:", "frame number"},
        {head + "3 dt -1\n9 end\n", "t:4:", "frame length"},
        {head + "9 end\n9 key-up W\n", "t:5:", "nothing may follow"},
        {head + "9 end\n\n", "t:5:", "nothing may follow"},
    };
    // A good tape first, so a refusal can be seen to keep it whole.
    InputTape tape;
    std::string error;
    // Four frames with one change: the dt line is not counted by size(), and the 0.05 s set in
    // frame 1 still applies in frame 3.
    ASSERT_TRUE(InputTape::Parse(head + "1 dt 0.05\n2 key-down W tap\n4 end\n", "t", tape, error))
        << error;
    for (const Case& c : cases) {
        // Cleared so that a message left by the case before cannot satisfy the checks.
        error.clear();
        EXPECT_FALSE(InputTape::Parse(c.text, "t", tape, error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error << "\n--- for:\n" << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(tape.frames(), 4u);
        EXPECT_EQ(tape.size(), 1u);
        EXPECT_FLOAT_EQ(tape.FrameDelta(3), 0.05f);
    }
}

TEST(InputTape, AMissingTapeFileIsRefusedByName) {
    InputTape tape;
    std::string error;
    EXPECT_FALSE(InputTape::Read("/nonexistent/run.tape", tape, error));
    EXPECT_NE(error.find("/nonexistent/run.tape"), std::string::npos) << error;
}
