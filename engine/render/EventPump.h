#pragma once
// EventPump: drains SDL's event queue at the start of every frame, before
// the virtual input takes the frame's events, and hands each event on:
//
//   keyboard, mouse, game pad, touch  -> VirtualInput's device events
//                                        (fingers 0, 1, ... in the order
//                                        they touch down); the interface
//                                        takes its pointers from there
//   F3                                -> the render system's debug overlay
//   closing the window                -> World::quitRequested
//
// While the stand-in advertisement covers the screen it takes the presses:
// a click, a touch, a pad button or Escape skips it once it may be skipped,
// and nothing reaches the game underneath.
//
// SDL stays inside this file's source.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"

union SDL_Event;

namespace engine {

class RenderSystem;

class EventPump : public WorldSystem {
public:
    /// Before the virtual input (10), which applies what was fed to it.
    static constexpr int kSystemOrder = 5;

    explicit EventPump(World& world);
    ~EventPump() override;

    void BeginFrame() override;

    /// Feeds one SDL event on as described above (the pump's own loop and
    /// tests call it).
    void Handle(const SDL_Event& e);

private:
    void OpenPads();
    void ClosePads();
    Vec2 ToScreen(float x, float y) const;  // window points (y down) to screen pixels (y up)
    Vec2 ScreenScale() const;
    int FingerSlot(int64_t finger, bool add);

    RenderSystem* render_ = nullptr;
    bool wired_ = false;
    bool controllers_ = false;
    std::vector<void*> pads_;  // open SDL game controllers
    std::array<int64_t, 10> fingers_{};  // SDL finger id per slot; 0: free
};

}  // namespace engine
