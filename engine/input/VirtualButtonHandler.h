#pragma once
// VirtualButtonHandler: the link between an on-screen control and a virtual
// button. Its down and up states press and release the button `Name`; UI
// events bind SetDownState / SetUpState by name in scene data. A handler that
// goes away while down lets its button go, so a control hidden mid-press
// (a cut scene hides the controls) never leaves the button held.
//
//   {"type": "VirtualButtonHandler", "Name": "Fire2"}

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class Fields;

class VirtualButtonHandler : public Behaviour {
public:
    std::string Name = "Fire1";

    void OnDisable() override;

    /// Presses `Name` (from the next frame on).
    void SetDownState();
    /// Releases `Name`.
    void SetUpState();
    bool isDown() const { return down_; }

    static void Describe(Fields<VirtualButtonHandler>& f);

private:
    bool down_ = false;
};

}  // namespace engine
