/*
 * Hands out dense class ids from zero and forwards transform and world to the owning object, so
 * both need an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
uint32_t NextClassId() {
    static std::atomic<uint32_t> next{0};
    return next++;
}
}  // namespace detail

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}

}  // namespace engine
