#pragma once
// PathWalker: moves the player the way a person at the keyboard does. It
// asks the navigation mesh for a path to the goal, turns the camera toward
// the next corner with "Mouse X" (the character turns to face where the
// camera looks) and pushes "Vertical" while it faces the way to go. It only
// touches the virtual input, and only when a value changes, so a recorded
// run stays small.

#include "engine/core/Math.h"
#include "engine/navigation/NavMesh.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace app {

/// Distance between two points seen from above (height ignored).
float FlatDistance(const engine::Vec3& a, const engine::Vec3& b);

class PathWalker {
public:
    enum class Result { Walking, Arrived, NoPath, NoPlayer };

    explicit PathWalker(engine::World& world) : world_(world) {}

    /// One frame toward `goal`: Arrived once the player stands within
    /// `within` metres of it (measured flat). NoPath while the mesh has no
    /// way there; NoPlayer without a player or a main camera.
    Result WalkTo(const engine::Vec3& goal, float within = 1.2f);
    /// One frame of turning the camera toward `point` with "Mouse X" (and
    /// tilting it back to the walking view); true once it looks within
    /// `toleranceDegrees` of the way from the player to it (measured flat).
    bool LookAt(const engine::Vec3& point, float toleranceDegrees = 6);
    /// One frame of facing `point` as LookAt does and, once facing it,
    /// pushing "Vertical" to `stick` (1 steps up to it, -1 backs away, 0
    /// stands); true while facing it.
    bool StepUpTo(const engine::Vec3& point, float toleranceDegrees, float stick = 1);
    /// One frame of turning the camera toward `point` with "Mouse X" and
    /// tilting it with "Mouse Y", standing still: the character aims at what
    /// the middle of the view shows. True once the view's centre lies within
    /// `toleranceDegrees` of it, across and up.
    bool Aim(const engine::Vec3& point, float toleranceDegrees = 1);
    /// Lets go of every axis the walker holds.
    void Stop();

    /// The path walked now (corners from the player to the goal).
    const engine::NavMeshPath& path() const { return path_; }

    /// Degrees the camera must turn to look flat along `direction`
    /// (positive: to the right).
    float YawTo(const engine::Vec3& direction) const;
    /// Degrees the camera must tilt to look along `direction` (positive: up).
    float PitchTo(const engine::Vec3& direction) const;

private:
    engine::SceneObject* Player() const;
    void SetAxis(const char* name, float value, float& held);
    void TiltToWalk(const engine::Vec3& way);
    bool Repath(const engine::Vec3& from, const engine::Vec3& goal);

    engine::World& world_;
    engine::NavMeshPath path_;
    engine::Vec3 goal_{0};
    size_t corner_ = 0;
    int framesSincePath_ = 0;
    bool hasPath_ = false;
    float vertical_ = 0, mouseX_ = 0, mouseY_ = 0;
};

}  // namespace app
