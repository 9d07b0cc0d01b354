/*
 * Exposes colour and intensity as data fields, registers the component and derives the direction
 * from the transform's forward axis.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace engine {

void Light::Describe(Fields<Light>& f) {
    f.Field("color", &Light::color);
    f.Field("intensity", &Light::intensity);
}

Vec3 Light::direction() const { return math::Normalized(transform().forward()); }

REGISTER_COMPONENT(Light);

}  // namespace engine
