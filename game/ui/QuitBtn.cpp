/*
 * Gives a button a Quit method, registered by name, that passes the request to
 * engine::Application.
 */
#include "game/ui/QuitBtn.h"

#include "engine/data/Registry.h"
#include "engine/platform/Application.h"

namespace game {

void QuitBtn::Quit() { engine::Application::Quit(); }

void QuitBtn::Describe(engine::Fields<QuitBtn>& f) { f.Method("Quit", &QuitBtn::Quit); }

REGISTER_COMPONENT(QuitBtn);

}  // namespace game
