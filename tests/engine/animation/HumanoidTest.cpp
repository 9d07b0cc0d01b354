/*
 * Checks the procedural humanoid from skeleton to skin and face, and then a simulated cloth sheet.
 * The humanoid is built once directly and once from scene JSON, where listed children have to
 * merge with the generated bones. Skinning is tested by baking: the mesh is baked, a bone or blend
 * shape is changed, and it is baked again to see which vertices moved. The cloth test runs on one
 * sheet in sequence, first hanging free, then meeting a capsule, then switched off.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/Cloth.h"
#include "engine/animation/HumanoidBuilder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/animation/ProceduralHumanoid.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/CapsuleShape.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(Humanoid, RigHasTheBonesTheGameLooksUpAndASkinThatFitsIt) {
    testing_support::TestWorld w;
    SceneObject& root = w->CreateObject("Player");
    root.transform().SetPosition({3, 0, 1});
    HumanoidBuilder::Build(root, {});
    for (const char* name : {"hips", "spine", "chest", "head", "neck", "upper_arm_l", "lower_leg_r", "hand_r"})
        EXPECT_TRUE(root.transform().FindDeep(name)) << name;
    // FindDeep finds a bone at any depth; this full path also fixes the parent chain from hips to
    // head.
    EXPECT_EQ(root.transform().Find("hips/spine/chest/neck/head")->sceneObject().name(), "head");

    auto* skin = root.transform().Find("body")->sceneObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    // One slot per human bone.
    EXPECT_EQ(skin->bones.size(), static_cast<size_t>(kHumanBoneCount));
    EXPECT_EQ(skin->sharedMaterials().size(), 3u);
    const Mesh& mesh = *skin->sharedMesh();
    EXPECT_EQ(mesh.subMeshes.size(), 3u);
    EXPECT_GT(mesh.vertexCount(), 300);
    EXPECT_NEAR(mesh.bounds.max().y, 1.81f, 0.03f);
    EXPECT_NEAR(mesh.bounds.min().y, 0.0f, 0.02f);

    // In the bind pose skinning changes nothing.
    Mesh baked;
    skin->BakeMesh(baked);
    // Every 17th vertex is sampled, and the first mismatch ends the test, since later checks
    // depend on correct skinning.
    for (int i = 0; i < mesh.vertexCount(); i += 17)
        ASSERT_LT(glm::length(baked.positions[i] - mesh.positions[i]), 1e-4f);

    // Raising the left arm moves the left hand's flesh with it.
    Transform* arm = root.transform().FindDeep("upper_arm_l");
    // The left arm lies along -x in the bind pose, and turning (-1, 0, 0) by -90 degrees about z
    // gives (0, 1, 0), straight up.
    arm->SetLocalRotation(math::AngleAxis(-90, math::kForward));  // left arm up
    skin->BakeMesh(baked);
    float highest = 0;
    for (const Vec3& p : baked.positions) highest = std::max(highest, p.y);
    // The bind pose tops out near 1.81, so a vertex above 1.9 can only come from the raised arm.
    EXPECT_GT(highest, 1.9f);
    // The bounds have to follow the posed bones; bounds kept from the bind pose would miss the
    // raised hand.
    EXPECT_TRUE(skin->bounds().Contains(root.transform().FindDeep("hand_l")->position()));

    // The face carries the blend shapes the facial animation drives.
    auto* face = root.transform().FindDeep("face")->sceneObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->transform().parent()->sceneObject().name(), "head");
    const Mesh& fm = *face->sharedMesh();
    EXPECT_GE(fm.blendShapeCount(), 50);
    // The face constants are used as indices into the mesh's shapes, so the order of the shapes
    // must match them. Comparing names catches a shift that the count alone would hide.
    EXPECT_EQ(fm.blendShapes[face::kEyelidLeftClosed].name, "eyelidLeftClosed");
    EXPECT_EQ(fm.blendShapes[face::kEyelidRightClosed].name, "eyelidRightClosed");
    EXPECT_EQ(fm.blendShapes[face::kBrowLeftUp].name, "browLeftUp");
    EXPECT_EQ(fm.blendShapes[face::kBrowRightUp].name, "browRightUp");
    EXPECT_EQ(fm.blendShapes[face::kLipUpperOpen].name, "lipUpperOpen");
    EXPECT_EQ(fm.blendShapes[face::kLipLowerOpen].name, "lipLowerOpen");
    Mesh open, shut;
    // The open face must be baked before the weight changes, as it is the reference for the vertex
    // distances below.
    face->BakeMesh(open);
    face->SetBlendShapeWeight(face::kEyelidLeftClosed, 100);
    face->BakeMesh(shut);
    float moved = 0;
    for (size_t i = 0; i < open.positions.size(); ++i) moved = std::max(moved, glm::length(open.positions[i] - shut.positions[i]));
    EXPECT_GT(moved, 0.02f);
    // The features face out of the front of the head, so they are drawn.
    for (size_t t = 0; t + 2 < fm.indices.size(); t += 3) {
        const Vec3 a = fm.positions[fm.indices[t]], b = fm.positions[fm.indices[t + 1]], c = fm.positions[fm.indices[t + 2]];
        // The cross product of two edges points along +z when the winding faces forward. A
        // triangle with no area gives 0 and fails too.
        EXPECT_GT(glm::cross(b - a, c - a).z, 0) << "triangle " << t / 3;
    }
}

TEST(Humanoid, SceneDataAssemblesACharacterKeepingListedBones) {
    testing_support::TestWorld w;
    w->LoadSceneJson(R"({"objects": [{"name": "Creature", "components": [
            {"type": "ProceduralHumanoid", "height": 2.0, "face": false},
            {"type": "Animator"}],
        "children": [{"name": "head", "tag": "Limb"}, {"name": "hips", "layer": 4}]}]})");
    SceneObject* c = w->scene().Find("Creature");
    ASSERT_TRUE(c);
    auto* a = c->GetComponent<Animator>();
    Transform* head = a->GetBoneTransform(HumanBone::Head);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->sceneObject().tag(), "Limb") << "the listed object became the head";
    EXPECT_EQ(head->parent()->sceneObject().name(), "neck");
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Hips)->sceneObject().layer(), 4);
    // The head joint is at 1.6 on the default 1.8 m figure and scales with height: 1.6 * 2.0 / 1.8
    // is about 1.778.
    EXPECT_NEAR(head->position().y, 1.6f * 2.0f / 1.8f, 1e-4f);
    EXPECT_FALSE(c->transform().FindDeep("face"));
    int heads = 0;
    // Walks the whole hierarchy, since FindDeep returns a single match and would not reveal a
    // second head beside the listed one. The lambda has to be a named std::function to call
    // itself.
    std::function<void(Transform&)> count = [&](Transform& t) {
        if (t.sceneObject().name() == "head") ++heads;
        for (Transform* ch : t.children()) count(*ch);
    };
    count(c->transform());
    EXPECT_EQ(heads, 1);

    // Copies build their own rig and share the body mesh.
    SceneObject& copy = w->Instantiate(*c);
    auto* s1 = c->transform().Find("body")->sceneObject().GetComponent<SkinnedMeshRenderer>();
    auto* s2 = copy.transform().Find("body")->sceneObject().GetComponent<SkinnedMeshRenderer>();
    // Pointer equality: the mesh is shared, not merely alike. The bones must differ, though, or
    // the copy's skin would follow the original's skeleton.
    EXPECT_EQ(s1->sharedMesh(), s2->sharedMesh());
    EXPECT_TRUE(s2->bones[0]->IsChildOf(copy.transform()));
}

namespace {
// A minimal capsule for the cloth to collide with. The ends are given in local space and leave in
// world space, but the radius is passed on unscaled. The return value tells the caller whether the
// capsule counts; the outputs are written even when it is false.
struct TestCapsule : Behaviour, CapsuleShape {
    Vec3 a{0}, b{0};
    float radius = 0.2f;
    bool WorldCapsule(Vec3& pa, Vec3& pb, float& r) const override {
        pa = transform().TransformPoint(a);
        pb = transform().TransformPoint(b);
        r = radius;
        return isActiveAndEnabled();
    }
};
}  // namespace

TEST(Cloth, HangsFromItsEdgeAndIsPushedOutOfCapsules) {
    testing_support::TestWorld w;
    SceneObject& flag = w->CreateObject("Flag");
    flag.transform().SetPosition({0, 2, 0});
    flag.AddComponent<MeshFilter>();
    flag.AddComponent<MeshRenderer>();
    auto& cloth = flag.AddComponent<Cloth>();
    cloth.size = Vec2(1, 1);
    // Particles per side, so the sheet has 6 * 6 = 36. Size and resolution are set before the
    // first frame runs.
    cloth.resolution = 6;
    w.Frames(100);
    const auto& p = cloth.particles();
    ASSERT_EQ(p.size(), 36u);
    EXPECT_NEAR(p[0].y, 2.0f, 1e-5f) << "the top edge is held";
    // The last particle is at the far edge of a 1 m sheet held at y = 2, so it should hang near y
    // = 1; the two bounds allow 0.2 either way.
    EXPECT_LT(p.back().y, 1.2f) << "the rest hangs down";
    EXPECT_GT(p.back().y, 0.8f) << "and keeps its length";
    EXPECT_EQ(flag.GetComponent<MeshFilter>()->sharedMesh(), cloth.mesh()) << "drawn through the filter";
    // Lit from either side: every vertex has a unit normal, and each face's
    // triangles turn their normals the way of that face.
    const Mesh& sheet = *cloth.mesh();
    for (const Vec3& n : sheet.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (size_t t = 0; t + 2 < sheet.indices.size(); t += 3) {
        const Vec3 a = sheet.positions[sheet.indices[t]], b = sheet.positions[sheet.indices[t + 1]],
                   c = sheet.positions[sheet.indices[t + 2]];
        Vec3 face = glm::cross(b - a, c - a);
        // A collapsed triangle has no usable direction, so it is skipped.
        if (glm::length(face) > 1e-6f) {
            EXPECT_GT(glm::dot(face, sheet.normals[sheet.indices[t]]), 0) << t / 3;
        }
    }

    // A capsule where the sheet hangs pushes it aside.
    SceneObject& pole = w->CreateObject("Pole");
    auto& cap = pole.AddComponent<TestCapsule>();
    // The pole stays at the origin, so these local ends are world positions too.
    cap.a = Vec3(-1, 1.0f, 0);  // a bar across the sheet's path
    cap.b = Vec3(1, 1.0f, 0);
    cap.radius = 0.3f;
    cloth.SetCapsuleColliders({Ref<Component>(&cap)});
    EXPECT_EQ(cloth.capsuleColliders().size(), 1u);
    w.Frames(60);
    for (const Vec3& q : cloth.particles()) {
        // The bar runs along x, so the distance to its axis needs only y and z. This holds for
        // particles between the bar's ends at x = -1 and 1.
        float d = glm::length(Vec2(q.y - 1.0f, q.z));
        EXPECT_GE(d, 0.3f - 1e-3f) << q.x << " " << q.y << " " << q.z;
    }

    // Switched off it does not move.
    cloth.SetEnabled(false);
    // A copy, so that it keeps the old positions whatever the cloth does next.
    std::vector<Vec3> before = cloth.particles();
    flag.transform().SetPosition({5, 2, 0});
    w.Frames(10);
    // Particle 0 is on the held edge and would have followed the flag 5 m along x had the cloth
    // still been running.
    EXPECT_EQ(cloth.particles()[0], before[0]);
}
