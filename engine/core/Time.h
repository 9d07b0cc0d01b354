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
    float scale = 1;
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
    static float Scale();
    static void SetScale(float scale);
    static float UnscaledDelta();
    static float UnscaledTime();
    static uint64_t FrameCount();
    static bool InPhysicsStep();
    /// Wall-clock time in 100 ns ticks since 0001-01-01 (only where wall time
    /// is meant).
    static int64_t WallTicks();
};

}  // namespace engine
