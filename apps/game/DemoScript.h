#pragma once
// DemoScript: the scripted player of the headless demo. Every frame it gives
// the virtual input what a player would: walking, turning, shooting,
// switching guns, opening the inventory, answering a question. The plan
// repeats every 600 frames (12 s at the demo's 50 frames a second).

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
    /// Button taps given so far.
    int taps() const { return taps_; }

private:
    int taps_ = 0;
};

}  // namespace app
