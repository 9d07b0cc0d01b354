/*
 * Converts points between world, viewport and screen space, and builds the view frustum used for
 * visibility tests. Everything is computed on demand from the transform, the lens fields and the
 * world's screen size, so changes take effect at the next call. Enabled cameras are also listed
 * per world, kept up to date by the enable and disable hooks.
 */
#include "engine/core/Camera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct EnabledCameras {
    std::vector<Camera*> list;
};
}  // namespace

void Camera::OnEnable() {
    if (IsExactly<Camera>()) world().RunState<EnabledCameras>().list.push_back(this);
}

void Camera::OnDisable() {
    // Erasing a camera that was never listed does nothing, so derived classes need no check here.
    std::erase(world().RunState<EnabledCameras>().list, this);
}

const std::vector<Camera*>& Camera::Enabled(World& world) {
    return world.RunState<EnabledCameras>().list;
}

float Camera::pixelWidth() const {
    return static_cast<float>(world().options().screenWidth);
}
float Camera::pixelHeight() const {
    return static_cast<float>(world().options().screenHeight);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is not part of a view.
    Mat4 m = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(m);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 view = Vec3(viewMatrix() * Vec4(world, 1.0f));
    Vec4 clip = projectionMatrix() * Vec4(view, 1.0f);
    // Points behind the camera keep a mirrored but finite position, as
    // callers test z to tell them apart.
    float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    Vec3 ndc = Vec3(clip) / w;
    // Maps x and y from -1..1 to 0..1, so the view's centre is 0.5. z is the distance along the
    // view, negative behind the camera, not a depth-buffer value.
    return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    return Vec3(v.x * pixelWidth(), v.y * pixelHeight(), v.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Ray r = ScreenPointToRay(screen);
    // z is the distance along the view direction, not along the ray.
    float along = glm::dot(r.direction, transform().forward());
    return r.origin + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    float nx = screen.x / pixelWidth() * 2.0f - 1.0f;
    float ny = screen.y / pixelHeight() * 2.0f - 1.0f;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point on the plane one unit ahead, whose half height is tanHalf: about 0.577 for a 60
    // degree view. The centre pixel gives (0, 0, 1), straight ahead.
    Vec3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.0f);
    const Transform& t = transform();
    Vec3 dir = math::Normalized(t.rotation() * local);
    return Ray{t.position() + dir * nearClipPlane, dir};
}

ViewFrustum Camera::frustum() const {
    // Gribb/Hartmann planes from the view-projection matrix.
    Mat4 m = glm::transpose(projectionMatrix() * viewMatrix());
    // GLM stores columns, so after the transpose m[i] is row i. The planes are left, right,
    // bottom, top, near and far, facing inward. They aren't normalized, which is enough because
    // Sees tests only the sign.
    const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    return ViewFrustum(planes);
}

ViewFrustum::ViewFrustum(const Vec4 (&p)[6]) {
    // The lanes after the sixth plane stay zero: 0 + 0 < 0 never holds.
    for (Group& g : groups) g = Group{};
    for (int i = 0; i < 6; ++i) {
        // Planes 0 to 3 fill the first group; 4 and 5 take lanes 0 and 1 of the second.
        Group& g = groups[i / 4];
        const int lane = i % 4;
        g.nx[lane] = p[i].x;
        g.ny[lane] = p[i].y;
        g.nz[lane] = p[i].z;
        g.d[lane] = p[i].w;
        g.ax[lane] = std::abs(p[i].x);
        g.ay[lane] = std::abs(p[i].y);
        g.az[lane] = std::abs(p[i].z);
    }
}

}  // namespace engine
