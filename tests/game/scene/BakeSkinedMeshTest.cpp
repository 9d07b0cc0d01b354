/*
 * Checks that the baker on a root object turns the skinned meshes below it into static ones. Props
 * builds the scene, root first and then the boxes; baking happens once frames run, so a test sets
 * everything up before its first call to Frames. Afterwards the tests look at the components left
 * on each object, the size of the baked mesh and what a ray hits.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ProceduralMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "game/scene/BakeSkinedMesh.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using engine::SkinnedMeshRenderer;
using engine::Vec3;

namespace {

// A prop of posed unit boxes below one baker: each box is skinned to a bone
// that is turned and lifted, and its object is scaled by 2.
struct Props {
    testing_support::TestWorld w;
    SceneObject* root = nullptr;
    std::shared_ptr<engine::Material> paint = std::make_shared<engine::Material>(engine::Color{0.7f, 0.2f, 0.1f, 1});

    Props() {
        root = &w->CreateObject("Props");
        root->AddComponent<game::BakeSkinedMesh>();
    }
    SkinnedMeshRenderer& Box(const char* name, Vec3 at, SceneObject* parent = nullptr) {
        SceneObject& o = w->CreateObject(name, parent ? parent : root);
        o.transform().SetPosition(at);
        o.transform().SetLocalScale(Vec3(2));
        SceneObject& bone = w->CreateObject("bone", &o);
        bone.transform().SetLocalPosition(Vec3(0, 1, 0));  // lifted 1 unit (2 m) above its object
        // A copy of its own, because bone weights and a bind pose are added to it below.
        auto mesh = std::make_shared<engine::Mesh>(*engine::ProceduralMesh::Make(engine::PrimitiveShape::Box, Vec3(1)));
        // Each vertex follows bone 0 with full weight. With the identity as bind pose the box is
        // centred on the bone: 0.5 to 1.5 units up in the object's axes, which the scale of 2
        // makes 1 to 3 m.
        mesh->boneWeights.assign(mesh->positions.size(), engine::BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
        mesh->bindPoses = {engine::Mat4(1)};
        auto& skin = o.AddComponent<SkinnedMeshRenderer>();
        skin.SetSharedMesh(mesh);
        skin.bones = {&bone.transform()};
        // The second material is there to show that the baked renderer keeps only the first.
        skin.SetSharedMaterials({paint, std::make_shared<engine::Material>()});
        return skin;
    }
};

}  // namespace

TEST(BakeSkinedMesh, PosedMeshesBecomeStaticMeshesWithCollidersAndNoDoubleScale) {
    Props p;
    // Held through a Ref because the baker removes the component, and the Ref then tests false
    // where a plain pointer would dangle. The object itself stays, so it is fetched now, while the
    // skin can still be asked for it.
    engine::Ref<SkinnedMeshRenderer> skin = &p.Box("Statue", Vec3(5, 0, 0));
    SceneObject& statue = skin->sceneObject();
    p.w.Frames(1);

    EXPECT_FALSE(skin) << "the skinned renderer is gone";
    // The scale has moved into the vertices. Left at 2 it would apply a second time and make the
    // box 4 m wide.
    EXPECT_EQ(statue.transform().localScale(), Vec3(1));
    auto* filter = statue.GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh());
    EXPECT_TRUE(filter->sharedMesh()->bindPoses.empty());
    // The 2 m box stands on its lifted bone: from 1 m to 3 m up, in the object's axes.
    const engine::Bounds& b = filter->sharedMesh()->bounds;
    EXPECT_NEAR(b.min().y, 1, 1e-4f);
    EXPECT_NEAR(b.max().y, 3, 1e-4f);
    EXPECT_NEAR(b.max().x - b.min().x, 2, 1e-4f);

    auto* renderer = statue.GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->sharedMaterials().size(), 1u) << "only the first material";
    EXPECT_NE(renderer->sharedMaterial(), p.paint) << "its own copy";
    EXPECT_EQ(renderer->sharedMaterial()->color, p.paint->color);

    ASSERT_TRUE(statue.GetComponent<engine::MeshCollider>());
    engine::RaycastHit hit;
    // At a height of 2 m the ray meets the middle of the box. Its near face lies at z = -1; a
    // collider without the scale would have it at -0.5, one scaled twice at -2.
    ASSERT_TRUE(engine::Physics::Raycast(Vec3(5, 2, -10), engine::math::kForward, hit, 20));
    EXPECT_NEAR(hit.point.z, -1, 1e-3f) << "the collider has the baked size";
    // Half a metre up is below the box, which starts at 1 m, so a collider left at the unposed
    // place would be hit here.
    EXPECT_FALSE(engine::Physics::Raycast(Vec3(5, 0.5f, -10), engine::math::kForward, 20));
}

TEST(BakeSkinedMesh, BakesEveryActiveSkinBelowItOnlyOnce) {
    Props p;
    engine::Ref<SkinnedMeshRenderer> a = &p.Box("A", Vec3(0, 0, 0));
    SceneObject& aObject = a->sceneObject();
    engine::Ref<SkinnedMeshRenderer> nested = &p.Box("Nested", Vec3(0, 0, 5), &a->sceneObject());
    SceneObject& off = p.w->CreateObject("Off", p.root);
    // Switched off before the first frame, so the baker meets the box under it as inactive.
    off.SetActive(false);
    engine::Ref<SkinnedMeshRenderer> hidden = &p.Box("Hidden", Vec3(0, 0, 10), &off);
    // More than one frame, so that a baker working again each frame would add a second renderer,
    // which the last check would count.
    p.w.Frames(3);
    EXPECT_FALSE(a);
    EXPECT_FALSE(nested);
    EXPECT_TRUE(hidden) << "switched off at start: left as it is";
    off.SetActive(true);
    p.w.Frames(2);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(aObject.GetComponents<engine::MeshRenderer>().size(), 1u);
}
