#pragma once
// AnimatorController: what an Animator plays, read from a controller file
// in content/animation. Parameters, layers with their state machines, states
// playing a clip or a 1D / 2D blend of clips, and transitions. Immutable once
// read and shared by every animator that names the file.
//
// {"clips": ["animation/HumanoidClips.json", {inline clip}, ...],
//  "parameters": [{"name": "forward", "type": "Float", "default": 0},   // Float Int Bool Trigger
//                 ...],
//  "layers": [
//    {"name": "Base", "weight": 1, "ikPass": true, "mask": ["All"], "defaultState": "Grounded",
//     "states": [
//       {"name": "Grounded", "clip": "Idle", "speed": 1, "speedParameter": "animSpeed", "tag": "",
//        "behaviours": [{"type": "AnimatorKickEvent"}]},
//       {"name": "Move", "blend": {"type": "1D", "parameter": "forward",
//                                  "children": [{"clip": "Idle", "threshold": 0}, ...]}},
//       {"name": "Locomotion", "blend": {"type": "2D", "parameters": ["Turn", "Forward"],
//                                        "children": [{"clip": "Idle", "position": [0, 0]}, ...]}}],
//     "transitions": [
//       {"from": "Grounded", "to": "Kick", "conditions": ["Kick"], "duration": 0.1},
//       {"from": "Kick", "to": "Grounded", "exitTime": 0.9, "duration": 0.2, "offset": 0},
//       {"from": "Any", "to": "Death", "conditions": ["Death", {"parameter": "forward",
//        "mode": "Less", "threshold": 0.1}], "canTransitionToSelf": false}]}]}
//
// Conditions: "Name" (a bool or trigger is set), "!Name" (is not set), or
// {"parameter", "mode": If | IfNot | Greater | Less | Equals | NotEqual,
// "threshold"}. A transition without "exitTime" needs a condition. Triggers
// in a transition's conditions are consumed when it fires. Durations are
// seconds; exit times and offsets are normalised state times. Layer 0 always
// weighs 1 and alone drives root motion; later layers override the layers
// below them by their weight, on the bones of their mask.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/HumanBone.h"
#include "engine/animation/StateMachineBehaviour.h"

namespace engine {

class World;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  ///< state index; -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;  ///< normalised
    float duration = 0;  ///< seconds
    float offset = 0;    ///< normalised start time in the destination
    bool canTransitionToSelf = true;  ///< any-state transitions only
};

struct BlendChild {
    int clip = 0;  ///< index into AnimatorController::clips
    float threshold = 0;
    Vec2 position{0, 0};
    float timeScale = 1;
};

struct AnimatorMotion {
    enum class Kind { Clip, Blend1D, Blend2D } kind = Kind::Clip;
    int parameterX = -1, parameterY = -1;
    /// One child for a clip state; sorted by threshold for a 1D blend.
    std::vector<BlendChild> children;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    int layer = 0;
    AnimatorMotion motion;
    float speed = 1;
    int speedParameter = -1;
    std::vector<int> transitions;  ///< indices into AnimatorController::transitions, in file order
    int firstBehaviour = 0, behaviourCount = 0;  ///< into AnimatorController::behaviours
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 0;
    HumanBoneMask mask = kAllHumanBones;
    bool masksPaths = false;          ///< the mask lists paths: other path targets are left out
    std::vector<std::string> pathMask;
    bool ikPass = false;
    int defaultState = -1;
    std::vector<int> states;          ///< indices into AnimatorController::states
    std::vector<int> anyTransitions;  ///< indices into AnimatorController::transitions
};

class AnimatorController {
public:
    /// A clip as this controller plays it: channel i drives pose slot slots[i].
    struct ClipUse {
        const AnimationClip* clip = nullptr;
        std::vector<int> slots;  ///< -1: a target outside the slots (never)
    };
    struct BehaviourEntry {
        const StateBehaviourType* type = nullptr;
        nlohmann::json fields;  ///< the entry without "type"
    };

    std::string file;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<ClipUse> clips;
    std::vector<BehaviourEntry> behaviours;
    /// Pose slots: 0 .. kHumanBoneCount-1 are the humanoid bones, then one
    /// per transform path a clip animates.
    std::vector<std::string> paths;

    int slotCount() const { return kHumanBoneCount + static_cast<int>(paths.size()); }
    int FindParameter(std::string_view name) const;
    /// State index by name within a layer, or -1.
    int FindState(int layer, std::string_view name) const;

    /// Reads controller text. Clip files it names load through `world`.
    /// ContentError on bad data.
    static std::shared_ptr<const AnimatorController> Parse(World& world, const std::string& text,
                                                           const std::string& file);

private:
    std::vector<std::shared_ptr<const AnimationClipLibrary>> libraries_;  // keeps clips alive
};

/// A controller file from content/, loaded once per world.
std::shared_ptr<const AnimatorController> LoadAnimatorController(World& world, const std::string& contentPath);

}  // namespace engine
