#pragma once
// TutorialJobPressButton: a tutorial step that waits for a number of presses
// of one virtual button. When it comes up it hands the player what the
// button needs: the guns for "Fire2", cartridges for "Fire1".

#include <string>

#include "game/story/TutorialStep.h"

namespace game {

class TutorialJobPressButton : public TutorialStep {
public:
    std::string _buttonName = "Fire1";
    int _countPressedForComplited = 5;
    int _currentCountPressed = 0;

    static void Describe(engine::Fields<TutorialJobPressButton>& f);

    void OnStart() override;
    void OnFrame() override;

private:
    void GiveWhatTheButtonNeeds();
};

}  // namespace game
