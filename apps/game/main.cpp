// The game executable. With a display it opens the window on the first scene
// of content/build.json and runs until the window closes; without one (or
// with --headless) it runs the same frame loop without drawing for a fixed
// number of frames and prints a short summary. A content error prints its
// message and exits with status 1; a bad command line exits with status 2.
// --record writes the run's input to a tape and --replay plays one back
// (engine/input/InputTape.h); --autoplay plays the story (Autoplay.h).

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>

#include "apps/game/AppOptions.h"
#include "apps/game/Autoplay.h"
#include "apps/game/Demo.h"
#include "apps/game/ScratchDataFolder.h"
#include "engine/core/World.h"
#include "engine/input/InputTape.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/render/RenderSystem.h"
#include "game/ui/GameSettings.h"

using app::Demo;

namespace {

constexpr int kHeadlessFrames = 600;
constexpr int kDemoFrames = 6000;      // the demo ends itself long before this
constexpr float kFixedFrame = 0.02f;   // headless frames: one physics step each
constexpr float kLongestFrame = 0.1f;  // a stall never turns into a leap

int Run(const app::AppOptions& o) {
    // A tape is read and checked whole before anything runs, so a bad one
    // leaves no half-played game behind.
    engine::InputTape replay;
    const bool replaying = !o.replay.empty();
    if (replaying) {
        std::string error;
        if (!engine::InputTape::Read(o.replay, replay, error)) {
            std::fprintf(stderr, "replay refused: %s\n", error.c_str());
            return 1;
        }
    }
    const int firstScene = replaying && !o.sceneGiven ? replay.header().scene : o.scene;
    // The scripted runs (the headless demo, the autoplay) start a new game in
    // a folder of their own unless one is named: played on the player's own
    // folder they would stall on a saved game from another point of the story
    // and then save over it.
    const bool demoAsked = o.headless && !o.autoplay && !replaying && o.frames < 0 &&
                           o.screenshot.empty() && firstScene == 0;
    app::ScratchDataFolder scratch;
    if (o.dataDir.empty() && (demoAsked || o.autoplay)) {
        std::string error;
        if (!scratch.Create(error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
    }
    engine::WorldOptions wo;
    wo.contentRoot = o.content;
    wo.dataDir = scratch.path().empty() ? o.dataDir : scratch.path();
    wo.headless = o.headless;
    wo.seed = o.seedGiven ? o.seed : replaying ? replay.header().seed : std::random_device{}();
    wo.screenWidth = o.width;
    wo.screenHeight = o.height;
    // Held until the run ends: a second copy on the same folder would
    // overwrite this one's saves with its own.
    engine::DataFolderLock lock;
    std::string lockError;
    if (!lock.Acquire(engine::Application::DataFolderFor(wo), lockError)) {
        std::fprintf(stderr, "error: %s\n", lockError.c_str());
        return 1;
    }
    engine::World world(wo);
    auto& render = world.System<engine::RenderSystem>();
    // A size on the command line, or a picture of one, is this run's window:
    // the player's stored window size and full screen wait for the next run.
    if (o.sizeGiven || !o.screenshot.empty()) world.System<game::GameSettings>().KeepWindowAsStarted();

    bool window = false;
    if (!o.headless) {
        window = render.OpenDisplay();
        if (!window)
            std::fprintf(stderr, "no window (%s): running headless\n", render.error().c_str());
    }
    if (!window && !o.screenshot.empty()) {
        // A picture without a window: draw into a hidden surface.
        engine::WindowOptions hidden;
        hidden.width = o.width;
        hidden.height = o.height;
        hidden.visible = false;
        if (!render.OpenDisplay(hidden)) {
            std::fprintf(stderr, "error: cannot draw the screenshot: %s\n", render.error().c_str());
            return 1;
        }
    }

    world.LoadScene(firstScene);
    auto& input = world.System<engine::VirtualInput>();
    engine::InputTape record;
    if (!o.record.empty()) {
        std::string error;
        if (!record.StartRecording(o.record, input, {wo.seed, firstScene}, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        input.SetTape(&record);
    }
    if (replaying) {
        replay.StartReplay(input);
        input.SetTape(&replay);
    }
    // A relative --screenshot path is the caller's, not the data folder's.
    const std::string screenshot =
        o.screenshot.empty() ? "" : std::filesystem::absolute(o.screenshot).string();

    int frames = o.frames;
    // Headless with nothing else asked for, the game plays its scripted demo
    // from the main menu.
    const bool demo = !window && !o.autoplay && !replaying && frames < 0 &&
                      o.screenshot.empty() && firstScene == 0;
    Demo player(world);
    app::Autoplay autoplay(world);
    if (frames < 0 && replaying) frames = static_cast<int>(replay.frames());
    if (frames < 0 && o.autoplay) frames = app::Autoplay::kMostFrames;
    if (frames < 0)
        frames = !o.screenshot.empty() ? 1 : window ? -1 : demo ? kDemoFrames : kHeadlessFrames;
    // The picture is taken in the last frame; asking for zero frames still
    // draws the one the picture needs.
    if (!o.screenshot.empty() && frames == 0) frames = 1;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    int n = 0;
    while (!world.quitRequested && (frames < 0 || n < frames)) {
        // The frame that is about to run, as the tape numbers it.
        const uint64_t frame = world.time().frameCount + 1;
        float dt = kFixedFrame;
        if (replaying) {
            dt = replay.FrameDelta(frame);
        } else if (window && !o.autoplay) {
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (dt <= 0) dt = 1e-4f;
            if (dt > kLongestFrame) dt = kLongestFrame;
        }
        if (!o.screenshot.empty() && n == frames - 1) render.RequestCapture(screenshot, 1);
        if (demo && !player.BeforeFrame()) break;
        if (o.autoplay && !autoplay.BeforeFrame()) break;
        record.NoteFrameDelta(frame, dt);
        world.StepFrame(dt);
        ++n;
    }
    if (!o.record.empty()) {
        std::string error;
        if (!record.Finish(world.time().frameCount, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    if (!window) {
        std::printf(
            "headless run: scene %d (%s), %d frames, %.2f s of game time, %zu objects, "
            "%.3f ms a frame, seed %u\n",
            world.scene().buildIndex, world.scene().name().c_str(), n, world.time().frameTime,
            world.scene().objectCount(), n > 0 ? wall * 1000.0 / n : 0.0, wo.seed);
    }
    if (o.autoplay && !autoplay.succeeded()) {
        autoplay.ReportUnfinished();
        return 1;
    }
    if (demo && !player.succeeded()) {
        std::fprintf(stderr, "demo did not finish\n");
        return 1;
    }
    if (!o.screenshot.empty()) {
        if (render.capturesWritten() == 0) return 1;
        std::printf("screenshot written: %s\n", o.screenshot.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::AppOptions options;
    std::string error;
    if (!app::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", app::Usage());
        return 0;
    }
    try {
        return Run(options);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "content error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
