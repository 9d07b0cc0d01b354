#include "engine/animation/HumanoidRagdoll.h"

#include <algorithm>
#include <array>

#include "engine/animation/HumanoidBuilder.h"
#include "engine/animation/ProceduralHumanoid.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

REGISTER_COMPONENT(HumanoidRagdoll);

namespace {

using B = HumanBone;

/// A limb's default: where its shape reaches to, how it bends and what it
/// weighs. Joint axes are in the bone's axes, which in the bind pose are the
/// character's (T-pose, facing +z).
struct LimbDefault {
    B bone;
    B end;  ///< the bone the shape reaches (the limb's length and direction)
    RagdollShape shape;
    float mass;    ///< share of the body
    float radius;  ///< metres at 1.8 m and build 1 (capsule, sphere; box depth)
    // The joint's twist and swing axes; zero is along the limb. A knee bends
    // one way only: its bend is the twist, whose range, unlike a swing's,
    // need not be the same both ways.
    Vec3 axis;
    Vec3 swingAxis;
    float lowTwist, highTwist, swing1, swing2;
};

constexpr float kNoLimit = 0;
constexpr Vec3 kAlong{0};  // an axis along the limb

const std::array<LimbDefault, 11>& Defaults() {
    static const std::array<LimbDefault, 11> table = {{
        // Positive degrees about +x bring a shin back.
        {B::Hips, B::Spine, RagdollShape::Box, 0.16f, 0.10f, kAlong, Vec3(1, 0, 0), kNoLimit, kNoLimit, kNoLimit, kNoLimit},
        {B::Chest, B::Neck, RagdollShape::Box, 0.28f, 0.10f, kAlong, Vec3(1, 0, 0), -15, 15, 20, 20},
        {B::Head, B::Head, RagdollShape::Sphere, 0.08f, 0.12f, kAlong, Vec3(1, 0, 0), -40, 40, 30, 30},
        {B::LeftUpperArm, B::LeftLowerArm, RagdollShape::Capsule, 0.035f, 0.055f, kAlong, Vec3(0, 0, 1), -30, 30, 70, 70},
        {B::LeftLowerArm, B::LeftHand, RagdollShape::Capsule, 0.025f, 0.045f, kAlong, Vec3(0, 1, 0), -10, 10, 90, 10},
        {B::RightUpperArm, B::RightLowerArm, RagdollShape::Capsule, 0.035f, 0.055f, kAlong, Vec3(0, 0, 1), -30, 30, 70, 70},
        {B::RightLowerArm, B::RightHand, RagdollShape::Capsule, 0.025f, 0.045f, kAlong, Vec3(0, 1, 0), -10, 10, 90, 10},
        {B::LeftUpperLeg, B::LeftLowerLeg, RagdollShape::Capsule, 0.12f, 0.08f, kAlong, Vec3(1, 0, 0), -20, 20, 60, 30},
        {B::LeftLowerLeg, B::LeftFoot, RagdollShape::Capsule, 0.055f, 0.06f, Vec3(1, 0, 0), kAlong, -5, 80, 5, 5},
        {B::RightUpperLeg, B::RightLowerLeg, RagdollShape::Capsule, 0.12f, 0.08f, kAlong, Vec3(1, 0, 0), -20, 20, 60, 30},
        {B::RightLowerLeg, B::RightFoot, RagdollShape::Capsule, 0.055f, 0.06f, Vec3(1, 0, 0), kAlong, -5, 80, 5, 5},
    }};
    return table;
}

// Fills every optional, which is what lets AddShape, LimbAbove and Build dereference a resolved
// limb's values without checking them.
RagdollLimb FromDefault(const LimbDefault& d) {
    RagdollLimb l;
    l.bone = d.bone;
    l.shape = d.shape;
    l.mass = d.mass;
    l.thickness = 1.0f;
    l.lowTwistLimit = d.lowTwist;
    l.highTwistLimit = d.highTwist;
    l.swing1Limit = d.swing1;
    l.swing2Limit = d.swing2;
    return l;
}

template <class T>
void Override(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}

// Null means the bone cannot be a ragdoll limb; the codec uses that to reject bone names.
const LimbDefault* DefaultOf(B bone) {
    for (const LimbDefault& d : Defaults())
        if (d.bone == bone) return &d;
    return nullptr;
}

template <class T>
T& Ensure(SceneObject& o) {
    if (T* c = o.GetComponent<T>()) return *c;
    return o.AddComponent<T>();
}

/// The limb's collider, sized from where its bone and the end bone sit in
/// the rig. Returns nothing when the bone already has a collider.
void AddShape(SceneObject& o, const LimbDefault& d, const RagdollLimb& l, const HumanoidShape& rig,
              float thickness) {
    if (o.GetComponent<Collider>()) return;
    const float scale = rig.height / 1.8f;
    const float girth = d.radius * scale * rig.build * thickness * l.thickness.value_or(1.0f);
    const Vec3 from = HumanoidBuilder::BonePosition(d.bone, rig);
    Vec3 span = HumanoidBuilder::BonePosition(d.end, rig) - from;
    // The forearm's capsule takes in the hand, the shin's stops at the ankle.
    if (d.end == B::LeftHand || d.end == B::RightHand) span *= 1.35f;
    switch (*l.shape) {
        case RagdollShape::None: return;
        case RagdollShape::Box: {
            auto& box = o.AddComponent<BoxCollider>();
            const float width = (d.bone == B::Hips ? 0.32f : 0.36f) * scale * rig.build * thickness *
                                l.thickness.value_or(1.0f);
            // The hips' box reaches as far below the bone as the spine sits
            // above it; the chest's runs from the spine to the neck.
            const float spine = HumanoidBuilder::BonePosition(B::Spine, rig).y - from.y;
            const float top = d.bone == B::Hips ? spine : span.y;
            const float bottom = d.bone == B::Hips ? -spine : spine;
            const float height = top - bottom, centre = (top + bottom) * 0.5f;
            box.SetSize(Vec3(width, std::max(height, 0.05f), 2.0f * girth));
            box.SetCenter(Vec3(0, centre, 0));
            return;
        }
        case RagdollShape::Sphere: {
            auto& sphere = o.AddComponent<SphereCollider>();
            const float head = rig.headSize;
            // The head's mesh does not grow with the build (HumanoidBuilder):
            // a broad creature's ball would stand out past its face and
            // chest, and a body lying face down would press it into the floor.
            sphere.SetRadius(girth / rig.build * head);
            sphere.SetCenter(HumanoidBuilder::FaceOffset(rig) + Vec3(0, 0, 0.01f * scale * head));
            return;
        }
        case RagdollShape::Capsule: {
            auto& capsule = o.AddComponent<CapsuleCollider>();
            const float length = glm::length(span);
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (std::abs(span[i]) > std::abs(span[axis])) axis = i;
            capsule.SetDirection(axis);
            capsule.SetRadius(girth);
            capsule.SetHeight(std::max(length, 2.0f * girth));
            capsule.SetCenter(span * 0.5f);
            return;
        }
    }
}

/// The nearest bone above `bone` that is a limb of this ragdoll.
SceneObject* LimbAbove(B bone, const std::vector<RagdollLimb>& limbs, Transform& root) {
    for (B b = HumanBoneParent(bone); b != B::LastBone; b = HumanBoneParent(b)) {
        for (const RagdollLimb& l : limbs)
            if (l.bone == b && *l.shape != RagdollShape::None)
                if (Transform* t = root.FindDeep(HumanBoneObjectName(b))) return &t->sceneObject();
    }
    return nullptr;
}

}  // namespace

void FieldCodec<RagdollLimb>::Read(const nlohmann::json& j, RagdollLimb& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a limb {\"bone\": ...}, got " + detail::KindOf(j));
    // Kept so that each key can extend the path for error messages, as in "<field>.mass", and the
    // caller gets its own path back at the end.
    const std::string field = ctx.field;
    auto at = [&](const char* key) { ctx.field = field + "." + key; };
    // Without a bone the entry would keep LastBone, match no row of the table and be ignored
    // silently.
    if (!j.contains("bone")) ctx.Fail("a limb needs a \"bone\"");
    for (auto& item : j.items()) {
        // Named, not bound: the lambda below captures them (clang 14 cannot
        // capture structured bindings).
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        at(key.c_str());
        // Sets the optional only for a key that is present, so absent keys keep the default; the
        // range checks below can dereference right after it.
        auto number = [&](std::optional<float>& out) {
            float f = 0;
            FieldCodec<float>::Read(value, f, ctx);
            out = f;
        };
        if (key == "bone") {
            std::string name;
            FieldCodec<std::string>::Read(value, name, ctx);
            v.bone = HumanBoneFromName(name);
            if (!DefaultOf(v.bone)) ctx.Fail("\"" + name + "\" is not a ragdoll limb (Hips, Chest, Head, "
                                             "Left/Right UpperArm, LowerArm, UpperLeg, LowerLeg)");
        } else if (key == "shape") {
            RagdollShape s{};
            FieldCodec<RagdollShape>::Read(value, s, ctx);
            v.shape = s;
        } else if (key == "mass") {
            number(v.mass);
            if (*v.mass < 0) ctx.Fail("a mass share cannot be negative");
        } else if (key == "thickness") {
            number(v.thickness);
            if (*v.thickness <= 0) ctx.Fail("thickness must be above 0");
        } else if (key == "lowTwistLimit") {
            // Limits are taken as given here; Build clamps them when it makes the joint.
            number(v.lowTwistLimit);
        } else if (key == "highTwistLimit") {
            number(v.highTwistLimit);
        } else if (key == "swing1Limit") {
            number(v.swing1Limit);
        } else if (key == "swing2Limit") {
            number(v.swing2Limit);
        } else {
            ctx.Fail("unknown limb setting");
        }
    }
    ctx.field = field;
}

void HumanoidRagdoll::Describe(Fields<HumanoidRagdoll>& f) {
    f.Field("mass", &HumanoidRagdoll::mass);
    f.Field("layer", &HumanoidRagdoll::layer);
    f.Field("isKinematic", &HumanoidRagdoll::isKinematic);
    f.Field("thickness", &HumanoidRagdoll::thickness);
    f.Field("projection", &HumanoidRagdoll::projection);
    f.Field("limbs", &HumanoidRagdoll::limbs);
}

void HumanoidRagdoll::OnLoad() {
    if (!built_) Build();
}

// Returns one entry per table row, None limbs included. Several entries for the same bone all
// apply in list order, so the later one wins only for the values it gives.
std::vector<RagdollLimb> HumanoidRagdoll::ResolvedLimbs() const {
    std::vector<RagdollLimb> out;
    out.reserve(Defaults().size());
    for (const LimbDefault& d : Defaults()) {
        RagdollLimb l = FromDefault(d);
        for (const RagdollLimb& o : limbs) {
            if (o.bone != d.bone) continue;
            Override(l.shape, o.shape);
            Override(l.mass, o.mass);
            Override(l.thickness, o.thickness);
            Override(l.lowTwistLimit, o.lowTwistLimit);
            Override(l.highTwistLimit, o.highTwistLimit);
            Override(l.swing1Limit, o.swing1Limit);
            Override(l.swing2Limit, o.swing2Limit);
        }
        out.push_back(l);
    }
    return out;
}

void HumanoidRagdoll::Build() {
    built_ = true;
    SceneObject& root = sceneObject();
    auto* rig = root.GetComponent<ProceduralHumanoid>();
    if (rig && !rig->built()) rig->Build();
    const HumanoidShape shape = rig ? rig->shape() : HumanoidShape{};
    const std::vector<RagdollLimb> resolved = ResolvedLimbs();
    float shares = 0;
    for (const RagdollLimb& l : resolved)
        if (*l.shape != RagdollShape::None) shares += *l.mass;
    if (shares <= 0) shares = 1;
    const float bodyMass = std::max(mass, 0.01f);
    const float scale = shape.height / 1.8f;

    // Parents first (the table's order), so a joint finds the body above it.
    for (const RagdollLimb& l : resolved) {
        if (*l.shape == RagdollShape::None) continue;
        Transform* t = root.transform().FindDeep(HumanBoneObjectName(l.bone));
        if (!t) continue;
        SceneObject& limb = t->sceneObject();
        const LimbDefault& d = *DefaultOf(l.bone);
        limb.SetLayer(layer);
        AddShape(limb, d, l, shape, thickness);
        if (!limb.GetComponent<RigidBody>()) {
            auto& body = limb.AddComponent<RigidBody>();
            body.SetMass(std::max(bodyMass * *l.mass / shares, 0.05f));
            body.SetIsKinematic(isKinematic);
            body.SetDrag(0.2f);
            body.SetAngularDrag(3.0f);
        }
        if (l.bone == B::Hips || limb.GetComponent<CharacterJoint>()) continue;
        SceneObject* above = LimbAbove(l.bone, resolved, root.transform());
        if (!above) continue;
        const Vec3 span = HumanoidBuilder::BonePosition(d.end, shape) - HumanoidBuilder::BonePosition(d.bone, shape);
        auto& joint = limb.AddComponent<CharacterJoint>();
        joint.connectedBody = above->GetComponent<RigidBody>();
        joint.anchor = Vec3(0);
        const Vec3 along = glm::length(span) > 1e-4f ? math::Normalized(span) : math::kUp;
        joint.axis = d.axis == kAlong ? along : d.axis;
        joint.swingAxis = d.swingAxis == kAlong ? along : d.swingAxis;
        joint.lowTwistLimit = std::clamp(*l.lowTwistLimit, -180.0f, 0.0f);
        joint.highTwistLimit = std::clamp(*l.highTwistLimit, 0.0f, 180.0f);
        joint.swing1Limit = std::clamp(*l.swing1Limit, 0.0f, 180.0f);
        joint.swing2Limit = std::clamp(*l.swing2Limit, 0.0f, 180.0f);
        joint.enableProjection = projection;
        joint.projectionDistance = 0.02f * scale;
        joint.Refresh();
    }
}

}  // namespace engine
