#pragma once
// Autoplay: plays the game's story from the main menu to the final cut
// scene through the virtual input alone, as a person would: it clicks the
// menu, walks the player along navigation paths by turning the camera and
// pushing the stick, takes the pistol in hand, fights off the creatures that
// come near (the story waits meanwhile), takes items and uses objects from
// the action panel, saves at the save points, goes back to the menu, plays
// on and checks that the level came back as it was saved. It prints one
// line per story beat; a beat not reached in its time, or the player killed,
// prints what it was waiting for and ends the run as a failure. It reads the
// world to decide and never changes it, so a seed plays one story.

#include <memory>
#include <string>

#include "apps/game/BeatScript.h"
#include "apps/game/PathWalker.h"

namespace engine {
class World;
}

namespace app {

class Autoplay {
public:
    /// Frames the whole story may take (game time 0.02 s a frame).
    static constexpr int kMostFrames = 60 * 60 * 50;

    explicit Autoplay(engine::World& world);
    ~Autoplay();

    /// Called before every frame; false once the story is over or failed.
    bool BeforeFrame();
    bool succeeded() const { return script_.succeeded(); }
    /// Prints why the story did not finish (after a failure, or when the
    /// frames ran out).
    void ReportUnfinished();

    BeatScript& script() { return script_; }

private:
    struct Story;

    engine::World& world_;
    PathWalker walker_;
    BeatScript script_;
    std::unique_ptr<Story> story_;
};

}  // namespace app
