#pragma once
// NavMeshWalkable: marks the static geometry of its object and of every
// object below it as ground the navigation mesh may walk on.
//
// Static geometry with no marker above it still takes part in the build, but
// only as an obstacle: walls cut the mesh whether they are marked or not. A
// marker nearer to the geometry wins, so a level root can be marked walkable
// (area 0) and a pool below it not walkable (area -1). Things that move or
// go away during play (doors, a gate that is blown up) take "ignore", so
// they neither carry nor cut the mesh; the bodies themselves still stop a
// creature.
//
//   {"type": "NavMeshWalkable", "area": 0}
//   {"type": "NavMeshWalkable", "ignore": true}

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Fields;

class NavMeshWalkable : public Component {
public:
    /// Navigation area of the marked surfaces: 0..15, where bit n of a path
    /// query's area mask admits area n. -1 marks the surfaces not walkable.
    int area = 0;
    /// Leaves the geometry out of the navigation mesh altogether.
    bool ignore = false;

    static constexpr int kNotWalkable = -1;
    static constexpr int kMaxAreas = 16;

    static void Describe(Fields<NavMeshWalkable>& f);
};

}  // namespace engine
