#pragma once
// The humanoid bones an Animator knows by role, their data names and the
// object names our procedural rig gives them. Clips animate humanoid bones
// by role, so every humanoid rig plays every humanoid clip.

#include <cstdint>
#include <string_view>

namespace engine {

enum class HumanBone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    LastBone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::LastBone);

/// "Hips", "LeftUpperLeg", ...: the name clips and controllers use.
std::string_view HumanBoneName(HumanBone bone);
/// "hips", "upper_leg_l", ...: the scene object name of the bone in our rigs
/// (the damage model reads "hips", "spine", "chest" and "head").
std::string_view HumanBoneObjectName(HumanBone bone);
/// The bone with this data name, or HumanBone::LastBone.
HumanBone HumanBoneFromName(std::string_view name);
/// The bone's parent in the humanoid hierarchy (LastBone for the hips).
HumanBone HumanBoneParent(HumanBone bone);

/// Bit sets of bones, for layer masks.
using HumanBoneMask = uint32_t;
inline constexpr HumanBoneMask kAllHumanBones = (1u << kHumanBoneCount) - 1u;
inline constexpr HumanBoneMask BoneBit(HumanBone b) { return 1u << static_cast<int>(b); }
/// A bone name, or a group: "Body" (hips, spine, chest), "HeadGroup" (neck,
/// head), "LeftArm", "RightArm", "Arms", "LeftLeg", "RightLeg", "Legs",
/// "UpperBody" (spine and everything above it), "All". 0 when unknown.
HumanBoneMask HumanBoneMaskFromName(std::string_view name);

}  // namespace engine
