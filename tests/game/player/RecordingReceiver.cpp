/*
 * Registers the recording receiver so that scene JSON can name it.
 */
#include "tests/game/player/RecordingReceiver.h"

#include "engine/data/Registry.h"

namespace player_test {
REGISTER_COMPONENT(RecordingReceiver);
}
