/*
 * Passes the stored address to OpenLink when Open is called, a method scene data can bind by name.
 */
#include "game/ui/OpenUrlBtn.h"

#include "engine/data/Registry.h"
#include "engine/platform/OpenLink.h"

namespace game {

void OpenUrlBtn::Open() {
    engine::OpenLink(_url);
}

void OpenUrlBtn::Describe(engine::Fields<OpenUrlBtn>& f) {
    f.Field("_url", &OpenUrlBtn::_url);
    f.Method("Open", &OpenUrlBtn::Open);
}

REGISTER_COMPONENT(OpenUrlBtn);

}  // namespace game
