/*
 * Binds area and ignore to their scene-data keys and registers the component under its name.
 */
#include "engine/navigation/NavMeshWalkable.h"

#include "engine/data/Registry.h"

namespace engine {

void NavMeshWalkable::Describe(Fields<NavMeshWalkable>& f) {
    f.Field("area", &NavMeshWalkable::area);
    f.Field("ignore", &NavMeshWalkable::ignore);
}

REGISTER_COMPONENT(NavMeshWalkable);

}  // namespace engine
