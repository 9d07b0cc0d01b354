/*
 * Plays a controller's layered state machines onto a transform hierarchy. Update drives it: the
 * layers first advance their states, gather root movement and events and pick transitions; then
 * they are blended into one pose for the bones, the root movement is applied, events are sent and
 * IK corrects the result. Clip channels and transforms meet in numbered slots, humanoid bones
 * first and named paths after them, and Bind records the rest pose that the animation is laid on.
 * State times are normalised, so 1.5 is halfway through the second pass.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/IKSolver.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Registry.h"

namespace engine {

REGISTER_COMPONENT(Animator);

namespace {

// Hip height that gives a humanScale of 1; hips at 1.9 give 2.
constexpr float kReferenceHipsHeight = 0.95f;
using PT = AnimatorControllerParameterType;

// Rows follow the goal numbers and hold the upper, middle and end joint of a limb. SolveIK takes
// rows 0 and 1 as legs and the others as arms when it picks a bending direction, so the order
// matters.
const HumanBone kGoalBones[4][3] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};

inline Vec4 Identity4() { return Vec4(0, 0, 0, 1); }
// Not normalised: Transform::SetLocalRotation normalises what it is given.
inline Quat ToQuat(const Vec4& v) { return math::QuatXYZW(v.x, v.y, v.z, v.w); }
inline Vec4 ToVec4(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }

}  // namespace

// ------------------------------------------------------------------ state info

bool AnimatorStateInfo::IsName(std::string_view n) const {
    if (!state_) return false;
    if (n == state_->name) return true;
    // "Layer.State"
    const std::string& ln = layer_->name;
    // For layer "Base" and state "Walk" the text must be 4 + 1 + 4 = 9 characters long. The length
    // is tested first, so the index of the dot stays in range.
    return n.size() == ln.size() + 1 + state_->name.size() && n.substr(0, ln.size()) == ln && n[ln.size()] == '.' &&
           n.substr(ln.size() + 1) == state_->name;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return state_ && state_->tag == tag; }

std::string_view AnimatorStateInfo::name() const { return state_ ? std::string_view(state_->name) : ""; }

// ------------------------------------------------------------------ set-up

Animator::Animator() = default;

// SetController comes last because it resets parameters, layers and pose buffers to the
// controller's defaults. Keeping the captured bind pose matters when the source is copied in
// mid-motion: capturing it anew would take the animated pose for the rest pose.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      applyRootMotion(o.applyRootMotion),
      updateMode(o.updateMode),
      speed(o.speed),
      slots_(o.slots_),
      bindPos_(o.bindPos_),
      bindRot_(o.bindRot_),
      bindModelRot_(o.bindModelRot_),
      bindValid_(o.bindValid_),
      humanScale_(o.humanScale_) {
    // A copy plays from the start; its bones are found again in its own
    // hierarchy (the copied references already point there).
    slotSearched_.assign(o.slotSearched_.size(), 0);
    bindModelRotInv_ = o.bindModelRotInv_;
    SetController(o.controller_);
}

Animator::~Animator() = default;

void Animator::Describe(Fields<Animator>& f) {
    // Goes through the setter because a controller needs its layers, parameters and buffers built;
    // storing the pointer alone would leave them out of step.
    f.Setter("controller", &Animator::SetController);
    f.Field("applyRootMotion", &Animator::applyRootMotion);
    f.Field("updateMode", &Animator::updateMode);
    f.Field("speed", &Animator::speed);
}

void FieldCodec<std::shared_ptr<const AnimatorController>>::Read(const nlohmann::json& j,
                                                                 std::shared_ptr<const AnimatorController>& v,
                                                                 LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a controller file name, got " + detail::KindOf(j));
    try {
        v = LoadAnimatorController(ctx.world(), j.get<std::string>());
    } catch (const ContentError& e) {
        ctx.Fail(e.what());
    }
}

void Animator::OnEnable() {
    if (auto* s = world().FindSystem<AnimationSystem>()) s->Add(*this);
}

void Animator::OnDisable() {
    if (auto* s = world().FindSystem<AnimationSystem>()) s->Remove(*this);
}

// Starts everything over, even when the same controller is given again: parameters return to their
// defaults, and the states being left get no exit call. With null there are no layers, and Update
// does no more than clear the deltas. The buffers are sized here so that playing does not have to
// grow them.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.clear();
    layers_.clear();
    behaviours_.clear();
    layerSlotMask_.clear();
    bound_ = false;
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    for (const auto& p : c.parameters) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
    for (const auto& l : c.layers) {
        LayerRun r;
        r.weight = l.defaultWeight;
        layers_.push_back(r);
        std::vector<uint8_t> mask(c.slotCount(), 0);
        // Bit s of the layer mask stands for humanoid bone s. Path slots follow the bones, and all
        // of them are open when the layer does not mask paths.
        for (int s = 0; s < kHumanBoneCount; ++s) mask[s] = (l.mask >> s) & 1u;
        for (size_t p = 0; p < c.paths.size(); ++p)
            mask[kHumanBoneCount + p] =
                !l.masksPaths || std::find(l.pathMask.begin(), l.pathMask.end(), c.paths[p]) != l.pathMask.end();
        layerSlotMask_.push_back(std::move(mask));
    }
    // Each animator has its own state behaviours; their data fields were
    // checked when the controller was read.
    World* w = owner_ ? &world() : World::CurrentOrNull();
    for (const auto& entry : c.behaviours) {
        behaviours_.push_back(entry.type->make());
        // Without a world the behaviour keeps its default fields but still takes its place in the
        // list, because states address their behaviours by index.
        if (!w) continue;
        LoadContext ctx(*w, c.file);
        ctx.component = entry.type->name;
        for (auto& [key, value] : entry.fields.items()) {
            ctx.field = key;
            if (const auto* fi = entry.type->FindField(key)) fi->read(*behaviours_.back(), value, ctx);
        }
    }
    const size_t n = static_cast<size_t>(c.slotCount());
    poseRot_.assign(n, Identity4());
    layerRot_.assign(n, Identity4());
    posePos_.assign(n, Vec3(0));
    layerPos_.assign(n, Vec3(0));
    rotCover_.assign(n, 0.0f);
    posCover_.assign(n, 0.0f);
    stateWeightOffset_.clear();
    int total = 0;
    // The child weights of all states share one array. States with 2, 0 and 3 children start at 0,
    // 2 and 2, with five entries in all.
    for (const auto& s : c.states) {
        stateWeightOffset_.push_back(total);
        total += static_cast<int>(s.motion.children.size());
    }
    stateWeights_.assign(std::max(total, 1), 0.0f);
    stateWeightStamp_.assign(c.states.size(), 0);
    stateDuration_.assign(c.states.size(), 1.0f);
    // Moves the stamp on from the zeros just written, so that weights and durations are computed
    // before their first use.
    ++paramStamp_;
    size_t maxEvents = 8;
    // CollectRootAndEvents drops events beyond this capacity instead of allocating. Two clips with
    // 3 and 1 events make room for 8 + 6 + 2 = 16.
    for (const auto& use : c.clips) maxEvents += use.clip->events.size() * 2;
    pendingEvents_.clear();
    pendingEvents_.reserve(maxEvents);
    slots_.resize(std::max(slots_.size(), n));
    bindPos_.resize(std::max(bindPos_.size(), n), Vec3(0));
    bindRot_.resize(std::max(bindRot_.size(), n), math::Identity());
    bindModelRot_.resize(std::max(bindModelRot_.size(), n), math::Identity());
    bindValid_.resize(std::max(bindValid_.size(), n), 0);
    slotSearched_.assign(std::max(slotSearched_.size(), n), 0);
}

// ------------------------------------------------------------------ binding

void Animator::EnsureBound() {
    if (!bound_) Bind(false);
}

// Takes the pose the bones are in right now as the new bind pose, so it belongs where animation
// has not moved them.
void Animator::Rebind() { Bind(true); }

// Fills empty slots by name or path and captures a bind pose for slots that have none. Without
// recapture a bound slot keeps its first bind pose, so repeated calls in mid-animation do not
// disturb it. The searched mark stops a missing bone from being looked for on each call.
void Animator::Bind(bool recapture) {
    if (!owner_) return;
    const size_t n = std::max<size_t>(kHumanBoneCount, controller_ ? controller_->slotCount() : 0);
    slots_.resize(std::max(slots_.size(), n));
    bindPos_.resize(std::max(bindPos_.size(), n), Vec3(0));
    bindRot_.resize(std::max(bindRot_.size(), n), math::Identity());
    bindModelRot_.resize(std::max(bindModelRot_.size(), n), math::Identity());
    bindModelRotInv_.resize(bindModelRot_.size(), math::Identity());
    bindValid_.resize(std::max(bindValid_.size(), n), 0);
    slotSearched_.resize(std::max(slotSearched_.size(), n), 0);
    Transform& self = transform();
    const Quat selfInv = math::Inverse(self.rotation());
    for (size_t s = 0; s < n; ++s) {
        if (recapture) {
            bindValid_[s] = 0;
            slotSearched_[s] = 0;
        }
        // A bone found (or set) once is kept while it lives: finding again
        // by name only fills the gaps.
        if (!slots_[s] && !slotSearched_[s]) {
            Transform* t = nullptr;
            if (s < static_cast<size_t>(kHumanBoneCount))
                t = self.FindDeep(HumanBoneObjectName(static_cast<HumanBone>(s)));
            else if (controller_ && s - kHumanBoneCount < controller_->paths.size())
                t = self.Find(controller_->paths[s - kHumanBoneCount]);
            slots_[s] = t;
            bindValid_[s] = 0;
        }
        slotSearched_[s] = 1;
        Transform* t = slots_[s].get();
        if (t && !bindValid_[s]) {
            bindPos_[s] = t->localPosition();
            bindRot_[s] = t->localRotation();
            // Bind rotation as seen from the animator's object, so it still holds when the object
            // turns. The IK code uses it and its inverse to go between a bone's own axes and those
            // of the character.
            bindModelRot_[s] = math::Normalize(selfInv * t->rotation());
            bindModelRotInv_[s] = math::Inverse(bindModelRot_[s]);
            bindValid_[s] = 1;
        }
    }
    humanScale_ = 1;
    if (Transform* hips = slots_[static_cast<int>(HumanBone::Hips)].get()) {
        float h = self.InverseTransformPoint(hips->position()).y;
        // Slot 0 is taken to be the hips, so that bone has to stay first in the enumeration.
        if (bindValid_[0]) {
            // The hips' bind height, not wherever an animation left them.
            Transform* parent = hips->parent();
            Vec3 bindWorld = parent ? parent->TransformPoint(bindPos_[0]) : bindPos_[0];
            h = self.InverseTransformPoint(bindWorld).y;
        }
        // Hips at or below the object's origin give no usable height; the scale then stays 1.
        if (h > 1e-3f) humanScale_ = h / kReferenceHipsHeight;
    }
    bound_ = true;
}

Transform* Animator::Slot(HumanBone b) const {
    int i = static_cast<int>(b);
    return i >= 0 && i < static_cast<int>(slots_.size()) ? slots_[i].get() : nullptr;
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
    if (bone == HumanBone::LastBone) return nullptr;
    EnsureBound();
    return Slot(bone);
}

// Marking the slot as searched keeps a null given here from being filled by a search by name. The
// Bind at the end captures the new bone's present pose as its bind pose and works out the scale
// again.
void Animator::SetBoneTransform(HumanBone bone, Transform* t) {
    int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount) return;
    EnsureBound();
    slots_[i] = t;
    slotSearched_[i] = 1;
    bindValid_[i] = 0;
    Bind(false);
}

bool Animator::isHuman() { return GetBoneTransform(HumanBone::Hips) != nullptr; }

float Animator::humanScale() {
    EnsureBound();
    return humanScale_;
}

// ------------------------------------------------------------------ parameters

int Animator::Param(std::string_view name, PT type) const {
    if (!controller_) return -1;
    int p = controller_->FindParameter(name);
    if (p < 0) return -1;
    PT t = controller_->parameters[p].type;
    // Bool and trigger parameters share one flag and may be used for each other. Other type
    // mismatches count as not found, so the setters ignore them and the getters return zero or
    // false.
    bool ok = t == type || (type == PT::Bool && t == PT::Trigger) || (type == PT::Trigger && t == PT::Bool);
    return ok ? p : -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    int p = Param(name, PT::Float);
    if (p < 0) return;
    params_[p].f = value;
    // Ends a damped change in progress; its leftover speed would otherwise carry into the next
    // damped call.
    params_[p].velocity = 0;
    // Blend weights depend on float and integer parameters, so a new value makes the cached
    // weights stale.
    ++paramStamp_;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    int p = Param(name, PT::Float);
    if (p < 0) return;
    ++paramStamp_;
    if (dampTime <= 0) {
        params_[p].f = value;
        params_[p].velocity = 0;
        return;
    }
    // Moves one step towards the value and keeps the speed in the parameter, so the caller has to
    // repeat the call with each frame's time until the value is reached.
    params_[p].f = math::SmoothDamp(params_[p].f, value, params_[p].velocity, dampTime, std::max(0.0f, deltaTime));
}

float Animator::GetFloat(std::string_view name) const {
    int p = Param(name, PT::Float);
    return p < 0 ? 0.0f : params_[p].f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int p = Param(name, PT::Int); p >= 0) {
        params_[p].i = value;
        ++paramStamp_;
    }
}

int Animator::GetInteger(std::string_view name) const {
    int p = Param(name, PT::Int);
    return p < 0 ? 0 : params_[p].i;
}

void Animator::SetBool(std::string_view name, bool value) {
    // No stamp change is needed, since blend weights read only the float and integer values.
    if (int p = Param(name, PT::Bool); p >= 0) params_[p].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    int p = Param(name, PT::Bool);
    return p >= 0 && params_[p].b;
}

void Animator::SetTrigger(std::string_view name) {
    // On a trigger parameter the flag stays up until a transition that tests it starts, or until
    // it is reset.
    if (int p = Param(name, PT::Trigger); p >= 0) params_[p].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int p = Param(name, PT::Trigger); p >= 0) params_[p].b = false;
}

bool Animator::GetTrigger(std::string_view name) const { return GetBool(name); }

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ------------------------------------------------------------------ layers

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is refused, as SamplePose plays it at full weight whatever is stored.
    if (layer <= 0 || layer >= layerCount()) return;
    layers_[layer].weight = weight;
}

// Built from the state and time passed in, not from the layer, so it can also describe a state the
// layer has just left.
AnimatorStateInfo Animator::InfoFor(int state, float time) {
    AnimatorStateInfo info;
    if (!controller_ || state < 0) return info;
    const AnimatorState& s = controller_->states[state];
    info.state_ = &s;
    info.layer_ = &controller_->layers[s.layer];
    info.normalizedTime = time;
    info.length = StateDuration(state);
    info.speed = StateSpeed(state);
    info.loop = StateLoops(state);
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRun& r = layers_[layer];
    // Before the first update no state has been entered, so the default state at time 0 is
    // reported. The cast below is needed because asking for a duration may refresh the cached
    // blend weights.
    int state = r.current >= 0 ? r.current : controller_->layers[layer].defaultState;
    return const_cast<Animator*>(this)->InfoFor(state, r.current >= 0 ? r.time : 0.0f);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].next < 0) return {};
    return const_cast<Animator*>(this)->InfoFor(layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

// A negative layer takes the first layer that knows the state, and an unknown name changes
// nothing. A cross-fade in progress is dropped: its target gets an exit call, then the current
// state, before the new one is entered. Playing the current state again restarts it.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) return;
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        int s = controller_->FindState(l, stateName);
        if (s < 0) continue;
        LayerRun& r = layers_[l];
        if (r.next >= 0) {
            int leaving = r.next;
            r.next = -1;
            CallExit(l, leaving, r.nextTime);
        }
        if (r.current >= 0) CallExit(l, r.current, r.time);
        r.current = s;
        r.time = r.prev = normalizedTime;
        CallEnter(l, s, normalizedTime);
        return;
    }
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer, float normalizedTime) {
    if (!controller_) return;
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        int s = controller_->FindState(l, stateName);
        if (s < 0) continue;
        // A temporary transition without conditions lets StartTransition do the work; the duration
        // is in seconds, the offset in normalised time. With nothing playing yet there is no pose
        // to fade from, so the state is played outright.
        AnimatorTransition t;
        t.to = s;
        t.duration = duration;
        t.offset = normalizedTime;
        if (layers_[l].current < 0) {
            Play(stateName, l, normalizedTime);
            return;
        }
        StartTransition(l, t);
        return;
    }
}

// ------------------------------------------------------------------ state machine

float Animator::StateSpeed(int state) const {
    // A negative product runs the state backwards, which lowers its time and fires no events.
    const AnimatorState& s = controller_->states[state];
    float v = s.speed;
    if (s.speedParameter >= 0) v *= params_[s.speedParameter].f;
    return v;
}

bool Animator::StateLoops(int state) const {
    const AnimatorMotion& m = controller_->states[state].motion;
    // An empty state counts as looping. In a blend the first child answers for all of them.
    if (m.children.empty()) return true;
    return controller_->clips[m.children[0].clip].clip->loop;
}

// Weights and duration are worked out together and kept until a float or integer parameter
// changes. The pointer leads into the array shared by all states and is good until the controller
// is replaced.
const float* Animator::ChildWeights(int state) {
    float* w = stateWeights_.data() + stateWeightOffset_[state];
    if (stateWeightStamp_[state] == paramStamp_) return w;
    stateWeightStamp_[state] = paramStamp_;
    const AnimatorMotion& m = controller_->states[state].motion;
    const size_t n = m.children.size();
    for (size_t i = 0; i < n; ++i) w[i] = 0;
    ComputeWeights(state, w);
    // A blend lasts the weighted mean of its clips' lengths: 0.25 of a 1 s clip and 0.75 of a 0.6
    // s clip, at time scale 1, make 0.7 s. An empty state lasts 1 s, which keeps the division in
    // UpdateLayer defined.
    float d = 0;
    for (size_t i = 0; i < n; ++i)
        d += w[i] * controller_->clips[m.children[i].clip].clip->length / m.children[i].timeScale;
    stateDuration_[state] = d > 1e-6f ? d : 1.0f;
    return w;
}

// Expects w filled with zeros, since several branches write just the entries that count.
void Animator::ComputeWeights(int state, float* w) const {
    const AnimatorMotion& m = controller_->states[state].motion;
    const size_t n = m.children.size();
    if (n == 0) return;
    if (m.kind == AnimatorMotion::Kind::Clip || n == 1) {
        w[0] = 1;
        return;
    }
    if (m.kind == AnimatorMotion::Kind::Blend1D) {
        const ParamValue& pv = params_[m.parameterX];
        float x = controller_->parameters[m.parameterX].type == PT::Int ? static_cast<float>(pv.i) : pv.f;
        if (x <= m.children.front().threshold) {
            w[0] = 1;
            return;
        }
        if (x >= m.children.back().threshold) {
            w[n - 1] = 1;
            return;
        }
        // Thresholds have to ascend. With 0, 2 and 5 and a value of 3, the second pair matches and
        // gives 2/3 and 1/3. A value equal to a threshold is taken by the pair that ends there, so
        // two equal thresholds do not divide by zero.
        for (size_t i = 0; i + 1 < n; ++i) {
            float a = m.children[i].threshold, b = m.children[i + 1].threshold;
            if (x >= a && x <= b) {
                float f = (x - a) / (b - a);
                w[i] = 1 - f;
                w[i + 1] = f;
                return;
            }
        }
        return;
    }
    // Freeform 2D: gradient band interpolation.
    auto value = [&](int p) {
        const ParamValue& pv = params_[p];
        return controller_->parameters[p].type == PT::Int ? static_cast<float>(pv.i) : pv.f;
    };
    Vec2 p(value(m.parameterX), value(m.parameterY));
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 pi = m.children[i].position;
        float h = 1;
        // Each other point lowers the weight as the value moves from point i towards it, and the
        // strictest one counts. With points (0, 0) and (0, 2) and the value (0, 0.5), the first
        // gets 1 - 1/4 = 0.75 and the second 1 - 3/4 = 0.25.
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            Vec2 pij = m.children[j].position - pi;
            float len2 = glm::dot(pij, pij);
            float hj = 1 - glm::dot(p - pi, pij) / len2;
            h = std::min(h, hj);
        }
        w[i] = std::max(0.0f, h);
        total += w[i];
    }
    if (total > 1e-6f) {
        for (size_t i = 0; i < n; ++i) w[i] /= total;
    } else {
        // Where no point has any influence the nearest takes the whole weight, so the state does
        // not drop out of the pose.
        size_t best = 0;
        float bestD = INFINITY;
        for (size_t i = 0; i < n; ++i) {
            Vec2 d = p - m.children[i].position;
            if (glm::dot(d, d) < bestD) {
                bestD = glm::dot(d, d);
                best = i;
            }
        }
        w[best] = 1;
    }
}

float Animator::StateDuration(int state) {
    ChildWeights(state);
    return stateDuration_[state];
}

// Adds a state's share of the step from t0 to t1 to root_ and queues the events it passed. The
// normalised times are turned into each clip's own seconds, so clips of different length cover the
// same fraction of their movement.
void Animator::CollectRootAndEvents(int state, float t0, float t1, float weight, bool root, bool events) {
    const AnimatorMotion& m = controller_->states[state].motion;
    if (m.children.empty() || weight <= 0) return;
    const float* childWeights_ = ChildWeights(state);
    size_t loudest = 0;
    for (size_t i = 0; i < m.children.size(); ++i) {
        if (childWeights_[i] > childWeights_[loudest]) loudest = i;
        if (!root || childWeights_[i] <= 0) continue;
        const AnimationClip& clip = *controller_->clips[m.children[i].clip].clip;
        if (!clip.hasRootMotion()) continue;
        RootDelta d = clip.RootMotion(t0 * clip.length, t1 * clip.length);
        float w = weight * childWeights_[i];
        root_.position += d.position * w;
        root_.yaw += d.yaw * w;
    }
    if (!events || t1 <= t0) return;
    // Events of a blend come from its strongest clip only, so two variants
    // of one swing do not strike twice.
    const AnimationClip& clip = *controller_->clips[m.children[loudest].clip].clip;
    if (clip.events.empty()) return;
    // The step includes its start but not its end, so an event on the border of two updates fires
    // once. Time runs on past the end of a clip that does not loop, so an event exactly at its
    // length still fires.
    const float a = t0 * clip.length, b = t1 * clip.length, len = clip.length;
    for (const AnimationEvent& e : clip.events) {
        if (!clip.loop) {
            if (e.time >= a && e.time < b && pendingEvents_.size() < pendingEvents_.capacity())
                pendingEvents_.push_back(&e);
            continue;
        }
        // k is the first pass in which the event lies at or after a. For an event at 0.45 in a 1 s
        // clip, a step from 1.3 to 1.5 gives k = 1 and a hit at 1.45. The guard tries at most four
        // passes, however long the step is.
        float k = std::ceil((a - e.time) / len);
        for (int guard = 0; guard < 4; ++guard, k += 1) {
            float at = e.time + k * len;
            if (at >= b) break;
            if (at >= a && pendingEvents_.size() < pendingEvents_.capacity()) pendingEvents_.push_back(&e);
        }
    }
}

// Conditions are joined by "and", so a transition without any holds at once. Triggers are only
// read here; StartTransition clears them.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        PT type = controller_->parameters[c.parameter].type;
        float x = type == PT::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const LayerRun& r) const {
    if (!t.hasExitTime) return true;
    const float e = t.exitTime;
    // An exit time of 1 or more counts passes since entry: 2.5 means two and a half. A state that
    // does not loop passes its exit time only once and is tested the same way.
    if (e >= 1.0f || !StateLoops(r.current)) return r.time >= e;
    // A looping state reaches an exit time below 1 once in every pass.
    float frac = r.time - std::floor(r.time);
    // Holds for the rest of the pass, so a condition that turns true late is still taken.
    if (frac >= e) return true;
    // A step may jump over the tail of a pass. With e = 0.9, going from 0.85 to 1.05 leaves a
    // fraction of only 0.05, but 0.9 was crossed and counts. From 0.95 to 1.05 the next mark is
    // 1.9, so it does not.
    float k = std::floor(r.prev);
    return r.prev < k + e ? r.time >= k + e : r.time >= k + 1 + e;
}

const AnimatorTransition* Animator::FindTransition(int layer) {
    const AnimatorLayer& def = controller_->layers[layer];
    const LayerRun& r = layers_[layer];
    // Any-state transitions come before the state's own, and within a list the first that fits
    // wins, so their order is their priority. During a cross-fade the test for a transition to
    // self looks at the state being faded in.
    for (int index : def.anyTransitions) {
        const AnimatorTransition& t = controller_->transitions[index];
        int playing = r.next >= 0 ? r.next : r.current;
        if (!t.canTransitionToSelf && t.to == playing) continue;
        if (t.hasExitTime && !ExitTimeReached(t, r)) continue;
        if (ConditionsHold(t)) return &t;
    }
    // A cross-fade runs to its end; only any-state transitions cut in.
    if (r.next >= 0) return nullptr;
    for (int index : controller_->states[r.current].transitions) {
        const AnimatorTransition& t = controller_->transitions[index];
        if (ExitTimeReached(t, r) && ConditionsHold(t)) return &t;
    }
    return nullptr;
}

void Animator::Switch(int layer, int state, float time) {
    LayerRun& r = layers_[layer];
    int leaving = r.current;
    float leftAt = r.time;
    // The new state is in place before the hooks run, so a hook that asks the animator sees where
    // it has gone. The old state and its time are kept aside for the exit call.
    r.current = state;
    r.time = r.prev = time;
    if (leaving >= 0) CallExit(layer, leaving, leftAt);
    CallEnter(layer, state, time);
}

void Animator::StartTransition(int layer, const AnimatorTransition& t) {
    // A trigger is used up by the transition that is taken, not by testing it; Bool parameters
    // stay as they are.
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[c.parameter].type == PT::Trigger) params_[c.parameter].b = false;
    LayerRun& r = layers_[layer];
    // With A fading into B when C cuts in, A exits, B becomes current at its own time, and C fades
    // in from B alone.
    if (r.next >= 0) {
        // Cut in on a cross-fade: continue from where it was going.
        int leaving = r.current;
        float leftAt = r.time;
        r.current = r.next;
        r.time = r.nextTime;
        r.prev = r.nextPrev;
        r.next = -1;
        CallExit(layer, leaving, leftAt);
    }
    if (t.duration <= 0) {
        Switch(layer, t.to, t.offset);
        return;
    }
    // The old state stays current and keeps playing during the fade. UpdateLayer moves this one
    // into its place at the end and only then calls the old one's exit.
    r.next = t.to;
    r.nextTime = r.nextPrev = t.offset;
    r.progress = 0;
    r.duration = t.duration;
    CallEnter(layer, t.to, t.offset);
}

// Advances the times, collects movement and events, closes a finished fade, looks for a transition
// and calls the update hooks, in that order. At most one transition is taken from the search in
// each update.
void Animator::UpdateLayer(int layer, float dt) {
    const AnimatorLayer& def = controller_->layers[layer];
    LayerRun& r = layers_[layer];
    if (def.defaultState < 0) return;
    if (r.current < 0) {
        r.current = def.defaultState;
        r.time = r.prev = 0;
        CallEnter(layer, r.current, 0);
    }
    r.prev = r.time;
    // Seconds become normalised time: 0.02 s at speed 1.5 in a state lasting 0.6 s adds 0.05.
    r.time += dt * StateSpeed(r.current) / StateDuration(r.current);
    float fade = 0;
    if (r.next >= 0) {
        r.nextPrev = r.nextTime;
        r.nextTime += dt * StateSpeed(r.next) / StateDuration(r.next);
        // The fade counts elapsed time in either direction, so it also ends when playback runs
        // backwards.
        r.progress += r.duration > 0 ? std::abs(dt) / r.duration : 1.0f;
        fade = math::Clamp01(r.progress);
    }
    // Only the base layer moves the root, or the layers' movements would add up. A higher layer
    // needs some weight for its events to fire.
    const bool root = layer == 0;
    const bool events = layer == 0 || r.weight > 0;
    // Collected before a finished fade is closed, while the start and end times of both states are
    // still at hand.
    CollectRootAndEvents(r.current, r.prev, r.time, 1 - fade, root, events);
    if (r.next >= 0) CollectRootAndEvents(r.next, r.nextPrev, r.nextTime, fade, root, events);

    // Done before the search, so that the state just reached can leave by its own transitions in
    // the same update.
    if (r.next >= 0 && r.progress >= 1) {
        int leaving = r.current;
        float leftAt = r.time;
        r.current = r.next;
        r.time = r.nextTime;
        r.prev = r.nextPrev;
        r.next = -1;
        CallExit(layer, leaving, leftAt);
    }
    if (const AnimatorTransition* t = FindTransition(layer)) StartTransition(layer, *t);
    CallUpdate(layer, r.current, r.time);
    if (r.next >= 0) CallUpdate(layer, r.next, r.nextTime);
}

// ------------------------------------------------------------------ state behaviours

#define ANIMATOR_CALL_BEHAVIOURS(Hook)                                                  \
    const AnimatorState& s = controller_->states[state];                               \
    if (s.behaviourCount == 0) return;                                                 \
    AnimatorStateInfo info = InfoFor(state, time);                                     \
    for (int i = 0; i < s.behaviourCount; ++i)                                         \
        if (auto& b = behaviours_[s.firstBehaviour + i]) b->Hook(*this, info, layer);

// These five run the state's behaviours in the controller's order. The info record holds the state
// and time handed in, so an exit hook is told about the state being left even where the layer has
// already moved on.
void Animator::CallEnter(int layer, int state, float time) { ANIMATOR_CALL_BEHAVIOURS(OnStateEnter) }
void Animator::CallExit(int layer, int state, float time) { ANIMATOR_CALL_BEHAVIOURS(OnStateExit) }
void Animator::CallUpdate(int layer, int state, float time) { ANIMATOR_CALL_BEHAVIOURS(OnStateUpdate) }
void Animator::CallMove(int layer, int state, float time) { ANIMATOR_CALL_BEHAVIOURS(OnStateMove) }
void Animator::CallIK(int layer, int state, float time) { ANIMATOR_CALL_BEHAVIOURS(OnStateIK) }

#undef ANIMATOR_CALL_BEHAVIOURS

// ------------------------------------------------------------------ pose

void Animator::AccumulateState(int state, float normalizedTime, float weight, std::vector<Vec4>& rot,
                               std::vector<Vec3>& pos, std::vector<float>* rotCover, std::vector<float>* posCover) {
    const AnimatorMotion& m = controller_->states[state].motion;
    if (m.children.empty() || weight <= 0) return;
    const float* childWeights_ = ChildWeights(state);
    // Without cover arrays the clips add differences from identity, so a clip at weight 0.25
    // leaves three quarters of the bind pose. With them whole values are added to zero, and the
    // cover records how much weight touched each slot.
    const Vec4 base = rotCover ? Vec4(0) : Identity4();
    for (size_t i = 0; i < m.children.size(); ++i) {
        float w = childWeights_[i] * weight;
        if (w <= 0) continue;
        const AnimatorController::ClipUse& use = controller_->clips[m.children[i].clip];
        const AnimationClip& clip = *use.clip;
        const float t = clip.LocalTime(normalizedTime * clip.length);
        const auto& channels = clip.channels();
        for (size_t c = 0; c < channels.size(); ++c) {
            const int s = use.slots[c];
            if (channels[c].rotation) {
                Vec4 v = ToVec4(clip.SampleRotationRaw(channels[c], t));
                // A quaternion and its negative are the same rotation; keeping w positive stops
                // two similar poses from cancelling in the sum.
                if (v.w < 0) v = -v;
                // On the base layer missing channels count as the bind pose:
                // the sum starts at identity and each clip adds its
                // difference from it.
                rot[s] += (v - base) * w;
                if (rotCover) (*rotCover)[s] += w;
            } else {
                pos[s] += clip.SamplePosition(channels[c], t) * w;
                if (posCover) (*posCover)[s] += w;
            }
        }
    }
}

// Blends the layers in order and writes each bound slot of the pose, also those no clip touches,
// which go back to the bind pose. Changes other code makes to these bones are therefore lost at
// the next update.
void Animator::SamplePose() {
    const size_t n = poseRot_.size();
    std::fill(poseRot_.begin(), poseRot_.end(), Identity4());
    std::fill(posePos_.begin(), posePos_.end(), Vec3(0));
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& r = layers_[l];
        if (r.current < 0) continue;
        const float fade = r.next >= 0 ? math::Clamp01(r.progress) : 0.0f;
        if (l == 0) {
            AccumulateState(r.current, r.time, 1 - fade, poseRot_, posePos_, nullptr, nullptr);
            if (r.next >= 0) AccumulateState(r.next, r.nextTime, fade, poseRot_, posePos_, nullptr, nullptr);
            continue;
        }
        const float w = math::Clamp01(r.weight);
        if (w <= 0) continue;
        std::fill(layerRot_.begin(), layerRot_.end(), Vec4(0));
        std::fill(layerPos_.begin(), layerPos_.end(), Vec3(0));
        std::fill(rotCover_.begin(), rotCover_.end(), 0.0f);
        std::fill(posCover_.begin(), posCover_.end(), 0.0f);
        AccumulateState(r.current, r.time, 1 - fade, layerRot_, layerPos_, &rotCover_, &posCover_);
        if (r.next >= 0) AccumulateState(r.next, r.nextTime, fade, layerRot_, layerPos_, &rotCover_, &posCover_);
        const std::vector<uint8_t>& mask = layerSlotMask_[l];
        for (size_t s = 0; s < n; ++s) {
            if (!mask[s]) continue;
            if (rotCover_[s] > 1e-6f) {
                // The sums are not of unit length, so both sides are normalised before they are
                // mixed; the sign flip then takes the shorter way round.
                Vec4 a = glm::normalize(poseRot_[s]);
                Vec4 b = glm::normalize(layerRot_[s]);
                if (glm::dot(a, b) < 0) b = -b;
                // A higher layer overrides by its weight times the cover. At weight 0.5, with
                // clips touching the slot at 0.4 in all, the pose goes 0.2 of the way, so clips
                // without this channel let the lower layers show through.
                poseRot_[s] = a + (b - a) * (w * std::min(1.0f, rotCover_[s]));
            }
            if (posCover_[s] > 1e-6f) {
                // Dividing by the cover gives the mean of just the clips that have the channel;
                // without it a partly covered slot would be pulled towards zero.
                Vec3 b = layerPos_[s] / posCover_[s];
                posePos_[s] += (b - posePos_[s]) * (w * std::min(1.0f, posCover_[s]));
            }
        }
    }
    for (size_t s = 0; s < n; ++s) {
        Transform* t = slots_[s].get();
        if (!t || !bindValid_[s]) continue;
        Quat q = ToQuat(poseRot_[s]);
        // Bone offsets are in metres of the reference human and grow with the rig; offsets of path
        // targets are used as they are.
        float scale = s < static_cast<size_t>(kHumanBoneCount) ? humanScale_ : 1.0f;
        t->SetLocalPosition(bindPos_[s] + posePos_[s] * scale);
        t->SetLocalRotation(bindRot_[s] * q);
    }
}

// ------------------------------------------------------------------ root motion and events

void Animator::ApplyRootMotion() {
    // The deltas are stored first so that hooks can read them. If a hook runs, the object is not
    // moved here, whatever applyRootMotion says, and the hook has to use the deltas itself.
    Transform& self = transform();
    deltaPosition_ = self.TransformVector(root_.position * humanScale_);
    deltaRotation_ = math::AngleAxis(root_.yaw, math::kUp);
    bool hooked = false;
    SceneObject& o = sceneObject();
    // The size is read anew on each turn, since a hook may change the component list.
    for (size_t i = 1; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!(c->componentClass().hooks & kHookRootMotion)) continue;
        auto* b = static_cast<Behaviour*>(c);
        // One added during this step or frame joins after its OnStart; until
        // then the animator moves the object itself.
        if (!b->takesPart()) continue;
        hooked = true;
        b->OnRootMotion();
    }
    if (!hooked && applyRootMotion) {
        self.SetPosition(self.position() + deltaPosition_);
        // Multiplied on the right, the yaw turns about the object's own up axis.
        self.SetRotation(self.rotation() * deltaRotation_);
    }
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& r = layers_[l];
        if (r.current >= 0) CallMove(l, r.current, r.time);
        if (r.next >= 0) CallMove(l, r.next, r.nextTime);
    }
}

// Calls the named method on each enabled behaviour that has it, not just the first one found.
// Whether a receiver is enabled is tested right before its call, so one handler can switch off the
// receiver of the next event.
void Animator::DispatchEvents() {
    SceneObject& o = sceneObject();
    const Registry& registry = Registry::Get();
    for (size_t k = 0; k < pendingEvents_.size(); ++k) {
        const AnimationEvent& e = *pendingEvents_[k];
        for (size_t i = 1; i < o.components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o.components()[i].get());
            if (!b || !b->isActiveAndEnabled()) continue;
            const ComponentType* type = registry.TypeOf(*b);
            if (!type) continue;
            const ComponentType::MethodInfo* m = type->FindMethod(e.functionName);
            if (!m) continue;
            // An event's argument is dropped when the method has no form that takes one; the
            // method is still called.
            if (!e.argument.is_null() && m->callWithArgument)
                m->callWithArgument(*b, e.argument);
            else
                m->call(*b);
        }
    }
    pendingEvents_.clear();
}

// ------------------------------------------------------------------ IK

Quat Animator::ModelForward(HumanBone b, Vec3& forward) const {
    // The bone's rotation with its bind orientation taken out. On a rig at rest whose object is
    // turned by R, the bone's rotation is R times its bind rotation, so the result is R and
    // forward is where the character faces, however the bone's own axes lie. The slot must be
    // filled; callers test that first.
    Transform* t = Slot(b);
    int i = static_cast<int>(b);
    Quat g = t->rotation() * bindModelRotInv_[i];
    forward = g * math::kForward;
    return g;
}

// Starts each pass from the animated pose with the goal, hint and look weights at zero, so hooks
// have to set theirs anew in every update. Goal rotations are kept without the bind orientation,
// as ModelForward gives them.
void Animator::ResetIK() {
    for (int g = 0; g < 4; ++g) {
        goals_[g].positionWeight = goals_[g].rotationWeight = 0;
        hints_[g].weight = 0;
        if (Transform* end = Slot(kGoalBones[g][2])) {
            goals_[g].position = end->position();
            Vec3 f;
            goals_[g].rotation = ModelForward(kGoalBones[g][2], f);
        }
        if (Transform* mid = Slot(kGoalBones[g][1])) hints_[g].position = mid->position();
    }
    lookWeight_ = 0;
    lookBody_ = 0;
    lookHead_ = 1;
    lookEyes_ = 0;
    lookClamp_ = 0.5f;
    if (Transform* head = Slot(HumanBone::Head)) {
        Vec3 f;
        ModelForward(HumanBone::Head, f);
        // A point straight ahead of the head, so a look weight set without a target asks for no
        // turn of the head.
        lookAtPosition_ = head->position() + f;
    }
}

// Looking comes before the limbs, since turning the spine and chest can carry the arms along, and
// the hands must reach their goals from where they end up.
void Animator::SolveIK() {
    const Transform& self = transform();
    if (lookWeight_ > 0 && Slot(HumanBone::Head)) {
        // A clamp of 0 allows 180 degrees, 0.5 allows 90 and 1 allows none.
        const float maxAngle = 180.0f * (1.0f - math::Clamp01(lookClamp_));
        if (lookBody_ > 0) {
            // Spine and chest take half of the body's share each. The chest's forward is read
            // after the spine has turned, so it starts from the new direction.
            for (HumanBone b : {HumanBone::Spine, HumanBone::Chest}) {
                if (!Slot(b)) continue;
                Vec3 f;
                ModelForward(b, f);
                ik::TurnToward(*Slot(b), f, lookAtPosition_, lookWeight_ * lookBody_ * 0.5f, maxAngle);
            }
        }
        if (lookHead_ > 0) {
            Vec3 f;
            ModelForward(HumanBone::Head, f);
            ik::TurnToward(*Slot(HumanBone::Head), f, lookAtPosition_, lookWeight_ * lookHead_, maxAngle);
        }
    }
    for (int g = 0; g < 4; ++g) {
        const Goal& goal = goals_[g];
        const float pw = math::Clamp01(goal.positionWeight), rw = math::Clamp01(goal.rotationWeight);
        if (pw <= 0 && rw <= 0) continue;
        Transform* upper = Slot(kGoalBones[g][0]);
        Transform* mid = Slot(kGoalBones[g][1]);
        Transform* end = Slot(kGoalBones[g][2]);
        if (!upper || !mid || !end) continue;
        // Bending the upper joints turns the hand or foot with them. Its rotation is kept to be
        // put back, or to start the blend below.
        const Quat endRotation = end->rotation();
        if (pw > 0) {
            // A partial weight moves the target: at 0.5 the limb reaches for the point halfway
            // between the animated position and the goal.
            Vec3 target = math::Lerp(end->position(), goal.position, pw);
            const Hint& h = hints_[g];
            // The bend follows the animated knee or elbow unless a hint pulls it away.
            Vec3 pole = math::Lerp(mid->position(), h.position, math::Clamp01(h.weight));
            // Knees bend forward, elbows back, when the limb starts straight.
            Vec3 fallback = g < 2 ? self.forward() : -self.forward();
            ik::SolveTwoBone(*upper, *mid, *end, target, pole, fallback);
        }
        // Undoes what ModelForward did and gives a rotation in the bone's own axes. A goal left as
        // ResetIK set it yields the rotation from before the pass.
        const Quat wanted = goal.rotation * bindModelRot_[static_cast<int>(kGoalBones[g][2])];
        end->SetRotation(rw > 0 ? math::Slerp(endRotation, wanted, rw) : endRotation);
    }
}

// Hooks of all layers with an IK pass write to the same goals, so a later layer overrides an
// earlier one, and the limbs are solved once at the end. Rigs without hips skip the pass.
void Animator::RunIKPass() {
    bool any = false;
    for (const auto& l : controller_->layers) any = any || l.ikPass;
    if (!any || !Slot(HumanBone::Hips)) return;
    ResetIK();
    inIK_ = true;
    SceneObject& o = sceneObject();
    for (int l = 0; l < layerCount(); ++l) {
        if (!controller_->layers[l].ikPass) continue;
        for (size_t i = 1; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (!(c->componentClass().hooks & kHookIK)) continue;
            auto* b = static_cast<Behaviour*>(c);
            if (b->takesPart()) b->OnIK(l);
        }
        const LayerRun& r = layers_[l];
        if (r.current >= 0) CallIK(l, r.current, r.time);
        if (r.next >= 0) CallIK(l, r.next, r.nextTime);
    }
    inIK_ = false;
    SolveIK();
}

// The mask keeps the index inside the four entries. What this and the setters below store has to
// come from an IK hook to take effect, because ResetIK overwrites it before those hooks run.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& p) { goals_[static_cast<int>(goal) & 3].position = p; }
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const { return goals_[static_cast<int>(goal) & 3].position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& q) {
    goals_[static_cast<int>(goal) & 3].rotation = math::Normalize(q);
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const { return goals_[static_cast<int>(goal) & 3].rotation; }
// Stored as given; SolveIK limits it to the range 0 to 1.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    goals_[static_cast<int>(goal) & 3].positionWeight = w;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<int>(goal) & 3].positionWeight;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    goals_[static_cast<int>(goal) & 3].rotationWeight = w;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<int>(goal) & 3].rotationWeight;
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vec3& p) { hints_[static_cast<int>(hint) & 3].position = p; }
Vec3 Animator::GetIKHintPosition(AvatarIKHint hint) const { return hints_[static_cast<int>(hint) & 3].position; }
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float w) { hints_[static_cast<int>(hint) & 3].weight = w; }
float Animator::GetIKHintPositionWeight(AvatarIKHint hint) const { return hints_[static_cast<int>(hint) & 3].weight; }
void Animator::SetLookAtPosition(const Vec3& p) { lookAtPosition_ = p; }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookWeight_ = weight;
    lookBody_ = bodyWeight;
    lookHead_ = headWeight;
    lookEyes_ = eyesWeight;
    lookClamp_ = clampWeight;
}

// ------------------------------------------------------------------ evaluation

void Animator::Update(float deltaTime) {
    // Cleared before the early return, so an animator without a controller reports no movement.
    deltaPosition_ = Vec3(0);
    deltaRotation_ = math::Identity();
    if (!controller_ || !owner_) return;
    // Called from outside the loop too (tests, tools): the hooks below read
    // this world's time and services.
    World::Scope scope(world());
    EnsureBound();
    root_ = RootDelta{};
    pendingEvents_.clear();
    // A negative speed plays backwards; zero holds the pose but still writes it and runs the
    // hooks.
    const float dt = deltaTime * speed;
    // The layers must run before the pose and the root movement that use their results. IK comes
    // last, because its goals are world positions and need the bones posed and the object already
    // moved.
    for (int l = 0; l < layerCount(); ++l) UpdateLayer(l, dt);
    SamplePose();
    ApplyRootMotion();
    // A hook may have switched this animator off; what it asked for stands.
    if (!isActiveAndEnabled()) {
        pendingEvents_.clear();
        return;
    }
    DispatchEvents();
    // An event handler may have switched the animator off as well.
    if (!isActiveAndEnabled()) return;
    RunIKPass();
}

}  // namespace engine
