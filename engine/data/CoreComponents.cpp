// Scene-data descriptions of the components that live in engine/core.
#include "engine/core/Camera.h"
#include "engine/data/Registry.h"

namespace engine {

void Camera::Describe(Fields<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView);
    f.Field("nearClipPlane", &Camera::nearClipPlane);
    f.Field("farClipPlane", &Camera::farClipPlane);
    f.Field("backgroundColor", &Camera::backgroundColor);
    f.Field("depth", &Camera::depth);
}

REGISTER_COMPONENT(Transform);
REGISTER_COMPONENT(Camera);

}  // namespace engine
