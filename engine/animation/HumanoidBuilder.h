#pragma once
// Our humanoid characters, made in code: a skeleton of the humanoid bones
// (objects named as HumanBoneObjectName gives: "hips", "spine", "chest",
// "neck", "head", "upper_arm_l", "lower_leg_r", ...), a skinned body mesh
// around it and a face with blend shapes.
//
// The bind pose is a T-pose with every bone's rotation the identity: the
// character faces +z, arms along -x (left) and +x (right), the root at the
// feet. So an IK goal rotation and a bone's world rotation agree on an
// unrotated character.
//
// Bones that already exist below the root (a template may list them, with
// their colliders and joints, in any arrangement) are kept and moved into
// place; missing ones are made. List "hips" first among the root's children
// when other parts of the game walk the bodies below the root in order.
//
// In our gun-holding clips the right hand's axes match the character's, so
// a gun modelled along +z, attached at the hand bone, points forward.

#include <memory>

#include "engine/animation/HumanBone.h"
#include "engine/graphics/Mesh.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class World;

struct HumanoidShape {
    float height = 1.8f;     ///< metres, feet to crown
    float build = 1.0f;      ///< girth of limbs and torso
    float armLength = 1.0f;  ///< arm length factor
    float legLength = 1.0f;  ///< leg length factor (also lifts the hips)
    float headSize = 1.0f;
    Color skinColor{0.86f, 0.68f, 0.55f, 1};
    Color topColor{0.25f, 0.35f, 0.25f, 1};
    Color bottomColor{0.22f, 0.22f, 0.26f, 1};
    bool bodyMesh = true;  ///< a "body" child with a SkinnedMeshRenderer
    bool face = true;      ///< a "face" child of the head with blend shapes
    bool operator==(const HumanoidShape&) const = default;
};

/// Face blend shapes by index (weights 0..100). The mesh has kFaceShapeCount.
namespace face {
inline constexpr int kEyelidLeftClosed = 0;
inline constexpr int kEyelidRightClosed = 1;
inline constexpr int kBrowLeftUp = 2;
inline constexpr int kBrowRightUp = 3;
inline constexpr int kLipUpperOpen = 48;
inline constexpr int kLipLowerOpen = 49;
inline constexpr int kFaceShapeCount = 52;
}  // namespace face

struct HumanoidBuilder {
    /// Builds or completes the rig below `root`. Returns the hips.
    static SceneObject& Build(SceneObject& root, const HumanoidShape& shape);
    /// Bind position of a bone relative to the root (metres).
    static Vec3 BonePosition(HumanBone bone, const HumanoidShape& shape);
    /// The skinned body: bones in HumanBone order, bind poses for a renderer
    /// at the root's origin; sub-meshes skin, top and bottom clothes.
    static std::shared_ptr<Mesh> BodyMesh(const HumanoidShape& shape);
    /// The face in the head bone's axes, with kFaceShapeCount blend shapes;
    /// sub-meshes skin, dark (eyes, brows) and lips.
    static std::shared_ptr<Mesh> FaceMesh(const HumanoidShape& shape);
    /// Where the face object sits in the head bone's axes.
    static Vec3 FaceOffset(const HumanoidShape& shape);
};

}  // namespace engine
