/*
 * Turns queued input changes into lines of text and back again, with the table kVerbs as the one
 * grammar for both directions. While recording, Record passes each change to WriteEvent, which
 * finds its row with VerbOf and writes the words its shape asks for. For reading, Read loads the
 * text and Parse runs a TapeReader over it, which splits each line with Words and decodes it with
 * Change. Named buttons and axes stay text until StartReplay looks up their indexes, so it has to
 * run before Replay. Replay and FrameDelta both rely on entries being in frame order, which the
 * reader enforces.
 */
#include "engine/input/InputTape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/Key.h"

namespace engine {

namespace {

constexpr std::string_view kMagic = "input-tape";
// Compared for equality as part of the first line, so a tape with a different number is refused,
// not half understood.
constexpr int kVersion = 1;
constexpr float kDefaultDelta = 0.02f;

using K = InputEventKind;

/// What follows the verb of a change.
enum class Shape {
    // The order of these values matters: TapeReader::Change uses them as indexes into kArgs, so a
    // new shape needs its count at the same place there.
    Key,         // KEY
    Number,      // N (mouse button, pad button)
    NumberValue, // N V (pad axis)
    Point,       // X Y
    PointMotion, // X Y DX DY
    Finger,      // ID
    FingerPoint, // ID X Y
    Name,        // "NAME"
    NameValue,   // "NAME" V
    Nothing,
};

struct Verb {
    std::string_view word;
    K kind;
    Shape shape;
    // The line may end in the word tap, which stands for value kFlag.
    bool tapAllowed = false;
    bool flagged = false;  // the kind with value kFlag (not a tap): mouse-move-to
    int limit = 0;         // numbers: 0 <= n < limit
};

// Each kind has one row, except MouseMove, which has two told apart by `flagged`. A new
// InputEventKind needs a row here, or VerbOf would write it as key-down.
constexpr Verb kVerbs[] = {
    {"key-down", K::KeyDown, Shape::Key, true},
    {"key-up", K::KeyUp, Shape::Key},
    {"mouse-move", K::MouseMove, Shape::PointMotion},
    {"mouse-move-to", K::MouseMove, Shape::Point, false, true},
    {"mouse-down", K::MouseButtonDown, Shape::Number, false, false, kMouseButtonCount},
    {"mouse-up", K::MouseButtonUp, Shape::Number, false, false, kMouseButtonCount},
    {"wheel", K::MouseWheel, Shape::Point},
    {"pad-down", K::PadButtonDown, Shape::Number, false, false,
     static_cast<int>(GamePadButton::Count)},
    {"pad-up", K::PadButtonUp, Shape::Number, false, false, static_cast<int>(GamePadButton::Count)},
    {"pad-axis", K::PadAxis, Shape::NumberValue, false, false, static_cast<int>(GamePadAxis::Count)},
    {"touch-begin", K::TouchBegin, Shape::FingerPoint, true},
    {"touch-move", K::TouchMove, Shape::FingerPoint},
    {"touch-end", K::TouchEnd, Shape::FingerPoint},
    {"touch-cancel", K::TouchCancel, Shape::Finger},
    {"press", K::ButtonPress, Shape::Name},
    {"release", K::ButtonRelease, Shape::Name},
    {"script-hold", K::ScriptHold, Shape::Name, true},
    {"script-release", K::ScriptRelease, Shape::Name},
    {"script-axis", K::ScriptAxis, Shape::NameValue},
    {"release-all", K::ReleaseAll, Shape::Nothing},
};

// The value picks the row for MouseMove only, because kFlag is 1 and 1 is also an ordinary axis
// reading. A MouseMove with value 1 becomes mouse-move-to, while a script-axis at 1 remains
// script-axis.
const Verb& VerbOf(const InputEvent& e) {
    for (const Verb& v : kVerbs)
        if (v.kind == e.kind && v.flagged == (e.kind == K::MouseMove && e.value == InputEvent::kFlag))
            return v;
    return kVerbs[0];  // every kind has a verb; see the table
}

// These are the shapes whose first argument is a quoted name.
bool Named(Shape s) {
    return s == Shape::Name || s == Shape::NameValue;
}

// ---------------------------------------------------------------- writing

std::string Number(float v) {
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // whatever the locale. 0.02f is written as 0.02 and replays bit for bit.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

// The inverse of the quoted branch in Words: a"b is written as "a\"b".
std::string Quoted(std::string_view s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + '"';
}

// ---------------------------------------------------------------- reading

/// Splits one line into words; a word in double quotes may hold spaces.
bool Words(std::string_view line, std::vector<std::string>& out, std::vector<bool>& quoted,
           std::string& error) {
    // `out` and `quoted` grow together, one flag per word, so callers can tell the name "tap" from
    // the bare word tap. A blank line succeeds with no words.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            ++i;
            // Tells a name that met its closing quote from one that ran off the end of the line.
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // The length is tested first, since a backslash may be the last character of
                    // the line.
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "a backslash in a name escapes only \" or \\";
                        return false;
                    }
                    c = line[i++];
                }
                w += c;
            }
            if (!closed) {
                error = "a name's closing quote is missing";
                return false;
            }
            out.push_back(std::move(w));
            quoted.push_back(true);
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
            out.push_back(std::move(w));
            quoted.push_back(false);
        }
    }
    return true;
}

template <class T>
bool ReadNumber(const std::string& word, T& out) {
    // The whole word must be used up: 12x stops early and fails, and so does a number too large
    // for T. For an unsigned T a minus sign fails as well.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    if (ec != std::errc() || end != word.data() + word.size()) return false;
    // from_chars accepts inf and nan, which must not get into positions or frame lengths.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

/// Reads the lines of a tape into `tape`.
class TapeReader {
public:
    // The text is a view and the other two are references, so all three must outlive the reader.
    // Reading moves pos_ forward for good, so one reader serves one Run.
    TapeReader(std::string_view text, InputTape::Header& header, std::string& error)
        : text_(text), header_(header), error_(error) {}

    // One entry of the tape. For a dt line only `frame` and `dt` count and `event` is a
    // placeholder; `name` is filled just for the named kinds.
    struct Parsed {
        uint64_t frame;
        InputEvent event;
        std::string name;
        bool isDelta = false;
        float dt = 0;
    };

    /// Reads every line; false with error_ set (without the file name).
    bool Run(std::vector<Parsed>& out, uint64_t& frames);

private:
    // Returns false so that callers can report and leave in one statement. The text starts with
    // the line number, to which Parse adds the name in front, as in run.txt:3: what.
    bool Fail(const std::string& what) {
        error_ = std::to_string(line_) + ": " + what;
        return false;
    }
    /// The file ended where line `line_ + 1` was due (or was cut inside a line).
    bool Missing(const std::string& what) {
        // NextLine has already counted and reported a line that was cut short, and that message is
        // the more exact one.
        if (!error_.empty()) return false;
        ++line_;
        return Fail(what);
    }
    bool NextLine(std::string_view& line);
    bool HeaderLine(std::string_view line, std::string_view key, int64_t lo, int64_t hi,
                    int64_t& value);
    bool Change(const std::vector<std::string>& w, const std::vector<bool>& q, Parsed& p);
    bool Float(const std::string& word, float& out, const char* what);

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 0;
    InputTape::Header& header_;
    std::string& error_;
};

bool TapeReader::NextLine(std::string_view& line) {
    // A properly ended last line leaves pos_ at the size of the text, so this false comes without
    // an error. Only the cut line below sets one, which is how callers tell the two apart.
    if (pos_ >= text_.size()) return false;
    size_t nl = text_.find('\n', pos_);
    ++line_;
    if (nl == std::string_view::npos) {
        // A writer always ends its lines; a last line without one was cut off.
        line = {};
        error_ = std::to_string(line_) + ": the line is cut short (no line end): the file is truncated";
        pos_ = text_.size();
        return false;
    }
    line = text_.substr(pos_, nl - pos_);
    // Accepts tapes whose line ends were turned into CR LF by an editor.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = nl + 1;
    return true;
}

// The value is 64 bits wide so that the full range of a uint32_t seed can be checked before Run
// narrows it.
bool TapeReader::HeaderLine(std::string_view line, std::string_view key, int64_t lo, int64_t hi,
                            int64_t& value) {
    std::vector<std::string> w;
    std::vector<bool> q;
    std::string err;
    if (!Words(line, w, q, err)) return Fail(err);
    // The order of the tests counts: the size guards both indexes, and `value` is compared only
    // once it has been read.
    if (w.size() != 2 || w[0] != key || !ReadNumber(w[1], value) || value < lo || value > hi)
        return Fail("expected \"" + std::string(key) + " N\" with N in " + std::to_string(lo) +
                    ".." + std::to_string(hi));
    return true;
}

bool TapeReader::Float(const std::string& word, float& out, const char* what) {
    if (!ReadNumber(word, out)) return Fail(std::string(what) + " \"" + word + "\" is not a finite number");
    return true;
}

// Needs at least two words, which Run has checked: w[0] is the frame, w[1] the verb, and arguments
// start at w[2]. On failure `p` may be partly filled, and Run drops it.
bool TapeReader::Change(const std::vector<std::string>& w, const std::vector<bool>& q, Parsed& p) {
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (!q[1] && w[1] == v.word) verb = &v;
    if (!verb) return Fail("unknown change \"" + w[1] + "\"");
    // Number of arguments for each Shape, in the order of the enumeration.
    static constexpr int kArgs[] = {1, 1, 2, 2, 4, 1, 3, 1, 2, 0};
    const size_t args = static_cast<size_t>(kArgs[static_cast<int>(verb->shape)]);
    bool tap = false;
    // Only a bare extra word counts as the mark. `5 key-down W tap` has 4 words, 2 + 1 + 1, and is
    // a tap; `5 script-hold "tap"` has 3 and holds a button called tap.
    if (verb->tapAllowed && w.size() == 2 + args + 1 && !q.back() && w.back() == "tap") tap = true;
    if (w.size() != 2 + args + (tap ? 1 : 0))
        return Fail("\"" + w[1] + "\" takes " + std::to_string(args) + " value(s)" +
                    (verb->tapAllowed ? " and an optional \"tap\"" : ""));
    // Quotes belong on the name and nowhere else, so a quoted number or key is refused.
    for (size_t i = 2; i < 2 + args; ++i) {
        const bool wantName = Named(verb->shape) && i == 2;
        if (q[i] != wantName)
            return Fail(wantName ? "\"" + w[1] + "\" needs a name in double quotes"
                                 : "\"" + w[i] + "\" must not be quoted");
    }
    InputEvent& e = p.event;
    e = InputEvent(verb->kind);
    // No verb that can carry the flag also reads a value, so the cases below do not overwrite it.
    if (tap || verb->flagged) e.value = InputEvent::kFlag;
    switch (verb->shape) {
        case Shape::Key: {
            Key k = KeyFromName(w[2]);
            if (k == Key::None) return Fail("unknown key \"" + w[2] + "\"");
            e.code = static_cast<int>(k);
            break;
        }
        case Shape::Number:
        case Shape::NumberValue:
            if (!ReadNumber(w[2], e.code) || e.code < 0 || e.code >= verb->limit)
                return Fail("\"" + w[2] + "\" is not a number 0.." + std::to_string(verb->limit - 1));
            if (verb->shape == Shape::NumberValue) {
                if (!Float(w[3], e.value, "the value")) return false;
                // The range applies to pad axes; a script-axis takes any finite value.
                if (e.value < -1 || e.value > 1) return Fail("a pad axis reads -1..1");
            }
            break;
        case Shape::PointMotion:
            // The motion stands last on the line but is read first, so that the position can share
            // the next case. `5 mouse-move 10 20 1 -2` gives a = (10, 20) and b = (1, -2).
            if (!Float(w[4], e.b.x, "the motion") || !Float(w[5], e.b.y, "the motion")) return false;
            [[fallthrough]];
        case Shape::Point:
            if (!Float(w[2], e.a.x, "the position") || !Float(w[3], e.a.y, "the position"))
                return false;
            break;
        case Shape::FingerPoint:
            // The coordinates follow the finger's id, which the next case reads from w[2].
            if (!Float(w[3], e.a.x, "the position") || !Float(w[4], e.a.y, "the position"))
                return false;
            [[fallthrough]];
        case Shape::Finger:
            if (!ReadNumber(w[2], e.code)) return Fail("finger \"" + w[2] + "\" is not a whole number");
            break;
        case Shape::NameValue:
            if (!Float(w[3], e.value, "the value")) return false;
            [[fallthrough]];
        case Shape::Name:
            // Parse takes a non-empty name as the sign that an entry needs a lookup, so an empty
            // one would leave its code at 0 unnoticed.
            if (w[2].empty()) return Fail("a name is empty");
            p.name = w[2];
            break;
        case Shape::Nothing:
            break;
    }
    return true;
}

// Reads three fixed header lines, then entries until the end line. `frames` is set only on
// success, while header_ and `out` may hold part of a tape after a failure.
bool TapeReader::Run(std::vector<Parsed>& out, uint64_t& frames) {
    std::string_view line;
    int64_t v = 0;
    if (!NextLine(line)) return Missing("the file is empty");
    if (line != std::string(kMagic) + " " + std::to_string(kVersion))
        return Fail("not an input tape (expected \"" + std::string(kMagic) + " " +
                    std::to_string(kVersion) + "\")");
    if (!NextLine(line)) return Missing("the seed line is missing: the file is truncated");
    if (!HeaderLine(line, "seed", 0, UINT32_MAX, v)) return false;
    header_.seed = static_cast<uint32_t>(v);
    if (!NextLine(line)) return Missing("the scene line is missing: the file is truncated");
    if (!HeaderLine(line, "scene", 0, 1 << 20, v)) return false;
    header_.scene = static_cast<int>(v);

    // Frames may repeat but not go down. Replay's cursor and the binary search in FrameDelta both
    // depend on this order.
    uint64_t last = 1;
    for (;;) {
        if (!NextLine(line))
            return Missing("the closing \"N end\" line is missing: the file is truncated");
        std::vector<std::string> w;
        std::vector<bool> q;
        std::string err;
        if (!Words(line, w, q, err)) return Fail(err);
        // Blank lines are allowed between entries and still count in the line numbers of messages.
        if (w.empty()) continue;
        uint64_t frame = 0;
        if (q[0] || !ReadNumber(w[0], frame) || frame < 1)
            return Fail("a line starts with its frame number (1 or more), not \"" + w[0] + "\"");
        if (frame < last)
            return Fail("frame " + std::to_string(frame) + " comes after frame " +
                        std::to_string(last));
        last = frame;
        if (w.size() < 2) return Fail("frame " + w[0] + " names no change");
        // The end line has passed the order test too, so the run's length is at least the frame of
        // its last entry.
        if (!q[1] && w[1] == "end") {
            if (w.size() != 2) return Fail("\"end\" takes nothing more");
            // Even a blank line here is refused. An unfinished piece of a line makes NextLine
            // return false but sets error_, hence the second test.
            if (NextLine(line)) return Fail("nothing may follow the \"end\" line");
            if (!error_.empty()) return false;
            frames = frame;
            return true;
        }
        // InputEvent has no default constructor; ReleaseAll merely fills the place until Change
        // sets the real event, or for good on a dt line.
        Parsed p{frame, InputEvent(K::ReleaseAll), {}};
        if (!q[1] && w[1] == "dt") {
            if (w.size() != 3 || q[2] || !ReadNumber(w[2], p.dt) || p.dt <= 0 || p.dt > 10)
                return Fail("\"dt\" takes a frame length in seconds (above 0, at most 10)");
            p.isDelta = true;
        } else if (!Change(w, q, p)) {
            return false;
        }
        out.push_back(std::move(p));
    }
}

}  // namespace

// ---------------------------------------------------------------- recording

bool InputTape::StartRecording(const std::string& path, VirtualInput& input, const Header& header,
                               std::string& error) {
    // Binary mode keeps each line end as a single \n on every platform.
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the input tape \"" + path + "\"";
        return false;
    }
    // Kept for as long as recording goes on, since WriteEvent asks it for button and axis names;
    // it must outlive the recording.
    input_ = &input;
    header_ = header;
    replaying_ = false;
    // No real frame lasts -1 seconds, so the first NoteFrameDelta writes its line.
    lastDelta_ = -1;
    out_ << kMagic << ' ' << kVersion << "\nseed " << header.seed << "\nscene " << header.scene
         << '\n';
    return true;
}

void InputTape::NoteFrameDelta(uint64_t frame, float dt) {
    // The comparison is exact: a hundred frames of 0.02 give one line, and the slightest change
    // gives another. Calls here and to Record have to follow frame order together, because the
    // reader refuses a frame lower than the one before it.
    if (!out_.is_open() || dt == lastDelta_) return;
    lastDelta_ = dt;
    out_ << frame << " dt " << Number(dt) << '\n';
}

void InputTape::Record(uint64_t frame, const std::vector<InputEvent>& changes) {
    if (!out_.is_open()) return;
    for (const InputEvent& e : changes) WriteEvent(frame, e);
}

// The counterpart of TapeReader::Change: the words of each shape must go out in the order in which
// that method reads them.
void InputTape::WriteEvent(uint64_t frame, const InputEvent& e) {
    const Verb& v = VerbOf(e);
    out_ << frame << ' ' << v.word;
    auto put = [&](float f) { out_ << ' ' << Number(f); };
    switch (v.shape) {
        case Shape::Key:
            out_ << ' ' << KeyName(static_cast<Key>(e.code));
            break;
        case Shape::Number:
            out_ << ' ' << e.code;
            break;
        case Shape::NumberValue:
            out_ << ' ' << e.code;
            put(e.value);
            break;
        case Shape::Point:
            put(e.a.x);
            put(e.a.y);
            break;
        case Shape::PointMotion:
            put(e.a.x);
            put(e.a.y);
            put(e.b.x);
            put(e.b.y);
            break;
        case Shape::Finger:
            out_ << ' ' << e.code;
            break;
        case Shape::FingerPoint:
            out_ << ' ' << e.code;
            put(e.a.x);
            put(e.a.y);
            break;
        case Shape::Name:
            // The code is an index into this input's table, so the name is written instead and
            // StartReplay finds the index in the input that replays it.
            out_ << ' ' << Quoted(input_->ButtonName(e.code));
            break;
        case Shape::NameValue:
            out_ << ' ' << Quoted(input_->AxisName(e.code));
            put(e.value);
            break;
        case Shape::Nothing:
            break;
    }
    // Checking tapAllowed keeps a pad-axis or script-axis at exactly 1 from being written as a
    // tap.
    if (v.tapAllowed && e.value == InputEvent::kFlag) out_ << " tap";
    out_ << '\n';
}

// Without an open recording there is nothing to finish, and that counts as success. After closing,
// NoteFrameDelta and Record do nothing.
bool InputTape::Finish(uint64_t frames, std::string& error) {
    if (!out_.is_open()) return true;
    out_ << frames << " end\n";
    // Buffered text has to reach the file before the state is read, or a full disk could go
    // unnoticed. Stream errors stick, so a failure of an earlier line shows here as well.
    out_.flush();
    const bool ok = static_cast<bool>(out_);
    out_.close();
    if (!ok) error = "the input tape could not be written completely";
    return ok;
}

// ---------------------------------------------------------------- replay

bool InputTape::Read(const std::string& path, InputTape& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the input tape";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // An empty file arrives as empty text and gets Parse's message for it. The temporary string
    // lasts through the call, and Parse copies what it keeps.
    return Parse(text.str(), path, out, error);
}

bool InputTape::Parse(std::string_view text, const std::string& name, InputTape& out,
                      std::string& error) {
    Header header;
    std::vector<TapeReader::Parsed> parsed;
    uint64_t frames = 0;
    std::string why;
    if (!TapeReader(text, header, why).Run(parsed, frames)) {
        error = name + ":" + why;
        return false;
    }
    // Only a tape read whole replaces what `out` held.
    InputTape tape;
    // Entries are collected in a local tape, with dt lines going to deltas_ and the rest to
    // entries_, both in file order.
    tape.header_ = header;
    tape.frames_ = frames;
    for (auto& p : parsed) {
        if (p.isDelta) {
            tape.deltas_.push_back({p.frame, p.dt});
            continue;
        }
        Entry e{p.frame, p.event};
        if (!p.name.empty()) {
            // Each distinct name is stored once: press "Fire1", release "Fire1", script-axis
            // "Turn" leave two names and the indexes 0, 0, 1. A button and an axis of the same
            // name share the text.
            size_t i = 0;
            while (i < tape.names_.size() && tape.names_[i] != p.name) ++i;
            if (i == tape.names_.size()) tape.names_.push_back(p.name);
            e.name = static_cast<int>(i);
        }
        tape.entries_.push_back(e);
    }
    out.header_ = tape.header_;
    out.frames_ = tape.frames_;
    out.entries_ = std::move(tape.entries_);
    out.deltas_ = std::move(tape.deltas_);
    out.names_ = std::move(tape.names_);
    // replaying_ is not touched, and named entries still have code 0: StartReplay deals with both.
    out.cursor_ = 0;
    return true;
}

void InputTape::StartReplay(VirtualInput& input) {
    // Button and axis names live in separate tables of the input.
    for (Entry& e : entries_) {
        // Entries without a name already hold their final code. The names are kept, so another
        // call with a different input resolves them all anew.
        if (e.name < 0) continue;
        const std::string& n = names_[static_cast<size_t>(e.name)];
        e.event.code = e.event.kind == K::ScriptAxis ? input.AxisIndexOf(n) : input.ButtonIndexOf(n);
    }
    cursor_ = 0;
    replaying_ = true;
}

bool InputTape::Replay(uint64_t frame, std::vector<InputEvent>& out) {
    // False means that this tape is not feeding input. During a replay the result is true even for
    // a frame without changes.
    if (!replaying_) return false;
    // Appends to `out` without clearing it and gives each entry once. With entries at frames 1, 5,
    // 5 and 8, a call for 5 after one for 1 adds two. Because of the <=, changes of a skipped
    // frame arrive late and are not lost.
    while (cursor_ < entries_.size() && entries_[cursor_].frame <= frame)
        out.push_back(entries_[cursor_++].event);
    return true;
}

float InputTape::FrameDelta(uint64_t frame) const {
    // A window's recording changes length nearly every frame: search, not scan.
    auto after = std::upper_bound(deltas_.begin(), deltas_.end(), frame,
                                  [](uint64_t f, const Delta& d) { return f < d.frame; });
    // `after` is the first length that starts later than `frame`, so the one before it is in
    // force. With 0.02 from frame 1 and 0.05 from frame 10, frame 9 gives 0.02 and frame 10 gives
    // 0.05.
    return after == deltas_.begin() ? kDefaultDelta : std::prev(after)->dt;
}

}  // namespace engine
