#pragma once
// LocalizeToRus: every label is written in the default language in the scene
// and carries its Russian text beside it; when the game speaks Russian (the
// language setting, or the device's language while the setting leaves it to
// the system) the label shows that. A change of the setting shows at once.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class LocalizeToRus : public engine::Behaviour {
public:
    std::string _rusStr;

    void OnStart() override;
    void OnEnable() override;

    static void Describe(engine::Fields<LocalizeToRus>& f);

    /// Shows the label in the game's language now: the Russian text, or the
    /// text the label had when this started.
    void Apply();
    /// Gives the label new texts in both languages (a label whose wording
    /// is chosen at run time) and shows the right one.
    void SetTexts(std::string text, std::string rusText);

private:
    std::string defaultText_;
    bool started_ = false;
};

}  // namespace game
