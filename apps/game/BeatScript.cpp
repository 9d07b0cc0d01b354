/*
 * Plays the added beats in order, one at a time, and keeps the outcome. Step runs the current beat
 * once a frame until it is reached, fails or outlasts its time. Once the state has left Running,
 * further calls to Step do nothing and return false.
 */
#include "apps/game/BeatScript.h"

#include <cstdio>

namespace app {

BeatScript::BeatScript()
    : lines_([](const std::string& s) {
          std::printf("%s\n", s.c_str());
          std::fflush(stdout);
      }),
      failureOut_([](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); }) {}

void BeatScript::SetOutput(Output lines, Output failure) {
    lines_ = std::move(lines);
    failureOut_ = std::move(failure);
}

void BeatScript::Add(Beat beat) {
    beats_.push_back(std::move(beat));
}

// Only the first failure is kept and printed, and a script that is already done stays done.
void BeatScript::Fail(const std::string& why) {
    if (state_ != State::Running) return;
    state_ = State::Failed;
    failure_ = why;
    failureOut_(why);
}

bool BeatScript::Step(float dt) {
    if (state_ == State::Running && current_ >= beats_.size()) state_ = State::Done;
    if (state_ != State::Running) return false;
    Beat& beat = beats_[current_];
    if (!begun_) {
        begun_ = true;
        elapsed_ = 0;
    }
    // The step runs before its frame is timed, so a beat reached on its last frame still counts. A
    // beat without a step function waits for its timeout.
    if (beat.step && beat.step()) {
        lines_(beat.line);
        ++current_;
        begun_ = false;
        if (current_ >= beats_.size()) state_ = State::Done;
        return state_ == State::Running;
    }
    if (state_ != State::Running) return false;  // the step failed the script itself
    elapsed_ += dt;
    if (elapsed_ > beat.timeout) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", beat.timeout);
        Fail("beat " + std::to_string(current_ + 1) + " not reached in " + seconds +
             " s: waited for " + beat.waitingFor);
        return false;
    }
    return true;
}

}  // namespace app
