/*
 * Describes a graphic's colour and raycastTarget fields and fetches its RectTransform by a fresh
 * component lookup on each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Describe(Fields<Graphic>& f) {
    f.Field("color", &Graphic::color);
    f.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

REGISTER_COMPONENT(Graphic);

}  // namespace engine
