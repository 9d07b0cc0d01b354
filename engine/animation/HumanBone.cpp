/*
 * Maps humanoid bones to their data names, object names and parents, and turns bone or group names
 * into bit masks. One constant table indexed by the enum value answers the bone queries, and the
 * mask lookup falls back on it for names that are not groups. Nothing here changes at run time,
 * and unknown input yields an empty name, LastBone or an empty mask.
 */
#include "engine/animation/HumanBone.h"

namespace engine {

namespace {

struct BoneInfo {
    const char* name;
    const char* objectName;
    HumanBone parent;
};

// Rows must stay in HumanBone order, because lookups index by enum value. Parents also come before
// their children, which HumanoidBuilder::Build relies on when it links bones in one pass. LastBone
// as the parent marks the root.
constexpr BoneInfo kBones[kHumanBoneCount] = {
    {"Hips", "hips", HumanBone::LastBone},
    {"Spine", "spine", HumanBone::Hips},
    {"Chest", "chest", HumanBone::Spine},
    {"Neck", "neck", HumanBone::Chest},
    {"Head", "head", HumanBone::Neck},
    {"LeftShoulder", "shoulder_l", HumanBone::Chest},
    {"LeftUpperArm", "upper_arm_l", HumanBone::LeftShoulder},
    {"LeftLowerArm", "lower_arm_l", HumanBone::LeftUpperArm},
    {"LeftHand", "hand_l", HumanBone::LeftLowerArm},
    {"RightShoulder", "shoulder_r", HumanBone::Chest},
    {"RightUpperArm", "upper_arm_r", HumanBone::RightShoulder},
    {"RightLowerArm", "lower_arm_r", HumanBone::RightUpperArm},
    {"RightHand", "hand_r", HumanBone::RightLowerArm},
    {"LeftUpperLeg", "upper_leg_l", HumanBone::Hips},
    {"LeftLowerLeg", "lower_leg_l", HumanBone::LeftUpperLeg},
    {"LeftFoot", "foot_l", HumanBone::LeftLowerLeg},
    {"LeftToes", "toes_l", HumanBone::LeftFoot},
    {"RightUpperLeg", "upper_leg_r", HumanBone::Hips},
    {"RightLowerLeg", "lower_leg_r", HumanBone::RightUpperLeg},
    {"RightFoot", "foot_r", HumanBone::RightLowerLeg},
    {"RightToes", "toes_r", HumanBone::RightFoot},
};

// Combines bones into one mask: Neck (3) and Head (4) give 8 | 16 = 24.
constexpr HumanBoneMask Bits(std::initializer_list<HumanBone> bones) {
    HumanBoneMask m = 0;
    for (HumanBone b : bones) m |= BoneBit(b);
    return m;
}

}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
    int i = static_cast<int>(bone);
    // The range test also covers LastBone, whose value is one past the table's end.
    return i >= 0 && i < kHumanBoneCount ? kBones[i].name : "";
}

std::string_view HumanBoneObjectName(HumanBone bone) {
    int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kBones[i].objectName : "";
}

HumanBone HumanBoneFromName(std::string_view name) {
    // Exact, case-sensitive match against the data names, not the object names.
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (name == kBones[i].name) return static_cast<HumanBone>(i);
    return HumanBone::LastBone;
}

HumanBone HumanBoneParent(HumanBone bone) {
    int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kBones[i].parent : HumanBone::LastBone;
}

HumanBoneMask HumanBoneMaskFromName(std::string_view name) {
    using B = HumanBone;
    constexpr HumanBoneMask leftArm = Bits({B::LeftShoulder, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand});
    constexpr HumanBoneMask rightArm =
        Bits({B::RightShoulder, B::RightUpperArm, B::RightLowerArm, B::RightHand});
    constexpr HumanBoneMask leftLeg = Bits({B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, B::LeftToes});
    constexpr HumanBoneMask rightLeg = Bits({B::RightUpperLeg, B::RightLowerLeg, B::RightFoot, B::RightToes});
    // The group is named "HeadGroup" below, since "Head" is already the name of a single bone.
    constexpr HumanBoneMask head = Bits({B::Neck, B::Head});
    if (name == "Body") return Bits({B::Hips, B::Spine, B::Chest});
    if (name == "HeadGroup") return head;
    if (name == "LeftArm") return leftArm;
    if (name == "RightArm") return rightArm;
    if (name == "Arms") return leftArm | rightArm;
    if (name == "LeftLeg") return leftLeg;
    if (name == "RightLeg") return rightLeg;
    if (name == "Legs") return leftLeg | rightLeg;
    if (name == "UpperBody") return Bits({B::Spine, B::Chest}) | head | leftArm | rightArm;
    if (name == "All") return kAllHumanBones;
    HumanBone b = HumanBoneFromName(name);
    // LastBone must not reach BoneBit: it would set bit 21, which lies outside kAllHumanBones.
    return b == B::LastBone ? 0 : BoneBit(b);
}

}  // namespace engine
