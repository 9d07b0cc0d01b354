#pragma once
// StaticGeometry: components whose shape the navigation mesh is built from.
// Static colliders implement it; the navigation builder collects the world
// triangles of every enabled one on an active object whose scene marks it
// walkable, without knowing the physics engine.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class StaticGeometry {
public:
    virtual ~StaticGeometry() = default;
    /// True when the shape takes part now (enabled, not a trigger, no moving body).
    virtual bool IsStaticGeometry() const = 0;
    /// Appends the shape's triangles in world space: three vertices each,
    /// wound clockwise seen from outside (left-handed).
    virtual void AppendWorldTriangles(std::vector<Vec3>& vertices) const = 0;
};

}  // namespace engine
