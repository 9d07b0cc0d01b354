#include "game/ui/LocalizeToRus.h"

#include "engine/data/Registry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"

namespace game {

void LocalizeToRus::OnStart() {
    if (engine::Application::systemLanguage() != engine::SystemLanguage::Russian) return;
    if (auto* label = GetComponent<engine::Text>()) label->text = _rusStr;
}

void LocalizeToRus::Describe(engine::Fields<LocalizeToRus>& f) {
    f.Field("_rusStr", &LocalizeToRus::_rusStr);
}

REGISTER_COMPONENT(LocalizeToRus);

}  // namespace game
