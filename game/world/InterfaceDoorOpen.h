#pragma once
// InterfaceDoorOpen: a door with authored open and closed angles that other
// components drive (the door-set button, the cut-scene shower). It swings
// over about one second of physics steps with its collider off meanwhile.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class InterfaceDoorOpen : public engine::Behaviour {
public:
    bool _opened = false;
    engine::Vec3 _openAngle{0, 0, 0};   ///< local Euler degrees, open
    engine::Vec3 _closeAngle{0, 0, 0};  ///< local Euler degrees, closed

    static void Describe(engine::Fields<InterfaceDoorOpen>& f);

    /// Places the door in its authored state, without movement.
    void OnStart() override;

    bool Opened() const { return _opened; }
    /// A different value starts the swing towards it; the same does nothing.
    void SetOpened(bool value);

    /// The timed swings. The angles blend component by component, so a door
    /// from (0, 350, 0) to (0, 10, 0) turns the long way, through 340 degrees.
    engine::Sequence Open();
    engine::Sequence Close();

private:
    engine::Sequence Swing(engine::Vec3 from, engine::Vec3 to);
};

}  // namespace game
