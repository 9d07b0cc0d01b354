/*
 * Steps a BeatScript by hand in 0.02 s frames and checks what it prints, when Step() returns false
 * and whether it ends as succeeded or failed. Where text matters, Capture() is called before the
 * first step and sorts beat lines and failures into separate lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/game/BeatScript.h"

using app::BeatScript;

namespace {

struct Printed {
    std::vector<std::string> lines, failures;
};

// Both callbacks hold `p` by reference, so it must stay alive while the script is stepped.
void Capture(BeatScript& s, Printed& p) {
    s.SetOutput([&p](const std::string& l) { p.lines.push_back(l); },
                [&p](const std::string& l) { p.failures.push_back(l); });
}

}  // namespace

TEST(BeatScript, BeatsArePrintedInOrderAsTheyAreReachedAndTheScriptSucceeds) {
    BeatScript s;
    Printed p;
    Capture(s, p);
    int frame = 0;
    s.Add({"first", "frame 3", 1, [&] { return frame >= 3; }});
    s.Add({"second", "frame 5", 1, [&] { return frame >= 5; }});
    while (s.Step(0.02f)) ++frame;
    EXPECT_TRUE(s.succeeded());
    EXPECT_EQ(p.lines, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(p.failures.empty());
    // The step that sees frame 5 reaches the last beat and returns false, so the loop does not
    // count on to 6.
    EXPECT_EQ(frame, 5);
    EXPECT_FALSE(s.Step(0.02f));  // over stays over
}

TEST(BeatScript, ABeatNotReachedInItsTimeSaysWhatItWaitedForAndFails) {
    BeatScript s;
    Printed p;
    Capture(s, p);
    s.Add({"first", "nothing", 1, [] { return true; }});
    s.Add({"door open", "the door to open", 0.5f, [] { return false; }});
    // Its condition is true at once, yet it must not be reached after the failed beat.
    s.Add({"never", "never", 1, [] { return true; }});
    int frames = 0;
    while (s.Step(0.02f)) ++frames;
    EXPECT_TRUE(s.failed());
    EXPECT_FALSE(s.succeeded());
    EXPECT_EQ(s.reached(), 1u);
    EXPECT_EQ(p.lines, std::vector<std::string>{"first"});
    ASSERT_EQ(p.failures.size(), 1u);
    EXPECT_EQ(p.failures[0], "beat 2 not reached in 0.5 s: waited for the door to open");
    EXPECT_NEAR(frames, 26, 1);  // about half a second of 0.02 s frames
}

TEST(BeatScript, AStepCanEndTheScriptWithItsOwnReason) {
    BeatScript s;
    Printed p;
    Capture(s, p);
    // Fail() has to end the script within this same step, long before the 10 s limit.
    s.Add({"checked", "a check", 10, [&] {
               s.Fail("the restored level differs from the save: inventory 1 differs;");
               return false;
           }});
    EXPECT_FALSE(s.Step(0.02f));
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(p.failures, std::vector<std::string>{
                              "the restored level differs from the save: inventory 1 differs;"});
}

TEST(BeatScript, AnEmptyScriptHasNothingToWaitFor) {
    BeatScript s;
    EXPECT_FALSE(s.Step(0.02f));
    EXPECT_TRUE(s.succeeded());
}
