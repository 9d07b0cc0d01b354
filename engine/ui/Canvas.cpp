/*
 * Registers a canvas with the UI system while it is enabled and describes its two settings; it
 * does no layout or drawing itself.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Describe(Fields<Canvas>& f) {
    f.Field("sortingOrder", &Canvas::sortingOrder);
    f.Field("renderMode", &Canvas::renderMode);
}

void Canvas::OnEnable() { world().System<UISystem>().AddCanvas(*this); }
void Canvas::OnDisable() { world().System<UISystem>().RemoveCanvas(*this); }

REGISTER_COMPONENT(Canvas);

}  // namespace engine
