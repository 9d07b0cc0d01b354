#pragma once
// Animator: plays an AnimatorController on a humanoid (or any) rig.
//
// Usage:
//   1. Give the object a controller: scene data {"type": "Animator",
//      "controller": "animation/Creature.json", "updateMode": "AnimatePhysics"}
//      or SetController(LoadAnimatorController(world, path)).
//   2. Bones are found by their object names below the animator's object
//      (HumanBoneObjectName: "hips", "upper_leg_l", ...; ProceduralHumanoid
//      builds such rigs) and by the paths the clips name. Their pose when
//      first found is the bind pose the clips play on top of.
//   3. Drive it with parameters (SetFloat with damping, SetInteger, SetBool,
//      SetTrigger) and layer weights; read GetCurrentStateInfo(layer).
//   4. It evaluates once per physics step (AnimatePhysics) or once per frame
//      (Normal); updateMode may change at any time. One evaluation:
//        a. every layer's state machine: transitions (any-state ones first),
//           times, OnStateEnter / OnStateExit / OnStateUpdate;
//        b. the pose: each layer's states sampled and cross-faded, later
//           layers overriding earlier ones by weight, on the bones of their
//           mask that their playing clips animate (an empty state lets the
//           layers below show through);
//        c. root motion of layer 0: deltaPosition() / deltaRotation(); if a
//           behaviour on this object that takes part (started, enabled,
//           active) overrides OnRootMotion it is called and nothing is
//           applied, else with applyRootMotion the object moves;
//           then OnStateMove of the playing states;
//        d. animation events that were passed: the named registered method
//           of each enabled behaviour on this object that has one;
//        e. the IK pass of every layer with ikPass: goals and the look-at
//           start at the animated pose with weight 0, OnIK(layer) of the
//           object's started behaviours and OnStateIK run, then the solvers: look-at
//           (spine, chest, head), then feet and hands (two-bone with hints).
//   Per-evaluation work does not allocate.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanBone.h"
#include "engine/core/Behaviour.h"
#include "engine/data/FieldCodec.h"

namespace engine {

template <class T>
class Fields;

enum class AnimatorUpdateMode { Normal, AnimatePhysics };

template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::pair<AnimatorUpdateMode, const char*> values[] = {
        {AnimatorUpdateMode::Normal, "Normal"}, {AnimatorUpdateMode::AnimatePhysics, "AnimatePhysics"}};
};

/// IK goal numbers: left foot 0, right foot 1, left hand 2, right hand 3.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };

/// What a layer plays: a snapshot, valid until the controller changes.
struct AnimatorStateInfo {
    /// Passes through the state: 0..1 the first, then rising on (a looping
    /// state's fraction is where it is in the current pass).
    float normalizedTime = 0;
    float length = 0;  ///< seconds of one pass at speed 1
    float speed = 1;   ///< the state's speed times its speed parameter
    bool loop = false;

    bool valid() const { return state_ != nullptr; }
    /// The state's name, or "Layer.State".
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
    std::string_view name() const;

private:
    friend class Animator;
    const AnimatorState* state_ = nullptr;
    const AnimatorLayer* layer_ = nullptr;
};

class Animator final : public Behaviour {
public:
    /// Move the object by the root motion when no OnRootMotion hook takes it.
    bool applyRootMotion = true;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// Playback speed of every layer (negative plays backwards).
    float speed = 1;

    Animator();
    Animator(const Animator& o);
    ~Animator() override;

    static void Describe(Fields<Animator>& f);
    void OnEnable() override;
    void OnDisable() override;

    // ---- controller
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Starts the controller afresh: parameters at their defaults, each
    /// layer entering its default state at the next evaluation.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // ---- parameters (an unknown name or a parameter of another type is ignored)
    void SetFloat(std::string_view name, float value);
    /// Moves the parameter toward `value`, damped over `dampTime` seconds
    /// (a critically damped spring), by `deltaTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Sets a trigger: it stays set until a transition that needs it fires.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // ---- layers
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// -1 when there is no such layer.
    int GetLayerIndex(std::string_view name) const;
    /// The weight as set (not clamped; it is clamped to 0..1 when blending).
    float GetLayerWeight(int layer) const;
    /// Layer 0 always weighs 1; other layers take any value.
    void SetLayerWeight(int layer, float weight);
    /// The state a layer plays (during a cross-fade: the one it leaves).
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The state a cross-fade goes to; invalid when none.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// Jumps to a state of a layer (-1: the first layer having it).
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    /// Cross-fades to a state over `duration` seconds.
    void CrossFade(std::string_view stateName, float duration, int layer = -1, float normalizedTime = 0);

    // ---- root motion of the last evaluation
    /// World-space movement of layer 0's root (metres).
    Vec3 deltaPosition() const { return deltaPosition_; }
    /// Turn of the root in its own axes: rotation = rotation * deltaRotation.
    Quat deltaRotation() const { return deltaRotation_; }

    // ---- humanoid
    /// The bone's transform, or null when the rig lacks it.
    Transform* GetBoneTransform(HumanBone bone);
    /// Uses `t` for a bone (its current local pose becomes its bind pose).
    void SetBoneTransform(HumanBone bone, Transform* t);
    bool isHuman();
    /// Bind height of the hips over the reference human's (0.95 m): scales
    /// root motion and bone offsets of clips.
    float humanScale();
    /// Finds bones again and takes their current local pose as the bind pose.
    void Rebind();

    // ---- IK (during OnIK the goals read back the animated pose unless set)
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    /// A goal rotation is the bone's world rotation relative to its bind
    /// pose on an unrotated character (identity: as in the bind pose).
    void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
    Quat GetIKRotation(AvatarIKGoal goal) const;
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetIKHintPosition(AvatarIKHint hint, const Vec3& position);
    Vec3 GetIKHintPosition(AvatarIKHint hint) const;
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    float GetIKHintPositionWeight(AvatarIKHint hint) const;
    void SetLookAtPosition(const Vec3& position);
    /// Weights 0..1. clampWeight 0 lets the look turn up to 180 degrees, 1
    /// not at all, 0.5 up to 90. The eyes weight is kept for rigs with eyes.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    bool inIKPass() const { return inIK_; }

    // ---- evaluation
    /// Evaluates now by `deltaTime` seconds (the animation system calls it).
    void Update(float deltaTime);

private:
    friend class AnimationSystem;
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;
    };
    struct LayerRun {
        int current = -1;
        float time = 0, prev = 0;
        int next = -1;
        float nextTime = 0, nextPrev = 0;
        float progress = 0, duration = 0;
        float weight = 0;
    };
    struct Goal {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Hint {
        Vec3 position{0};
        float weight = 0;
    };

    int Param(std::string_view name, AnimatorControllerParameterType type) const;
    void EnsureBound();
    void Bind(bool recapture);
    void UpdateLayer(int layer, float dt);
    float StateDuration(int state);
    float StateSpeed(int state) const;
    bool StateLoops(int state) const;
    /// Blend weights of a state's children (cached until a number parameter
    /// changes).
    const float* ChildWeights(int state);
    void ComputeWeights(int state, float* w) const;
    void CollectRootAndEvents(int state, float t0, float t1, float weight, bool root, bool events);
    const AnimatorTransition* FindTransition(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const LayerRun& r) const;
    void StartTransition(int layer, const AnimatorTransition& t);
    void Switch(int layer, int state, float time);
    void CallEnter(int layer, int state, float time);
    void CallExit(int layer, int state, float time);
    void CallUpdate(int layer, int state, float time);
    void CallMove(int layer, int state, float time);
    void CallIK(int layer, int state, float time);
    AnimatorStateInfo InfoFor(int state, float time);
    /// Adds a state's clips at `weight`. Without cover the sum is on top of
    /// the bind pose (the base layer); with cover, only what the clips
    /// animate counts, and cover gathers how much of each slot is animated.
    void AccumulateState(int state, float normalizedTime, float weight, std::vector<Vec4>& rot,
                         std::vector<Vec3>& pos, std::vector<float>* rotCover, std::vector<float>* posCover);
    void SamplePose();
    void ApplyRootMotion();
    void DispatchEvents();
    void RunIKPass();
    void ResetIK();
    void SolveIK();
    Transform* Slot(HumanBone b) const;
    Quat ModelForward(HumanBone b, Vec3& forward) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
    std::vector<std::vector<uint8_t>> layerSlotMask_;

    // The rig: one entry per pose slot.
    std::vector<Ref<Transform>> slots_;
    std::vector<Vec3> bindPos_;
    std::vector<Quat> bindRot_;
    std::vector<Quat> bindModelRot_;  // world rotation at bind, relative to this object
    std::vector<uint8_t> bindValid_;
    std::vector<uint8_t> slotSearched_;
    bool bound_ = false;
    float humanScale_ = 1;

    // Scratch, sized when the controller is set.
    std::vector<Vec4> poseRot_, layerRot_;
    std::vector<Vec3> posePos_, layerPos_;
    std::vector<float> rotCover_, posCover_;
    std::vector<float> stateWeights_;
    std::vector<int> stateWeightOffset_;
    std::vector<uint32_t> stateWeightStamp_;
    std::vector<float> stateDuration_;
    uint32_t paramStamp_ = 1;
    std::vector<Quat> bindModelRotInv_;
    std::vector<const AnimationEvent*> pendingEvents_;

    RootDelta root_;
    Vec3 deltaPosition_{0};
    Quat deltaRotation_{1, 0, 0, 0};

    Goal goals_[4];
    Hint hints_[4];
    Vec3 lookAtPosition_{0};
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookEyes_ = 0, lookClamp_ = 0.5f;
    bool inIK_ = false;
    int systemSlot_ = -1;
};

/// Scene data for "controller": a controller file name.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<const AnimatorController>& v, LoadContext& ctx);
};

}  // namespace engine
