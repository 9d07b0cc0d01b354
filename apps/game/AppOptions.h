#pragma once
// The game's command line.

#include <cstdint>
#include <string>

namespace app {

struct AppOptions {
    bool headless = false;      ///< --headless: run the loop without drawing
    bool sceneGiven = false;
    int scene = 0;              ///< --scene N: build index of the first scene
    int frames = -1;            ///< --frames N: stop after N frames (-1: the default)

    std::string dataDir;        ///< --data-dir DIR: the persistent data folder
    bool seedGiven = false;
    uint32_t seed = 0;          ///< --seed N
    std::string screenshot;     ///< --screenshot PATH: one picture after the frames, then exit
    std::string content = "content";  ///< --content DIR: the content folder
    int width = 1280;           ///< --size WxH: the screen in pixels
    int height = 720;
    bool sizeGiven = false;     ///< --size was given: this run's window, whatever the settings say
    std::string record;         ///< --record FILE: write every input change to FILE
    std::string replay;         ///< --replay FILE: play the input of FILE back
    bool autoplay = false;      ///< --autoplay: play the story through to its end
    bool help = false;          ///< --help
};

/// Reads argv; false with `error` for an unknown flag or a bad value.
bool ParseArgs(int argc, const char* const* argv, AppOptions& out, std::string& error);

/// The usage text printed by --help and after a bad command line.
const char* Usage();

}  // namespace app
