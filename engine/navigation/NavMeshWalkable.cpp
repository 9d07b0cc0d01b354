#include "engine/navigation/NavMeshWalkable.h"

#include "engine/data/Registry.h"

namespace engine {

void NavMeshWalkable::Describe(Fields<NavMeshWalkable>& f) {
    f.Field("area", &NavMeshWalkable::area);
}

REGISTER_COMPONENT(NavMeshWalkable);

}  // namespace engine
