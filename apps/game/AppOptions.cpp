/*
 * Turns the command line into an AppOptions and holds the help text that describes it. ParseArgs
 * walks the arguments once, left to right, writing each accepted value straight into the caller's
 * struct, so a repeated option keeps its last value. It stops at the first bad argument with a
 * message in `error`, and by then `out` may be partly filled. Rules that involve two options are
 * checked after the walk, so their order on the line doesn't matter.
 */
#include "apps/game/AppOptions.h"

#include <charconv>
#include <string_view>

namespace app {

namespace {

// Succeeds only if the number takes up the whole text: "12" passes, while "", " 12", "+12" and
// "12px" fail. A failure can still change `out`: "12px" leaves 12 there.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The defaults quoted here are typed by hand and have to be kept in step with the initialisers in
// AppOptions.
const char* Usage() {
    return "usage: game_app [options]\n"
           "  --headless         run without a window; alone, it plays the scripted demo\n"
           "  --scene N          start on scene N of content/build.json (default 0)\n"
           "  --frames N         stop after N frames (headless, not the demo: 600)\n"
           "  --data-dir DIR     keep preferences and saves in DIR\n"
           "  --seed N           seed the random generator\n"
           "  --screenshot PATH  write a PNG of the screen after the frames, then exit\n"
           "  --content DIR      the content folder (default ./content)\n"
           "  --size WxH         screen size in pixels (default 1280x720)\n"
           "  --autoplay         play the whole story through input alone; exit 0 when it ends\n"
           "  --record FILE      write every input change with its frame number to FILE\n"
           "  --replay FILE      play the input of FILE back (its seed and scene unless given)\n"
           "  --help             this text\n";
}

bool ParseArgs(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        // Moves `i` onto the value, so the loop's own increment then steps past it. A single dash
        // is let through, which is how "-5" reaches the range checks below.
        auto value = [&](std::string_view& v) {
            // "--scene --headless" is a forgotten value, not a value.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
                error = std::string(flag) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (flag == "--headless") {
            out.headless = true;
        } else if (flag == "--autoplay") {
            out.autoplay = true;
        } else if (flag == "--record") {
            if (!value(v)) return false;
            out.record = v;
        } else if (flag == "--replay") {
            if (!value(v)) return false;
            out.replay = v;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still makes the call
            // fail.
            out.help = true;
        } else if (flag == "--scene") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.scene) || out.scene < 0) {
                error = "--scene needs a build index (0 or more), not \"" + std::string(v) + "\"";
                return false;
            }
            out.sceneGiven = true;
        } else if (flag == "--frames") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.frames) || out.frames < 0) {
                error = "--frames needs a count (0 or more), not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            // No range test is needed: for an unsigned type from_chars refuses a minus sign and
            // reports 4294967296 as out of range.
            if (!ParseNumber(v, out.seed)) {
                error = "--seed needs a whole number 0..4294967295, not \"" + std::string(v) + "\"";
                return false;
            }
            out.seedGiven = true;
        } else if (flag == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
        } else if (flag == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (flag == "--content") {
            if (!value(v)) return false;
            out.content = v;
        } else if (flag == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            int w = 0, h = 0;
            // The npos test must come first, since npos + 1 wraps to 0 and the height would be
            // read from the start of the text. "1280x720x2" splits at the first x and fails on
            // "720x2".
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT in pixels (16 to 16384), not \"" +
                        std::string(v) + "\"";
                return false;
            }
            out.width = w;
            out.height = h;
            out.sizeGiven = true;
        } else {
            error = "unknown option \"" + std::string(flag) + "\"";
            return false;
        }
        // An empty argument gets past `value`, and the later checks read an empty string as "not
        // given". Numeric options have already refused it in ParseNumber.
        if ((flag == "--data-dir" || flag == "--screenshot" || flag == "--content" ||
             flag == "--record" || flag == "--replay") &&
            v.empty()) {
            error = std::string(flag) + " needs a non-empty value";
            return false;
        }
    }
    if (!out.replay.empty() && out.autoplay) {
        error = "--replay plays recorded input; it cannot be combined with --autoplay";
        return false;
    }
    // Without the first test, two unset paths would compare equal and every ordinary run would be
    // refused.
    if (!out.replay.empty() && out.replay == out.record) {
        error = "--record would overwrite the tape --replay reads";
        return false;
    }
    return true;
}

}  // namespace app
