#pragma once
// DemoScript: the scripted player of the headless demo. Every frame it gives
// the virtual input what a player would. On a screen without a player (a
// menu) it taps the first button it sees, as a player starting the game
// would; with a player it walks, turns, shoots, switches guns, opens the
// inventory and answers a question. The plan repeats every 600 frames
// (12 s at the demo's 50 frames a second).

#include <cstdint>

namespace engine {
class World;
}

namespace app {

class DemoScript {
public:
    static constexpr int kLength = 600;  ///< frames before the plan repeats

    /// Feeds the input for frame `frame` (0 first) of the run.
    void Step(engine::World& world, int frame);
    /// Button taps and screen taps given so far.
    int taps() const { return taps_; }
    int screenTaps() const { return screenTaps_; }

private:
    bool TapFirstButton(engine::World& world);
    int taps_ = 0;
    int screenTaps_ = 0;
};

}  // namespace app
