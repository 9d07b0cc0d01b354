#pragma once
// Camera: a perspective view of the scene. Pure math, so game code and tests
// use it headless; the renderer draws what it describes. Screen points are in
// pixels from the bottom-left corner, with z the distance along the view.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

/// A camera's view volume at one moment, as six planes. Testing many boxes
/// against one view builds it once instead of once a box.
struct ViewFrustum {
    // Four planes side by side in one SIMD register (a g++ / clang vector
    // type): the six planes and two that every box passes fill two of them,
    // so a box meets all planes in a handful of instructions instead of
    // plane by plane. The compiler does not find this on its own.
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int LaneMask __attribute__((vector_size(16)));
    static constexpr int kGroups = 2;
    /// Plane n·p + d = 0 with the inside where it is positive, four at a
    /// time; a is n with its signs dropped: a box's reach toward the plane
    /// needs it for every box tested, so it is taken once a view.
    struct Group {
        Lanes nx, ny, nz, d, ax, ay, az;
    };
    Group groups[kGroups];
    explicit ViewFrustum(const Vec4 (&p)[6]);
    /// Whether any part of a world-space box lies inside.
    bool Sees(const Bounds& worldBounds) const {
        // A box is outside when it lies wholly behind one plane. Inline: the
        // visibility pass asks this of every renderer every frame.
        const Vec3& c = worldBounds.center;
        const Vec3& e = worldBounds.extents;
        const Lanes cx = {c.x, c.x, c.x, c.x}, cy = {c.y, c.y, c.y, c.y}, cz = {c.z, c.z, c.z, c.z};
        const Lanes ex = {e.x, e.x, e.x, e.x}, ey = {e.y, e.y, e.y, e.y}, ez = {e.z, e.z, e.z, e.z};
        LaneMask outside{};
        for (const Group& g : groups) {
            Lanes reach = g.ax * ex + g.ay * ey + g.az * ez;
            outside |= (g.nx * cx + g.ny * cy + g.nz * cz) + g.d + reach < 0;
        }
        return (outside[0] | outside[1] | outside[2] | outside[3]) == 0;
    }
};

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.45f, 0.55f, 0.7f, 1.0f};
    int depth = 0;

    static void Describe(Fields<Camera>& f);
    void OnEnable() override;
    void OnDisable() override;

    /// The cameras (of exactly this class) enabled on active objects of the
    /// world's scene, in no particular order: passes that test renderers
    /// against every camera each frame read it instead of walking the scene.
    static const std::vector<Camera*>& Enabled(World& world);

    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const { return pixelWidth() / pixelHeight(); }

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    /// The ray from the camera through a screen pixel.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    /// The view volume as the camera stands now.
    ViewFrustum frustum() const;
    /// Whether any part of a world-space box lies inside the view frustum.
    bool Sees(const Bounds& worldBounds) const { return frustum().Sees(worldBounds); }
};

}  // namespace engine
