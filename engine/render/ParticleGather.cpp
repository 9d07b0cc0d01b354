// The particle systems' part of a frame: every live particle becomes a quad
// in the billboard layer, facing the camera (or stretched along its motion),
// far systems before near ones so their blending overlaps right.
#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Works in two passes: order the systems by depth, then write their quads. Early returns leave the
// particle count at the 0 that Gather() set.
void RenderSystem::GatherParticles(const Camera& camera) {
    auto* fx = world().FindSystem<FxSystem>();
    if (!fx) return;
    const std::vector<ParticleSystem*>& systems = fx->systems();
    if (systems.empty()) return;
    const Transform& eye = camera.transform();
    const Vec3 eyePos = eye.position(), right = eye.right(), up = eye.up(), forward = eye.forward();

    particleOrder_.clear();
    for (ParticleSystem* ps : systems) {
        if (!ps || ps->particleCount() == 0) continue;
        // Depth is the distance along the camera's forward axis to the system's origin. Systems
        // are sorted as wholes; particles within one keep their own order.
        particleOrder_.emplace_back(glm::dot(ps->transform().position() - eyePos, forward), ps);
    }
    std::sort(particleOrder_.begin(), particleOrder_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    SpriteBatch& out = frame_->billboards;
    const GpuTexture* white = &renderer_->white();
    for (const auto& [depth, ps] : particleOrder_) {
        const bool stretch = ps->renderMode == ParticleRenderMode::Stretch;
        const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
        for (const Particle& p : ps->particles()) {
            if (p.size <= 0 || p.color.a <= 0) continue;
            const Vec3 centre = ps->WorldPosition(p);
            // Centres behind the eye or nearer than the near plane give no quad.
            if (glm::dot(centre - eyePos, forward) < camera.nearClipPlane) continue;
            const float half = p.size * 0.5f;
            Vec3 a = right * half, b = up * half;  // the quad's half axes
            if (stretch) {
                // Local velocities are turned into world space, where the eye and the quad's axes
                // are.
                Vec3 v = local ? ps->transform().TransformDirection(p.velocity) : p.velocity;
                Vec3 toEye = math::Normalized(eyePos - centre);
                // Removes the part of the motion along the line of sight. A particle flying
                // straight at the eye has nothing left and keeps the camera-facing quad.
                Vec3 along = math::Normalized(v - toEye * glm::dot(v, toEye));
                if (along != Vec3(0)) {
                    // Size 0.2 and lengthScale 3 give half axes of 0.1 and 0.3, so a quad 0.2 wide
                    // and 0.6 long. Scales below 1 count as 1.
                    b = along * (half * std::max(1.0f, ps->lengthScale));
                    a = math::Normalized(glm::cross(along, toEye)) * half;
                }
            }
            const uint32_t rgba = PackColor(p.color);
            SpriteVertex v[4] = {
                {centre - a - b, Vec2(0, 0), rgba},
                {centre + a - b, Vec2(1, 0), rgba},
                {centre + a + b, Vec2(1, 1), rgba},
                {centre - a + b, Vec2(0, 1), rgba},
            };
            out.Quad(white, SpriteMode::Particle, v);
        }
    }
    // A quad is two triangles, so 300 triangles mean 150 particles; those skipped above are not
    // counted.
    stats_.particles = static_cast<int>(out.triangleCount() / 2);
}

}  // namespace engine
