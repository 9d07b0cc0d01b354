#include "apps/game/DemoScript.h"

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"

namespace app {

void DemoScript::Step(engine::World& world, int frame) {
    auto* input = world.FindSystem<engine::VirtualInput>();
    if (!input) return;
    auto& s = input->script();
    const int f = frame % kLength;
    auto tap = [&](const char* button) {
        s.Tap(button);
        ++taps_;
    };
    switch (f) {
        case 10: s.SetAxis("Vertical", 1); break;                // walk ahead
        case 150:                                                // and curve round
            s.SetAxis("Horizontal", 0.6f);
            s.SetAxis("Mouse X", 0.4f);
            break;
        case 250:
            s.SetAxis("Horizontal", 0);
            s.SetAxis("Mouse X", 0);
            s.SetAxis("Vertical", 0);
            break;
        case 300: tap("Fire2"); break;                           // take the next gun
        case 420: tap("Fire3"); break;                           // open the inventory
        case 440: tap("Fire3"); break;                           // and close it
        case 460:                                                // back off slowly
            s.SetAxis("Vertical", -1);
            s.HoldKey(engine::Key::LeftShift);
            break;
        case 520:
            s.SetAxis("Vertical", 0);
            s.ReleaseKey(engine::Key::LeftShift);
            break;
        case 540: tap("Submit"); break;
        case 560: tap("Cancel"); break;
        case 580: s.Clear(); break;
        default: break;
    }
    // Shoot in bursts while standing.
    if (f >= 260 && f < 400 && f % 20 == 0) tap("Fire1");
}

}  // namespace app
