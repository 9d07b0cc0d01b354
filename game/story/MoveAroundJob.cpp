/*
 * Turns axis input into progress for a tutorial step. Each frame Gather adds to two running sums,
 * OnFrame clamps them, and their total goes to the base class, which shows it and ends the step.
 */
#include "game/story/MoveAroundJob.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace game {

void MoveAroundJob::Describe(engine::Fields<MoveAroundJob>& f) {
    f.Base<TutorialStep>();
    f.Field("_lookAraund", &MoveAroundJob::_lookAraund);
    f.Field("_MoveByArrow", &MoveAroundJob::_MoveByArrow);
}

void MoveAroundJob::OnFrame() {
    Gather(engine::Time::Delta());
    _vert = std::clamp(_vert, 0.0f, kAxisMax);
    _horz = std::clamp(_horz, 0.0f, kAxisMax);
    // One axis can finish the step alone: held at 1, it gathers 0.3 a second and reaches 1 after
    // about 3.3 seconds.
    const float progress = _vert + _horz;
    Progress(progress, progress >= 1);
}

void MoveAroundJob::Gather(float dt) {
    using engine::Input;
    const char* first = "Mouse X";
    const char* second = "Mouse Y";
    if (_MoveByArrow) {
        // Moving while looking around: walking alone or looking alone counts nothing.
        if (_lookAraund && Input::GetAxis("Mouse X") == 0 && Input::GetAxis("Mouse Y") == 0) return;
        first = "Horizontal";
        second = "Vertical";
    }
    // The absolute value makes both directions count, so moving back doesn't undo progress.
    _vert += std::abs(Input::GetAxis(first)) * kRate * dt;
    _horz += std::abs(Input::GetAxis(second)) * kRate * dt;
}

REGISTER_COMPONENT(MoveAroundJob);

}  // namespace game
