/*
 * Reads and adjusts the clock of whichever world is current, looking that world up again on each
 * access. Nothing here advances the clock; only WallTicks works without a world, from the system
 * clock.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/World.h"

namespace engine {

namespace {
TimeState& State() {
    return World::Current().time();
}
}  // namespace

float Time::Now() {
    return static_cast<float>(State().now);
}
double Time::NowPrecise() {
    return State().now;
}
float Time::Delta() {
    return State().delta;
}
float Time::PhysicsTime() {
    return static_cast<float>(State().physicsTime);
}
float Time::FixedDelta() {
    return State().fixedDelta;
}
void Time::SetFixedDelta(float seconds) {
    // Zero, negative and NaN steps leave the old value in place.
    if (seconds > 0) State().fixedDelta = seconds;
}
float Time::Scale() {
    return State().holds > 0 ? 0.0f : State().scale;
}
void Time::SetScale(float scale) {
    State().scale = scale < 0 ? 0 : scale;
}
void Time::AddHold() {
    ++State().holds;
}
void Time::RemoveHold() {
    // An unmatched release is ignored; a negative count would make the next AddHold fail to stop
    // time.
    if (State().holds > 0) --State().holds;
}
bool Time::held() {
    return State().holds > 0;
}
float Time::UnscaledDelta() {
    return State().unscaledDelta;
}
float Time::UnscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
uint64_t Time::FrameCount() {
    return State().frameCount;
}
bool Time::InPhysicsStep() {
    return State().inPhysicsStep;
}

int64_t Time::WallTicks() {
    // Ticks between 0001-01-01 and the Unix epoch.
    constexpr int64_t kEpochTicks = 621355968000000000LL;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // One tick is 100 ns, so a second adds 10,000,000.
    return kEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

namespace detail {
double SequenceNow() {
    return State().now;
}
}  // namespace detail

}  // namespace engine
