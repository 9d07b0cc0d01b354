/*
 * Feeds the virtual input from a fixed timetable, chosen by the frame number alone, without
 * checking whether an action worked. Before the timetable, a scene without a player gets one touch
 * on a button. Only the two tap counters are kept between frames.
 */
#include "apps/game/DemoScript.h"

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace app {

bool DemoScript::TapFirstButton(engine::World& world) {
    auto* input = world.FindSystem<engine::VirtualInput>();
    if (!input) return false;
    for (engine::Button* b : world.scene().FindObjectsOfType<engine::Button>()) {
        auto* rect = b->GetComponent<engine::RectTransform>();
        // Buttons that are off, not interactable or without a rectangle are passed over. The touch
        // goes to the middle: corners (100, 40) and (300, 80) give (200, 60).
        if (!b->isActiveAndEnabled() || !b->interactable || !rect) continue;
        engine::Vec2 lo, hi;
        rect->ScreenBounds(lo, hi);
        input->script().TapTouch(0, (lo + hi) * 0.5f);
        ++screenTaps_;
        return true;
    }
    return false;
}

void DemoScript::Step(engine::World& world, int frame) {
    auto* input = world.FindSystem<engine::VirtualInput>();
    if (!input) return;
    auto& s = input->script();
    // Frame 605 is frame 5 of the second round.
    const int f = frame % kLength;
    auto tap = [&](const char* button) {
        s.Tap(button);
        ++taps_;
    };
    // A menu first: start the game the way a player would.
    if (f == 5 && !world.scene().FindWithTag("Player")) TapFirstButton(world);
    // An axis holds its value until it is set again, so the walk begun at 10 lasts until 250, and
    // the curve from 150 is added to it.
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
        // Leaves twenty idle frames before the plan starts over.
        case 580: s.Clear(); break;
        default: break;
    }
    // Shoot in bursts while standing.
    if (f >= 260 && f < 400 && f % 20 == 0) tap("Fire1");
}

}  // namespace app
