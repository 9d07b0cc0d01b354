#pragma once
// MoveAroundJob: a tutorial step that waits until the player has moved the
// look control (or the movement stick) far enough. Each counted axis adds
// its deflection times 0.3 a second, up to 1.5; the step is done when the
// two add up to 1. The names are crossed on purpose: `_vert` gathers the
// horizontal axis and `_horz` the vertical one.

#include "game/story/TutorialStep.h"

namespace game {

class MoveAroundJob : public TutorialStep {
public:
    float _vert = 0;
    float _horz = 0;
    bool _lookAraund = true;
    bool _MoveByArrow = false;

    static constexpr float kRate = 0.3f;     ///< progress a second at full deflection
    static constexpr float kAxisMax = 1.5f;  ///< most one axis gathers

    static void Describe(engine::Fields<MoveAroundJob>& f);

    void OnFrame() override;

private:
    void Gather(float dt);
};

}  // namespace game
