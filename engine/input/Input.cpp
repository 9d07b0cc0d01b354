/*
 * Looks up the current world's VirtualInput afresh at each call.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"

namespace engine {

VirtualInput& Input::Get() {
    return World::Current().System<VirtualInput>();
}

}  // namespace engine
