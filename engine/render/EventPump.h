#pragma once
// EventPump: drains SDL's event queue once a frame. Window events (close,
// resize) and the renderer's own keys come back in Result; keyboard, mouse,
// game pad and touch events go on to the virtual input.

#include <vector>

namespace engine {

class World;

class EventPump {
public:
    /// Starts SDL's game controller part (SDL video must be running), so
    /// pads plugged in now or later arrive as events.
    EventPump();
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    struct Result {
        bool quit = false;           ///< the window was closed
        bool toggleOverlay = false;  ///< the debug overlay key went down
        bool resized = false;
    };
    void Pump(World& world, Result& result);

private:
    std::vector<void*> pads_;  // open SDL game controllers
    bool controllers_ = false;
};

}  // namespace engine
