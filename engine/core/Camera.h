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
    Vec4 planes[6];
    /// Whether any part of a world-space box lies inside.
    bool Sees(const Bounds& worldBounds) const;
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
