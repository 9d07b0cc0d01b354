#pragma once
// AnimationClip: keyed motion of humanoid bones (by role) or of named child
// transforms, root motion, and events, read from clip files in
// content/animation. Curves are baked at load into evenly spaced samples, so
// playing a clip never searches keys and never allocates.
//
// A clip file: {"clips": [clip, ...]}
// A clip:
//   {"name": "Walk", "length": 1.0, "loop": true, "sampleRate": 30,
//    "curves": [
//       {"bone": "LeftUpperLeg", "rotation": curve},    // Euler degrees on top of the bind pose
//       {"bone": "Hips", "position": curve},            // metres added to the bind position
//       {"path": "Tail/Tip", "rotation": curve}],       // a child transform by path
//    "root": {"velocity": [0, 0, 1.4], "turn": 0}       // metres / degrees per second, or
//    "root": {"position": curve, "yaw": curve},         // the root's path from the clip start
//    "events": [{"time": 0.45, "function": "MakeUdar", "argument": 1}]}
//   {"name": "TurnLeft", "mirror": "TurnRight"}          // left and right swapped
// A curve: [x, y, z] (constant), {"keys": [[t, x, y, z], ...], "interpolation":
//   "smooth" | "linear"}, or {"wave": {"offset": [..], "amplitude": [..],
//   "phase": 0.25, "cycles": 1}} (a list of waves adds them up). Yaw curves
//   take one number where the others take three.
// Root positions and bone positions are in metres of a 1.8 m reference
// human; the animator scales them by its rig's size (Animator::humanScale).
//
// On our rigs (HumanoidBuilder: T-pose, identity bind rotations) the signs
// work out as: a leg swings forward with negative x, a knee bends with
// positive x on the lower leg, toes lift with negative x on the foot; the
// spine, chest and head lean forward with positive x and turn right with
// positive y; the left upper arm hangs down at z +75..80 (the right at
// -75..80), and then swings forward with negative x; the left elbow bends
// with positive y (the right with negative y). "mirror" swaps the sides.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/HumanBone.h"
#include "engine/core/Math.h"

namespace engine {

class World;

struct AnimationEvent {
    float time = 0;            ///< seconds into the clip
    std::string functionName;  ///< a registered method of a component on the animator's object
    nlohmann::json argument;   ///< null: the method is called without one
};

/// Root movement between two clip times, in the root's axes at the first.
struct RootDelta {
    Vec3 position{0};
    float yaw = 0;  ///< degrees about the root's up axis, positive to the right
    /// This movement followed by `next`.
    RootDelta Then(const RootDelta& next) const;
};

class AnimationClip {
public:
    struct Channel {
        HumanBone bone = HumanBone::LastBone;  ///< LastBone: a path target
        std::string path;
        bool rotation = true;  ///< else a position channel
        int first = 0;         ///< index of the first sample
        int count = 1;         ///< samples, evenly spaced over the clip (1: constant)
    };

    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimationEvent> events;  ///< sorted by time

    const std::vector<Channel>& channels() const { return channels_; }
    /// A clip time for a play time: wrapped for a looping clip, clamped otherwise.
    float LocalTime(float time) const;
    /// Rotation on top of the bind pose at a local time.
    Quat SampleRotation(const Channel& c, float localTime) const;
    /// The same without the final normalisation (a hair short of unit
    /// length), for sums that are normalised afterwards.
    Quat SampleRotationRaw(const Channel& c, float localTime) const;
    /// Offset from the bind position at a local time (reference metres).
    Vec3 SamplePosition(const Channel& c, float localTime) const;

    bool hasRootMotion() const { return !rootPosition_.empty(); }
    /// Root movement from play time t0 to t1 (loops counted; t1 < t0 runs
    /// backwards).
    RootDelta RootMotion(float t0, float t1) const;
    /// Root position and yaw at a local time, from the clip start.
    Vec3 RootPosition(float localTime) const;
    float RootYaw(float localTime) const;

    /// Reads one clip; `earlier` are the clips read before it in the same
    /// file (for "mirror"). Throws ContentError naming `where`.
    static AnimationClip Read(const nlohmann::json& j, const std::vector<AnimationClip>& earlier,
                              const std::string& where);
    /// This clip with left and right swapped.
    AnimationClip Mirrored(std::string newName) const;

private:
    RootDelta Segment(float a, float b) const;
    std::vector<Channel> channels_;
    std::vector<Quat> rotations_;
    std::vector<Vec3> positions_;
    std::vector<Vec3> rootPosition_;
    std::vector<float> rootYaw_;
};

/// A clip file's clips, by name.
struct AnimationClipLibrary {
    std::string file;
    std::vector<AnimationClip> clips;
    const AnimationClip* Find(std::string_view name) const;
    /// Parses clip-file text; ContentError on bad data.
    static std::shared_ptr<const AnimationClipLibrary> Parse(const std::string& text, const std::string& file);
};

/// A clip file from content/, loaded once per world.
std::shared_ptr<const AnimationClipLibrary> LoadClipLibrary(World& world, const std::string& contentPath);

}  // namespace engine
