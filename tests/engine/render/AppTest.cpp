// Starts the game executable as a player or a script would and checks what
// it prints and how it exits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/DataFolderLock.h"
#include "tests/support/TestWorld.h"

// POSIX leaves this declaration to the program.
extern char** environ;

namespace {

// status stays -1 when the program could not be started or was ended by a signal, so a test that
// expects 0, 1 or 2 fails in both cases.
struct Outcome {
    int status = -1;  ///< exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program to its end and collects its exit status and both output streams. Output goes to
// files, not pipes, because nobody reads while the parent waits and a full pipe would block the
// child. The wait has no time limit, so the arguments must lead to a run that ends by itself. The
// child gets this process's environment, so variables set before the call reach it.
Outcome RunApp(const std::vector<std::string>& args) {
    testing_support::TempDir dir;
    const std::string outPath = (dir.path() / "out").string(), errPath = (dir.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {GAME_APP_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv holds pointers into the strings of all, so all must not change from here until the
    // spawn; the list has to end with a null pointer.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome o;
    int rc = posix_spawn(&pid, GAME_APP_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code directly. The actions are freed before this check, so
    // both ways out release them.
    if (rc != 0) return o;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
    // Read before the return, since the temporary folder and both files go with dir.
    o.out = ReadAll(outPath);
    o.err = ReadAll(errPath);
    return o;
}

/// A content folder with one scene file of the given text.
void WriteContent(const std::filesystem::path& root, const std::string& scene) {
    // The scene is the sole entry in build.json, which makes it index 0, so a start without
    // --scene loads it.
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "build.json") << R"({"scenes": ["scenes/Level.json"]})";
    std::ofstream(root / "scenes" / "Level.json") << scene;
}

}  // namespace

TEST(GameApp, HeadlessRunOfAHundredFramesExitsZero) {
    testing_support::TempDir data;
    Outcome o = RunApp({"--headless", "--frames", "100", "--content",
                        testing_support::ContentRoot(), "--data-dir", data.str(), "--seed", "3"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("100 frames"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("seed 3"), std::string::npos) << o.out;
}

TEST(GameApp, HeadlessWithoutAFrameCountPlaysTheDemoToTheEnd) {
    testing_support::TempDir data;
    // No --frames here: the run ends when the demo does. The lines below are searched for one by
    // one, so their order is not checked.
    Outcome o = RunApp({"--headless", "--content", testing_support::ContentRoot(), "--data-dir", data.str(),
                        "--seed", "5"});
    EXPECT_EQ(o.status, 0) << o.err;
    for (const char* line : {"demo: main menu: pressing Play", "saved to slot 0",
                             "back on the main menu, which now offers to clear the saved game"})
        EXPECT_NE(o.out.find(line), std::string::npos) << o.out;
}

TEST(GameApp, TheDemoLeavesThePlayersOwnDataFolderAlone) {
    // A saved game or settings in the player's folder neither stall the demo
    // nor get overwritten by it: it plays a new game in a folder of its own.
    testing_support::TempDir player;
    const std::filesystem::path marker = player.path() / "settings.json";
    std::ofstream(marker) << "the player's own";
    // Set before RunApp so that the child inherits it. No --data-dir is given, as the option would
    // take the place of the variable.
    ASSERT_EQ(setenv("GAME_DATA_DIR", player.str().c_str(), 1), 0);
    Outcome o = RunApp({"--headless", "--content", testing_support::ContentRoot(), "--seed", "5"});
    unsetenv("GAME_DATA_DIR");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("saved to slot 0"), std::string::npos) << o.out;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(player.path()))
        left.push_back(e.path().filename().string());
    // The full listing is compared, so a file added by the demo would show; the text check after
    // it covers an overwrite.
    EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
    EXPECT_EQ(ReadAll(marker), "the player's own");
}

TEST(GameApp, ContentErrorPrintsItsMessageAndExitsNonZero) {
    testing_support::TempDir dir;
    WriteContent(dir.path() / "content",
                 R"({"objects": [{"name": "Door", "components": [{"type": "NoSuchThing"}]}]})");
    Outcome o = RunApp({"--headless", "--frames", "5", "--content", (dir.path() / "content").string(),
                        "--data-dir", dir.str()});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("scenes/Level.json"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("/Door"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("NoSuchThing"), std::string::npos) << o.err;
}

TEST(GameApp, BadStartsAreRefusedWithAReason) {
    testing_support::TempDir dir;
    // Status 2 stands for a command line the program cannot accept, 1 for a well-formed one whose
    // content or scene is not there.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* mentions;
    } cases[] = {
        {{"--frames", "many"}, 2, "--frames"},
        {{"--fly"}, 2, "unknown option"},
        {{"--scene"}, 2, "needs a value"},
        {{"--seed", "-1"}, 2, "--seed"},
        {{"--headless", "--content", (dir.path() / "missing").string()}, 1, "build.json"},
        {{"--headless", "--scene", "9", "--content", testing_support::ContentRoot()}, 1,
         "build index 9"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // --data-dir follows whatever the case ends with, so in the --scene case the next word is
        // an option, which must not be taken as the missing value.
        args.insert(args.end(), {"--data-dir", dir.str()});
        Outcome o = RunApp(args);
        EXPECT_EQ(o.status, c.status) << c.args[0] << ": " << o.err;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
    }
}

TEST(GameApp, ASecondCopyOnTheSameDataFolderDoesNotStart) {
    testing_support::TempDir data;
    const std::vector<std::string> args = {"--headless", "--frames", "2", "--content",
                                           testing_support::ContentRoot(), "--data-dir", data.str()};
    {
        // The test process holds the lock and the child meets it, so the lock has to work between
        // processes. Leaving the block releases it, and the same arguments then succeed.
        engine::DataFolderLock running;  // what the first copy holds
        std::string error;
        ASSERT_TRUE(running.Acquire(data.path(), error)) << error;
        Outcome o = RunApp(args);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find("another copy of the game is running on the data folder"),
                  std::string::npos)
            << o.err;
        EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "it wrote nothing";
    }
    EXPECT_EQ(RunApp(args).status, 0) << "and starts once the folder is free";
}

TEST(GameApp, ScreenshotWritesOnePictureOfTheScreenAndExits) {
    testing_support::TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    Outcome o = RunApp({"--headless", "--frames", "3", "--size", "320x180", "--screenshot", shot,
                        "--content", testing_support::ContentRoot(), "--data-dir", dir.str()});
    // The screenshot needs OpenGL even with --headless. A machine without it skips the test, but a
    // failure with another message still fails it.
    if (o.status != 0 && o.err.find("cannot draw the screenshot") != std::string::npos)
        GTEST_SKIP() << "no OpenGL here: " << o.err;
    ASSERT_EQ(o.status, 0) << o.err;
    int w = 0, h = 0, channels = 0;
    // stbi_info reads just the header, which is enough for the size.
    ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &channels));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
}

TEST(GameApp, ARecordedRunReplaysToTheSameEndWithoutItsAutoplay) {
    testing_support::TempDir dir;
    const std::string tape = (dir.path() / "run.tape").string();
    const std::string content = testing_support::ContentRoot();
    // Each run gets its own data folder, so nothing the recording saves can change what the replay
    // finds.
    testing_support::TempDir first, second;
    // The autoplay presses Play on the menu; however far it gets, its input is on the tape.
    Outcome rec = RunApp({"--headless", "--autoplay", "--frames", "200", "--record", tape,
                          "--content", content, "--data-dir", first.str(), "--seed", "4"});
    EXPECT_NE(rec.out.find(": main menu: pressing Play"), std::string::npos) << rec.out;
    // The command line gives no --frames, --seed or --autoplay, so the 200 frames and seed 4 in
    // the output have to come from the tape.
    Outcome play = RunApp({"--headless", "--replay", tape, "--content", content, "--data-dir",
                           second.str()});
    EXPECT_EQ(play.status, 0) << play.err;
    // The replay takes the tape's seed and length and ends in the level, as the run did.
    EXPECT_NE(play.out.find("scene 1"), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("200 frames"), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("seed 4"), std::string::npos) << play.out;
}

TEST(GameApp, ABadTapeIsRefusedNamingItsLineBeforeAnythingRuns) {
    testing_support::TempDir dir;
    const std::string tape = (dir.path() / "bad.tape").string();
    // The first four rows are accepted and the fifth, with mouse-down 9, is not; hence bad.tape:5
    // in the message.
    std::ofstream(tape) << "input-tape 1\nseed 4\nscene 0\n1 dt 0.02\n50 mouse-down 9\n60 end\n";
    Outcome o = RunApp({"--headless", "--replay", tape, "--content", testing_support::ContentRoot(),
                        "--data-dir", dir.str()});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("bad.tape:5:"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("headless run"), std::string::npos) << o.out;  // no frame ran
    // Status 2, not 1: the clash of the two options is reported ahead of the bad tape.
    Outcome both = RunApp({"--replay", tape, "--autoplay"});
    EXPECT_EQ(both.status, 2) << both.err;
}
