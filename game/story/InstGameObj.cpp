/*
 * Schedules a single delayed call at start, which clones the template and logs the elapsed ticks
 * as a bare number.
 */
#include "game/story/InstGameObj.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace game {

void InstGameObj::Describe(engine::Fields<InstGameObj>& f) {
    f.Field("objGame", &InstGameObj::objGame);
    f.Method("doit", &InstGameObj::doit);
}

void InstGameObj::OnStart() { CallLater(&InstGameObj::doit, kDelay); }

void InstGameObj::doit() {
    // A template left unset or destroyed during the wait ends the call with no copy and no log
    // line.
    if (!objGame) return;
    const int64_t before = engine::Time::WallTicks();
    world().Instantiate(objGame->sceneObject(), objGame->position(), objGame->rotation());
    const int64_t after = engine::Time::WallTicks();
    engine::Log(std::to_string(after - before));
}

REGISTER_COMPONENT(InstGameObj);

}  // namespace game
