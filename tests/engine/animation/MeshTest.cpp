/*
 * Tests mesh data from generation to skinning: the winding and size of procedural shapes, shared
 * and owned materials, generated textures, scene JSON that builds filters and renderers, and
 * vertices deformed by bones and blend shapes. The scene tests load JSON into a world and look at
 * the components it made, or at the ContentError it threw. The skinning tests start from
 * SkinFixture, which records bind poses while the bones are at rest; each test then poses, scales
 * or moves something and compares the result with positions worked out by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ProceduralMesh.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

/// Every triangle faces away from the centre of the shape, and its face
/// normal agrees with its vertex normals.
void ExpectOutwardWinding(const Mesh& m, bool flatPlane = false) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on to
    // its own checks.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3& a = m.positions[m.indices[t]];
        const Vec3& b = m.positions[m.indices[t + 1]];
        const Vec3& c = m.positions[m.indices[t + 2]];
        // The direction follows the winding order and the length is twice the triangle's area, so
        // a zero length means that corners coincide or lie on one line. It stays unnormalised
        // because the checks below need just its sign.
        Vec3 n = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(n), 0.0f) << "degenerate triangle " << t / 3;
        Vec3 centre = (a + b + c) / 3.0f;
        // The shapes are convex and centred on the origin, so a triangle's centroid also serves as
        // its outward direction. A flat plane through the origin has its centroids within the
        // plane, where this product is zero and says nothing.
        if (!flatPlane) {
            EXPECT_GT(glm::dot(n, centre), 0.0f) << m.name << " triangle " << t / 3 << " faces inward";
        }
        // Summing the three normals lets a smooth surface pass, where each vertex normal leans a
        // little away from the face.
        Vec3 vn = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        EXPECT_GT(glm::dot(n, vn), 0.0f) << m.name << " triangle " << t / 3;
    }
}

}  // namespace

TEST(ProceduralMesh, ShapesAreClosedOutwardAndSized) {
    // Extents are half sizes, so a box of (1, 2, 3) expects (0.5, 1, 1.5). A size of zero asks for
    // the shape's default: a sphere 1 across, or a capsule 1 wide and 2 tall.
    struct Case {
        PrimitiveShape shape;
        Vec3 size;
        Vec3 extents;
    } cases[] = {
        {PrimitiveShape::Box, {1, 2, 3}, {0.5f, 1, 1.5f}},
        {PrimitiveShape::Sphere, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Sphere, {2, 1, 2}, {1, 0.5f, 1}},
        {PrimitiveShape::Capsule, {0, 0, 0}, {0.5f, 1, 0.5f}},
        {PrimitiveShape::Cylinder, {0.6f, 3, 0.6f}, {0.3f, 1.5f, 0.3f}},
    };
    for (const Case& c : cases) {
        auto m = ProceduralMesh::Make(c.shape, c.size);
        ASSERT_TRUE(m);
        ExpectOutwardWinding(*m);
        EXPECT_NEAR(m->bounds.extents.x, c.extents.x, 1e-3f) << m->name;
        EXPECT_NEAR(m->bounds.extents.y, c.extents.y, 1e-3f) << m->name;
        EXPECT_NEAR(m->bounds.extents.z, c.extents.z, 1e-3f) << m->name;
        EXPECT_NEAR(glm::length(m->bounds.center), 0.0f, 1e-4f) << m->name;
        EXPECT_EQ(m->uvs.size(), m->positions.size());
    }
    auto plane = ProceduralMesh::Make(PrimitiveShape::Plane, {});
    ExpectOutwardWinding(*plane, true);
    // The outward check was skipped for the plane, so its upward facing is tested here triangle by
    // triangle.
    for (size_t t = 0; t < plane->indices.size(); t += 3) {
        const Vec3& a = plane->positions[plane->indices[t]];
        Vec3 n = glm::cross(plane->positions[plane->indices[t + 1]] - a, plane->positions[plane->indices[t + 2]] - a);
        EXPECT_GT(n.y, 0.0f);
    }
    // An empty size gives the default plane, 10 units wide.
    EXPECT_NEAR(plane->bounds.size().x, 10.0f, 1e-4f);
    EXPECT_FALSE(ProceduralMesh::Make(PrimitiveShape::None, {}));
}

TEST(Material, SharedMaterialChangesEveryUserOwnCopyOnlyOne) {
    testing_support::TestWorld w;
    auto shared = std::make_shared<Material>(Color{0, 1, 0, 1});
    SceneObject& a = w->CreateObject("A");
    SceneObject& b = w->CreateObject("B");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    ra.SetSharedMaterial(shared);
    rb.SetSharedMaterial(shared);

    // Written through the test's own pointer and read back through a renderer, which shows that
    // SetSharedMaterial keeps the same object and not a copy.
    shared->SetTextureOffset("_MainTex", {0.25f, 0});
    EXPECT_EQ(rb.sharedMaterial()->GetTextureOffset("_MainTex"), Vec2(0.25f, 0));

    // The first call to material() gives this renderer its own copy, which starts with the shared
    // colour. Code that means to change every user must go through the shared material instead.
    Material& own = ra.material();
    EXPECT_NE(&own, shared.get());
    EXPECT_TRUE(ra.ownsMaterial());
    EXPECT_EQ(own.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(&ra.material(), &own) << "the own copy is made once";
    // Changes to the copy must not leak back: the shared material stays green with its offset of
    // 0.25, and so does what the other renderer sees.
    own.color = Color{1, 0, 0, 1};
    own.SetTextureOffset("_MainTex", {0.5f, 0.5f});
    EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(rb.sharedMaterial()->GetTextureOffset("_MainTex"), Vec2(0.25f, 0));
    EXPECT_EQ(shared->GetTextureOffset("_BumpMap"), Vec2(0, 0)) << "an unset property has no offset";
    // An unset scale is 1, not 0, so a texture without settings is drawn unchanged.
    EXPECT_EQ(shared->GetTextureScale("_MainTex"), Vec2(1, 1));
}

TEST(Material, ProceduralTexturesAreGenerated) {
    Texture t;
    t.procedural = "checker";
    // Eight pixels over two cells make each cell 4 pixels wide. Pixels are stored row by row with
    // four bytes each, so column 4 of row 4 starts at byte (4 * 8 + 4) * 4 = 144.
    t.size = 8;
    t.cells = 2;
    t.colorA = Color{1, 1, 1, 1};
    t.colorB = Color{0, 0, 0, 1};
    std::vector<uint8_t> px;
    int wdt = 0, hgt = 0;
    ASSERT_TRUE(GenerateTexture(t, px, wdt, hgt));
    EXPECT_EQ(wdt, 8);
    ASSERT_EQ(px.size(), 8u * 8u * 4u);
    EXPECT_EQ(px[0], 255);                 // cell (0, 0): colour A
    EXPECT_EQ(px[(0 * 8 + 4) * 4], 0);     // cell (1, 0): colour B
    EXPECT_EQ(px[(4 * 8 + 4) * 4], 255);   // cell (1, 1): colour A
    for (const char* kind : {"stripes", "noise", "clouds", "gradient"}) {
        t.procedural = kind;
        EXPECT_TRUE(GenerateTexture(t, px, wdt, hgt)) << kind;
    }
    // An unknown kind is reported through the return value, not by an exception.
    t.procedural = "marble";
    EXPECT_FALSE(GenerateTexture(t, px, wdt, hgt));
}

TEST(MeshData, SceneDataBuildsFiltersAndRenderers) {
    testing_support::TestWorld w;
    w->LoadSceneJson(R"({"objects": [
        {"name": "Crate", "components": [
            {"type": "MeshFilter", "mesh": "box", "size": [2, 1, 1]},
            {"type": "MeshRenderer", "color": [1, 0, 0]}]},
        {"name": "Crate2", "components": [
            {"type": "MeshFilter", "mesh": "box", "size": [2, 1, 1]},
            {"type": "MeshRenderer", "texture": {"procedural": "checker", "cells": 4}}]},
        {"name": "Ball", "components": [{"type": "MeshFilter", "mesh": "sphere"},
            {"type": "MeshRenderer", "material": {"color": "#00ff00", "textureOffset": [0.5, 0]}}]}
    ]})");
    SceneObject* crate = w->scene().Find("Crate");
    SceneObject* crate2 = w->scene().Find("Crate2");
    ASSERT_TRUE(crate && crate2);
    auto* f = crate->GetComponent<MeshFilter>();
    ASSERT_TRUE(f && f->sharedMesh());
    EXPECT_EQ(f->shape(), PrimitiveShape::Box);
    // A size of 2 along x gives a half size of 1.
    EXPECT_NEAR(f->sharedMesh()->bounds.extents.x, 1.0f, 1e-5f);
    // Compares pointers, not contents: both crates must hold the very same mesh object.
    EXPECT_EQ(f->sharedMesh(), crate2->GetComponent<MeshFilter>()->sharedMesh())
        << "procedural meshes of one shape and size are shared";
    auto* r = crate->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r->sharedMaterial());
    // The JSON gives three colour components, and alpha is filled in as 1.
    EXPECT_EQ(r->sharedMaterial()->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(crate2->GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture().procedural, "checker");
    auto* ball = w->scene().Find("Ball")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ball->sharedMaterial()->mainTextureOffset(), Vec2(0.5f, 0));

    // The renderer's bounds are in world space: the centre follows the object to x = 10 while the
    // extents keep the mesh's half size of 1.
    crate->transform().SetPosition({10, 0, 0});
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);

    // `expect` is the part of the message that names the faulty key. The second check below also
    // wants the file and the object's path, so that an author can find the mistake in the data.
    struct Bad {
        const char* json;
        const char* expect;
    } bad[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "MeshFilter", "mesh": "torus"}]}]})",
         "MeshFilter.mesh"},
        {R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "color": "red"}]}]})",
         "MeshRenderer.color"},
        {R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "material": {"colour": [1,1,1]}}]}]})",
         "unknown material key"},
        {R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "texture": "../../etc/passwd"}]}]})",
         "MeshRenderer.texture"},
        {R"({"objects": [{"name": "X", "components": [{"type": "MeshRenderer", "material": "materials/None.json"}]}]})",
         "MeshRenderer.material"},
    };
    for (const Bad& c : bad) {
        try {
            w->LoadSceneJson(c.json, "bad.json");
            // Reached just when the load did not throw, so bad data that is accepted counts as a
            // failure.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json: /X"), std::string::npos) << e.what();
        }
    }
}

namespace {

/// Two bones along y, a strip of vertices half on each, and one blend shape.
struct SkinFixture {
    // The world holds the objects that the raw pointers below refer to, so those pointers are good
    // only as long as the fixture lives.
    testing_support::TestWorld w;
    SceneObject* root;
    Transform* lower;
    Transform* upper;
    SkinnedMeshRenderer* skin;

    SkinFixture() {
        root = &w->CreateObject("Root");
        // An offset root makes world space differ from the renderer's space, so a result given in
        // the wrong one shows up.
        root->transform().SetPosition({1, 0, 2});
        SceneObject& b0 = w->CreateObject("Lower", root);
        SceneObject& b1 = w->CreateObject("Upper", &b0);
        // The upper bone's pivot lies at height 1 and hangs under the lower bone, so moving the
        // lower bone carries it along.
        b1.transform().SetLocalPosition({0, 1, 0});
        lower = &b0.transform();
        upper = &b1.transform();
        SceneObject& body = w->CreateObject("Body", root);
        skin = &body.AddComponent<SkinnedMeshRenderer>();
        auto mesh = std::make_shared<Mesh>();
        // Vertex 0 sits halfway up the lower bone, and vertices 1 and 2 sit 0.5 above the upper
        // pivot. The 0.1 in x gives the triangle an area.
        mesh->positions = {{0, 0.5f, 0}, {0, 1.5f, 0}, {0.1f, 1.5f, 0}};
        mesh->indices = {0, 1, 2};
        mesh->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        // w0 sets no bone index and depends on the default being slot 0, the lower bone. The
        // weights of each vertex add up to 1.
        BoneWeight w0, w1, wmix;
        w0.weight[0] = 1;
        w1.boneIndex[0] = 1;
        w1.weight[0] = 1;
        wmix.boneIndex[0] = 0;
        wmix.boneIndex[1] = 1;
        wmix.weight[0] = 0.5f;
        wmix.weight[1] = 0.5f;
        mesh->boneWeights = {w0, w1, wmix};
        const Mat4& meshToWorld = body.transform().localToWorldMatrix();
        // A bind pose takes a vertex from mesh space to its bone's space at rest. Vertex 1 at (0,
        // 1.5, 0) is (1, 1.5, 2) in the world and (0, 0.5, 0) from the upper bone at (1, 1, 2).
        // The matrices must be taken before a bone is posed, or the bend would become part of the
        // rest shape.
        mesh->bindPoses = {glm::inverse(lower->localToWorldMatrix()) * meshToWorld,
                           glm::inverse(upper->localToWorldMatrix()) * meshToWorld};
        BlendShape s;
        s.name = "push";
        // One delta for each vertex, in vertex order. Just vertex 1 moves, by a full unit along z
        // at weight 100.
        s.deltaPositions = {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
        mesh->blendShapes.push_back(s);
        mesh->RecalculateBounds();
        skin->SetSharedMesh(mesh);
        // The order must match both the bone indices in the weights and the order of the bind
        // poses.
        skin->bones = {Ref<Transform>(lower), Ref<Transform>(upper)};
        skin->rootBone = lower;
    }
};

}  // namespace

TEST(SkinnedMesh, BlendShapeWeightsByIndexIgnoreMissingIndices) {
    SkinFixture f;
    f.skin->SetBlendShapeWeight(0, 40);
    EXPECT_FLOAT_EQ(f.skin->GetBlendShapeWeight(0), 40);
    // The mesh has one blend shape, so 1 and -1 are both out of range. Writing to them neither
    // throws nor makes the list longer, and reading index 1 gives 0.
    f.skin->SetBlendShapeWeight(1, 100);
    f.skin->SetBlendShapeWeight(-1, 100);
    EXPECT_FLOAT_EQ(f.skin->GetBlendShapeWeight(1), 0);
    EXPECT_EQ(f.skin->blendShapeWeights().size(), 1u);
}

TEST(SkinnedMesh, BakeMeshReproducesThePosedVertices) {
    SkinFixture f;
    Mesh rest;
    // With the bones still at rest, bone matrix and bind pose cancel out and the original vertices
    // come back.
    f.skin->BakeMesh(rest);
    ASSERT_EQ(rest.positions.size(), 3u);
    EXPECT_TRUE(math::Equal(rest.positions[1], Vec3(0, 1.5f, 0)));

    // Bend the upper bone 90 degrees about z and push the blend shape half way.
    f.upper->SetLocalRotation(math::AngleAxis(90, math::kForward));
    f.skin->SetBlendShapeWeight(0, 50);
    Mesh baked;
    f.skin->BakeMesh(baked);
    // Vertex 1 sits 0.5 above the upper bone's pivot, pushed 0.5 along z; the
    // bend turns +y into -x (left-handed, +90 about z).
    Vec3 bentUp = math::AngleAxis(90, math::kForward) * Vec3(0, 0.5f, 0.5f);
    EXPECT_NEAR(glm::length(baked.positions[1] - (Vec3(0, 1, 0) + bentUp)), 0.0f, 1e-5f);
    EXPECT_TRUE(math::Equal(baked.positions[0], Vec3(0, 0.5f, 0))) << "the lower bone did not move";
    // Half on each bone: the average of both bones' placements.
    Vec3 onLower(0.1f, 1.5f, 0);
    // The bend takes (0.1, 0.5, 0) to (-0.5, 0.1, 0), so the upper bone alone would put the vertex
    // at (-0.5, 1.1, 0). Averaged with (0.1, 1.5, 0), that is (-0.2, 1.3, 0).
    Vec3 onUpper = Vec3(0, 1, 0) + math::AngleAxis(90, math::kForward) * Vec3(0.1f, 0.5f, 0);
    EXPECT_NEAR(glm::length(baked.positions[2] - (onLower + onUpper) * 0.5f), 0.0f, 1e-5f);
    // The pose is now in the vertices themselves, so the baked mesh carries no weights, while its
    // triangles stay the same.
    EXPECT_TRUE(baked.boneWeights.empty());
    EXPECT_EQ(baked.indices, f.skin->sharedMesh()->indices);

    // World positions are the baked ones placed by the renderer's transform.
    std::vector<Vec3> world, normals;
    f.skin->SkinWorld(world, normals);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::length(world[i] - (baked.positions[i] + Vec3(1, 0, 2))), 0.0f, 1e-5f);
}

TEST(SkinnedMesh, BakeMeshCarriesTheRendererScale) {
    SkinFixture f;
    f.skin->transform().SetLocalScale({2, 2, 2});
    // Scale the bind poses so the mesh still sits on its bones at bind.
    auto mesh = std::make_shared<Mesh>(*f.skin->sharedMesh());
    const Mat4& meshToWorld = f.skin->transform().localToWorldMatrix();
    // Must be computed after the scale is set, because meshToWorld now contains it. Vertex 0 at
    // height 0.5 lands at height 1 in the world, which is what the bake should show.
    mesh->bindPoses = {glm::inverse(f.lower->localToWorldMatrix()) * meshToWorld,
                       glm::inverse(f.upper->localToWorldMatrix()) * meshToWorld};
    f.skin->SetSharedMesh(mesh);
    Mesh baked;
    f.skin->BakeMesh(baked);
    EXPECT_TRUE(math::Equal(baked.positions[0], Vec3(0, 1.0f, 0))) << "scale 2 baked into the vertices";
}

TEST(SkinnedMesh, BoundsFollowTheBones) {
    SkinFixture f;
    // Moves the root away from (1, 0, 2) after the mesh was set. The bounds must take in the
    // vertices at their new place and leave out the old one.
    f.root->transform().SetPosition({50, 0, 0});
    Bounds b = f.skin->bounds();
    EXPECT_TRUE(b.Contains(Vec3(50, 1.5f, 0)));
    EXPECT_TRUE(b.Contains(Vec3(50.1f, 1.5f, 0)));
    EXPECT_FALSE(b.Contains(Vec3(1, 0, 2)));
}

TEST(MeshData, MaterialFilesAreSharedAndAColourTintsAnOwnCopy) {
    // Declared before the world, so the directories are removed after it is destroyed.
    testing_support::TempDir content, data;
    std::filesystem::create_directories(content.path() / "materials");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene loads.
    std::ofstream(content.path() / "materials" / "Stone.json")
        << R"({"color": [0.5, 0.5, 0.5], "texture": {"procedural": "noise"}})";
    WorldOptions options = testing_support::TestOptions(data.str());
    options.contentRoot = content.str();
    World w(options);
    // Whatever the order of the keys, the colour lands on a copy.
    w.LoadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "color": [1, 0, 0], "material": "materials/Stone.json"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "material": "materials/Stone.json"}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "material": "materials/Stone.json"}]}]})");
    auto* ra = w.scene().Find("A")->GetComponent<MeshRenderer>();
    auto* rb = w.scene().Find("B")->GetComponent<MeshRenderer>();
    auto* rc = w.scene().Find("C")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ra->sharedMaterial()->color, (Color{1, 0, 0, 1}));
    // The tint replaces just the colour; the copy keeps the texture from the file.
    EXPECT_EQ(ra->sharedMaterial()->mainTexture().procedural, "noise");
    EXPECT_EQ(rb->sharedMaterial(), rc->sharedMaterial()) << "a material file is shared";
    EXPECT_EQ(rb->sharedMaterial()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // A change made through one renderer shows in the other, since both hold the same material
    // object.
    rb->sharedMaterial()->SetMainTextureOffset({0.25f, 0});
    EXPECT_EQ(rc->sharedMaterial()->mainTextureOffset(), Vec2(0.25f, 0));
}
