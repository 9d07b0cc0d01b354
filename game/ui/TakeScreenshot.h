#pragma once
// TakeScreenshot: the Backslash key writes a numbered screenshot under the
// application's data folder. Numbering continues after the highest
// Screenshot_<n>.png already there, so a new session never overwrites the
// pictures of an earlier one.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class TakeScreenshot : public engine::Behaviour {
public:
    int supersize = 4;
    int screenshotIndex = 0;

    void OnFrame() override;

    /// Writes one screenshot (at the end of the frame).
    void Take();

    static void Describe(engine::Fields<TakeScreenshot>& f);
};

}  // namespace game
