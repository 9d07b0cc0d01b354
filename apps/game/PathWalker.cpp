#include "apps/game/PathWalker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"

namespace app {

namespace {

constexpr int kRepathFrames = 30;       // a moving world (doors, creatures) asks again
constexpr float kCornerReached = 0.5f;  // metres
constexpr float kWalkCone = 30.0f;      // degrees off the way at which the walk slows to half
constexpr float kStopCone = 60.0f;      // ... and stops: turn first
constexpr float kQuantum = 0.05f;       // axis values are sent in steps of this
constexpr float kNearGoal = 3.0f;       // metres searched round a goal off the mesh
constexpr float kWalkTilt = -10.0f;     // degrees: walking, the view looks this far down

float Quantised(float v) {
    return std::round(std::clamp(v, -1.0f, 1.0f) / kQuantum) * kQuantum;
}

}  // namespace

float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

engine::SceneObject* PathWalker::Player() const {
    return world_.scene().FindWithTag("Player");
}

void PathWalker::SetAxis(const char* name, float value, float& held) {
    value = Quantised(value);
    if (value == held) return;
    held = value;
    world_.System<engine::VirtualInput>().script().SetAxis(name, value);
}

void PathWalker::Stop() {
    SetAxis("Vertical", 0, vertical_);
    SetAxis("Mouse X", 0, mouseX_);
    SetAxis("Mouse Y", 0, mouseY_);
    hasPath_ = false;
}

float PathWalker::YawTo(const engine::Vec3& direction) const {
    engine::Camera* camera = world_.scene().MainCamera();
    if (!camera) return 0;
    const engine::Vec3 f = camera->transform().forward();
    if (std::hypot(direction.x, direction.z) < 1e-4f) return 0;
    float yaw = std::atan2(direction.x, direction.z) - std::atan2(f.x, f.z);
    yaw = std::remainder(yaw, 2.0f * static_cast<float>(M_PI));
    return yaw * 180.0f / static_cast<float>(M_PI);
}

float PathWalker::PitchTo(const engine::Vec3& direction) const {
    engine::Camera* camera = world_.scene().MainCamera();
    const float length = glm::length(direction);
    if (!camera || length < 1e-4f) return 0;
    const float want = std::asin(std::clamp(direction.y / length, -1.0f, 1.0f));
    const float now = std::asin(std::clamp(camera->transform().forward().y, -1.0f, 1.0f));
    return (want - now) * 180.0f / static_cast<float>(M_PI);
}

void PathWalker::TiltToWalk(const engine::Vec3& way) {
    // After aiming up or down the view comes back to the way ahead.
    const float tilt = PitchTo(engine::Vec3(way.x, 0, way.z)) + kWalkTilt;
    SetAxis("Mouse Y", std::abs(tilt) < 2 ? 0 : std::clamp(tilt / 30.0f, -1.0f, 1.0f), mouseY_);
}

bool PathWalker::Repath(const engine::Vec3& from, const engine::Vec3& goal) {
    framesSincePath_ = 0;
    goal_ = goal;
    corner_ = 1;
    // A goal inside a solid thing (a generator, a crate) is walked to the
    // nearest place beside it.
    engine::Vec3 reachable = goal;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(goal, hit, kNearGoal, engine::NavMesh::AllAreas))
        reachable = hit.position;
    hasPath_ = engine::NavMesh::CalculatePath(from, reachable, engine::NavMesh::AllAreas, path_) &&
               path_.corners.size() >= 2;
    return hasPath_;
}

PathWalker::Result PathWalker::WalkTo(const engine::Vec3& goal, float within) {
    engine::SceneObject* player = Player();
    if (!player || !world_.scene().MainCamera()) {
        Stop();
        return Result::NoPlayer;
    }
    const engine::Vec3 at = player->transform().position();
    if (FlatDistance(at, goal) <= within) {
        Stop();
        return Result::Arrived;
    }
    if (!hasPath_ || goal_ != goal || ++framesSincePath_ >= kRepathFrames) {
        if (!Repath(at, goal)) {
            Stop();
            return Result::NoPath;
        }
    }
    while (corner_ + 1 < path_.corners.size() &&
           FlatDistance(at, path_.corners[corner_]) < kCornerReached)
        ++corner_;
    const engine::Vec3 way = path_.corners[corner_] - at;
    const float yaw = YawTo(way);
    // Looking the way to go with the mouse, as at a desk: the pull fades as
    // the view comes round, so it settles without swinging past.
    SetAxis("Mouse X", std::clamp(yaw / 45.0f, -1.0f, 1.0f), mouseX_);
    TiltToWalk(way);
    // Walking slower than half a stick is cut to standing still by the
    // controls, so the walk is full, half or nothing.
    const float off = std::abs(yaw);
    SetAxis("Vertical", off <= kWalkCone ? 1.0f : off < kStopCone ? 0.5f : 0.0f, vertical_);
    return Result::Walking;
}

bool PathWalker::LookAt(const engine::Vec3& point, float toleranceDegrees) {
    engine::Camera* camera = world_.scene().MainCamera();
    engine::SceneObject* player = Player();
    if (!camera) return false;
    // Measured from the player, whom the view turns: the camera hangs
    // behind, and a thing near at hand lies elsewhere seen from there.
    const engine::Vec3 from =
        player ? player->transform().position() : camera->transform().position();
    const engine::Vec3 way = point - from;
    const float yaw = YawTo(way);
    SetAxis("Vertical", 0, vertical_);
    TiltToWalk(way);
    if (std::abs(yaw) <= toleranceDegrees) {
        SetAxis("Mouse X", 0, mouseX_);
        return true;
    }
    SetAxis("Mouse X", std::clamp(yaw / 30.0f, -1.0f, 1.0f), mouseX_);
    return false;
}

bool PathWalker::StepUpTo(const engine::Vec3& point, float toleranceDegrees, float stick) {
    const bool facing = LookAt(point, toleranceDegrees);
    SetAxis("Vertical", facing ? stick : 0.0f, vertical_);
    return facing;
}

bool PathWalker::Aim(const engine::Vec3& point, float toleranceDegrees) {
    engine::Camera* camera = world_.scene().MainCamera();
    if (!camera) return false;
    const engine::Vec3 way = point - camera->transform().position();
    const float yaw = YawTo(way), pitch = PitchTo(way);
    SetAxis("Vertical", 0, vertical_);
    // A steady hand: the pull shrinks with what is left to turn, and within
    // the tolerance the hand rests, so the shot leaves a still view.
    const bool on = std::abs(yaw) <= toleranceDegrees && std::abs(pitch) <= toleranceDegrees;
    SetAxis("Mouse X", on ? 0 : std::clamp(yaw / 20.0f, -1.0f, 1.0f), mouseX_);
    SetAxis("Mouse Y", on ? 0 : std::clamp(pitch / 20.0f, -1.0f, 1.0f), mouseY_);
    return on;
}

}  // namespace app
