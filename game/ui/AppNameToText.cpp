/*
 * Copies the product name once, at start; without a text component on the object nothing happens.
 */
#include "game/ui/AppNameToText.h"

#include "engine/data/Registry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"

namespace game {

void AppNameToText::OnStart() {
    if (auto* label = GetComponent<engine::Text>())
        label->text = engine::Application::productName();
}

REGISTER_COMPONENT(AppNameToText);

}  // namespace game
