/*
 * Keeps both wordings of a label and writes the one that fits the current language. OnStart
 * captures the default text; until then Apply does nothing, so an empty default cannot replace the
 * scene's wording.
 */
#include "game/ui/LocalizeToRus.h"

#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/ui/GameSettings.h"

namespace game {

void LocalizeToRus::OnStart() {
    auto* label = GetComponent<engine::Text>();
    if (!label) return;
    // Must be read before the Russian text goes in, or the default wording would be lost.
    defaultText_ = label->text;
    started_ = true;
    if (GameSettings::IsRussian()) label->text = _rusStr;
}

void LocalizeToRus::OnEnable() {
    // The language may have changed while the label was hidden.
    if (started_) Apply();
}

void LocalizeToRus::Apply() {
    if (!started_) return;
    if (auto* label = GetComponent<engine::Text>()) label->text = GameSettings::IsRussian() ? _rusStr : defaultText_;
}

void LocalizeToRus::SetTexts(std::string text, std::string rusText) {
    _rusStr = std::move(rusText);
    // After the start the stored default is replaced and shown.
    if (started_) {
        defaultText_ = std::move(text);
        Apply();
    } else if (auto* label = GetComponent<engine::Text>()) {
        label->text = std::move(text);  // read as the default when this starts
    }
}

void LocalizeToRus::Describe(engine::Fields<LocalizeToRus>& f) {
    f.Field("_rusStr", &LocalizeToRus::_rusStr);
}

REGISTER_COMPONENT(LocalizeToRus);

}  // namespace game
