#pragma once
// Game time of the current world. Inside a physics step Now() is that step's
// physics time and Delta() the fixed step; in frame hooks Delta() is the
// (scaled, clamped) frame time.

#include <cstdint>

namespace engine {

struct TimeState {
    double now = 0;          // what Now() reports at this point of the frame
    double frameTime = 0;    // game time at the current frame
    double physicsTime = 0;  // game time of the latest physics step
    float delta = 0;
    float frameDelta = 0;
    float unscaledDelta = 0;
    double unscaledTime = 0;
    float fixedDelta = 0.02f;
    float scale = 1;         // as set; held at 0 while holds > 0
    int holds = 0;           // who stopped game time (the pause screen, an ad)
    uint64_t frameCount = 0;
    uint64_t stepCount = 0;  // physics steps taken so far
    bool inPhysicsStep = false;
};

struct Time {
    static float Now();
    static double NowPrecise();
    static float Delta();
    static float PhysicsTime();
    static float FixedDelta();
    static void SetFixedDelta(float seconds);
    /// The time scale in force: 0 while a hold stops game time, else the
    /// one set.
    static float Scale();
    static void SetScale(float scale);
    /// Stops game time (physics steps, timers, sequences) until every hold
    /// is released, whatever the scale; the scale set before or meanwhile
    /// comes back with the last release. Holds count, so a pause screen and
    /// an advertisement each keep their own.
    static void AddHold();
    static void RemoveHold();
    static bool held();
    static float UnscaledDelta();
    static float UnscaledTime();
    static uint64_t FrameCount();
    static bool InPhysicsStep();
    /// Wall-clock time in 100 ns ticks since 0001-01-01 (only where wall time
    /// is meant).
    static int64_t WallTicks();
};

}  // namespace engine
