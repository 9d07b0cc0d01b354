#pragma once
// Procedural meshes: the primitive shapes scenes and characters are built
// from. Each is centred on the origin with y up; sizes in metres.
//
//   auto box = ProceduralMesh::Box({1, 2, 1});
//   filter.SetSharedMesh(ProceduralMesh::Make(PrimitiveShape::Sphere, {1, 1, 1}));

#include <memory>

#include "engine/graphics/Mesh.h"

namespace engine {

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Plane };

template <class E>
struct EnumNames;
template <>
struct EnumNames<PrimitiveShape> {
    static constexpr std::pair<PrimitiveShape, const char*> values[] = {
        {PrimitiveShape::None, "none"},         {PrimitiveShape::Box, "box"},
        {PrimitiveShape::Sphere, "sphere"},     {PrimitiveShape::Capsule, "capsule"},
        {PrimitiveShape::Cylinder, "cylinder"}, {PrimitiveShape::Plane, "plane"}};
};

struct ProceduralMesh {
    /// A box of the given full size.
    static std::shared_ptr<Mesh> Box(const Vec3& size);
    /// A UV sphere. [Limit: segments >= 3, rings >= 2]
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);
    /// A capsule along y: `height` is the full length including both caps
    /// (at least 2 x radius).
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 24, int capRings = 8);
    /// A closed cylinder along y of full height `height`.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    /// A flat grid in the xz plane facing up. [Limit: subdivisions >= 1]
    static std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions = 10);

    /// The shape fitted into a box of `size` (a zero component takes the
    /// shape's default: box and sphere 1 x 1 x 1, capsule and cylinder
    /// 1 x 2 x 1, plane 10 x 10). Sphere: an ellipsoid with radii size / 2;
    /// capsule and cylinder: radius from x and z, length y; plane: x by z.
    /// Null for PrimitiveShape::None.
    static std::shared_ptr<Mesh> Make(PrimitiveShape shape, const Vec3& size);
    /// The size Make uses for `size`.
    static Vec3 ResolvedSize(PrimitiveShape shape, const Vec3& size);
};

}  // namespace engine
