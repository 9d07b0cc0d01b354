#pragma once
// BeatScript: a play-through as a list of story beats. Each beat drives the
// input for one frame at a time until what it waits for has happened; then
// its line is printed and the next beat begins. A beat that is not reached
// within its time ends the script, printing what it was waiting for.

#include <functional>
#include <string>
#include <vector>

namespace app {

class BeatScript {
public:
    struct Beat {
        std::string line;        ///< printed when the beat is reached
        std::string waitingFor;  ///< printed when it is not
        float timeout = 30;      ///< game seconds the beat may take
        /// One frame of the beat: drives input; true once the beat is reached.
        std::function<bool()> step;
        /// Whether something more urgent (creatures to fight off) may take
        /// the input for a while; not in a menu or a question window.
        bool interruptible = true;
    };
    using Output = std::function<void(const std::string&)>;

    /// Lines go to standard output and the failure to standard error unless set.
    BeatScript();
    void SetOutput(Output lines, Output failure);

    void Add(Beat beat);
    /// One frame of `dt` game seconds; false once the script is over.
    bool Step(float dt);
    /// Ends the script now as a failure of the current beat, with `why`.
    void Fail(const std::string& why);

    bool succeeded() const { return state_ == State::Done; }
    bool failed() const { return state_ == State::Failed; }
    /// The beat played now, or null once the script is over.
    const Beat* current() const { return current_ < beats_.size() ? &beats_[current_] : nullptr; }
    /// The line of beat `index` (0-based).
    const std::string& line(size_t index) const { return beats_[index].line; }
    /// Beats reached so far.
    size_t reached() const { return current_; }
    size_t size() const { return beats_.size(); }
    /// Game seconds spent in the current beat.
    float elapsed() const { return elapsed_; }
    const std::string& failure() const { return failure_; }

private:
    enum class State { Running, Done, Failed };

    std::vector<Beat> beats_;
    size_t current_ = 0;
    bool begun_ = false;
    float elapsed_ = 0;
    State state_ = State::Running;
    std::string failure_;
    Output lines_, failureOut_;
};

}  // namespace app
