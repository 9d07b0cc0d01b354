#pragma once
// InputTape: a run's input written to a text file and played back from it.
//
// Recording writes every change of VirtualInput's queue with the frame it
// takes effect in, and the frame length whenever it changes; with the same
// seed, content and data folder a replay of the file plays the same game.
// Replaying feeds the recorded changes in place of every live source; what
// follows from them (taps lifting a frame later, on-screen buttons pressed by
// a replayed touch, joystick axes) is worked out again as it was the first
// time.
//
// Usage:
//   1. Record: StartRecording(path, input, header), input.SetTape(&tape),
//      NoteFrameDelta(frame, dt) before each frame, Finish(frames) at the end.
//   2. Replay: Read(path, tape, error) checks the whole file first; only then
//      StartReplay(input), input.SetTape(&tape), and run frames() frames of
//      FrameDelta(frame) seconds.
//
// The file, one entry a line (names in double quotes, \" and \\ escaped):
//   input-tape 1
//   seed 42
//   scene 1
//   1 dt 0.02                      frames from 1 on last 0.02 s
//   5 key-down W [tap]             key-up KEY
//   5 mouse-move X Y DX DY         mouse-move-to X Y (motion measured on arrival)
//   5 mouse-down B                 mouse-up B, wheel X Y
//   5 pad-down B                   pad-up B, pad-axis A V (enumeration numbers)
//   5 touch-begin ID X Y [tap]     touch-move ID X Y, touch-end ID X Y, touch-cancel ID
//   5 press "Fire1"                release "NAME" (on-screen buttons)
//   5 script-hold "Fire1" [tap]    script-release "NAME", script-axis "NAME" V
//   5 release-all
//   900 end                        the run's length; a file without it is cut short
// Frame numbers are the world's frame count (the first frame is 1) and never
// go down.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/VirtualInput.h"

namespace engine {

class InputTape : public VirtualInput::Tape {
public:
    struct Header {
        uint32_t seed = 0;
        int scene = 0;  ///< build index the run started on
    };

    // ---- recording
    /// Creates (or replaces) `path` and writes the header; false with `error`.
    bool StartRecording(const std::string& path, VirtualInput& input, const Header& header,
                        std::string& error);
    /// The length in seconds of frame `frame`; written only when it changes.
    void NoteFrameDelta(uint64_t frame, float dt);
    /// Writes the closing line: the run lasted `frames` frames. False with
    /// `error` when anything could not be written.
    bool Finish(uint64_t frames, std::string& error);
    void Record(uint64_t frame, const std::vector<InputEvent>& changes) override;

    // ---- replay
    /// Reads and checks a whole tape. On failure `error` is "FILE:LINE: what"
    /// and `out` is left as it was.
    static bool Read(const std::string& path, InputTape& out, std::string& error);
    /// The same from text; `name` stands for the file in messages.
    static bool Parse(std::string_view text, const std::string& name, InputTape& out,
                      std::string& error);
    /// Resolves the recorded names against `input` and rewinds to frame 1.
    void StartReplay(VirtualInput& input);
    bool Replay(uint64_t frame, std::vector<InputEvent>& out) override;
    /// The recorded length of frame `frame` (0.02 s before the first dt line).
    float FrameDelta(uint64_t frame) const;

    const Header& header() const { return header_; }
    /// Frames the recorded run lasted.
    uint64_t frames() const { return frames_; }
    /// Recorded changes.
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        uint64_t frame;
        InputEvent event;
        int name = -1;  // index in names_ for the named kinds
    };
    struct Delta {
        uint64_t frame;
        float dt;
    };

    void WriteEvent(uint64_t frame, const InputEvent& e);

    Header header_;
    std::vector<Entry> entries_;
    std::vector<Delta> deltas_;
    std::vector<std::string> names_;
    uint64_t frames_ = 0;

    // replay
    size_t cursor_ = 0;
    bool replaying_ = false;

    // recording
    std::ofstream out_;
    VirtualInput* input_ = nullptr;
    float lastDelta_ = -1;
};

}  // namespace engine
