// The scene's own renderers drawn: mesh renderers with their materials,
// skinned meshes posed on the CPU, and the user interface.
#include <gtest/gtest.h>

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ProceduralMesh.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/engine/render/DisplayFixture.h"

using namespace engine;
using render_test::At;
using render_test::Brightness;
using render_test::DisplayTest;
using render_test::IsRed;
using render_test::kHeight;
using render_test::kWidth;

namespace {

// Green may come closer than red: (0.2, 0.3, 0.5) passes since 0.5 is above 0.4 and 0.45, but with
// green at 0.35 the limit is 0.525 and it fails.
bool IsBlue(const Color& c) { return c.b > 0.3f && c.b > 2 * c.r && c.b > 1.5f * c.g; }

/// A box renderer at `position` with its own material of `color`.
MeshRenderer& AddBox(World& w, const char* name, const Vec3& position, const Color& color,
                     const Vec3& size = Vec3(1)) {
    SceneObject& o = w.CreateObject(name);
    o.transform().SetPosition(position);
    // The filter holds the shape and the renderer draws it, so both go on the same object. The
    // returned reference is good until that object is destroyed.
    auto& filter = o.AddComponent<MeshFilter>();
    filter.SetShape(PrimitiveShape::Box);
    filter.SetSize(size);
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetColor(color);
    return r;
}

}  // namespace

TEST_F(DisplayTest, RedBoxSceneShowsTheBoxAtItsScreenPointAndSkyInTheCorner) {
    ASSERT_NO_THROW(world->LoadSceneJson(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -4],
         "components": [{"type": "Camera"}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
        {"name": "Box", "position": [0, 1, 0], "components": [
            {"type": "MeshFilter", "mesh": "box"},
            {"type": "MeshRenderer", "color": [1, 0, 0]}]}]})"));
    world->StepFrame(0.02f);
    Camera* camera = world->scene().MainCamera();
    ASSERT_NE(camera, nullptr);
    RgbaImage image = Draw();
    // The camera stands at z -4 at the height of the box, so the near face at z -0.5 is straight
    // ahead, 3.5 units away.
    Color box = At(image, camera->WorldToScreenPoint({0, 1, -0.5f}));
    EXPECT_TRUE(IsRed(box)) << box.r << " " << box.g << " " << box.b;
    Color corner = image.Pixel(0, 0);
    EXPECT_FALSE(IsRed(corner));
    EXPECT_GT(corner.b, corner.r);
    // stats() describes the latest Draw; the box is the one mesh in the scene.
    EXPECT_EQ(render->stats().meshes, 1);
}

TEST_F(DisplayTest, OnlyEnabledRenderersOnActiveObjectsTheCameraSeesAreDrawn) {
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    MeshRenderer& ahead = AddBox(*world, "Ahead", {0, 0, 5}, Color{1, 0, 0, 1});
    AddBox(*world, "Behind", {0, 0, -5}, Color{0, 0, 1, 1});
    world->StepFrame(0.02f);
    // The camera stays put, so one screen point serves for the whole test.
    const Vec3 point = camera.WorldToScreenPoint({0, 0, 4.5f});
    EXPECT_TRUE(IsRed(At(Draw(), point)));
    EXPECT_EQ(render->stats().meshes, 1) << "the box behind the camera is culled";

    // The box is hidden in three ways (renderer disabled, object inactive, object destroyed) and
    // brought back after the first two. A frame is stepped after each change, before the picture
    // is taken.
    ahead.SetEnabled(false);
    world->StepFrame(0.02f);
    EXPECT_FALSE(IsRed(At(Draw(), point)));
    ahead.SetEnabled(true);
    ahead.sceneObject().SetActive(false);
    world->StepFrame(0.02f);
    EXPECT_FALSE(IsRed(At(Draw(), point)));
    ahead.sceneObject().SetActive(true);
    world->StepFrame(0.02f);
    EXPECT_TRUE(IsRed(At(Draw(), point)));
    // `ahead` refers into the destroyed object and must not be used from here on.
    Destroy(ahead.sceneObject());
    world->StepFrame(0.02f);
    EXPECT_FALSE(IsRed(At(Draw(), point)));
}

TEST_F(DisplayTest, MirroredBoxStillShowsItsOutside) {
    Camera& camera = AddCamera();
    AddSun({50, 30, 0});
    MeshRenderer& box = AddBox(*world, "Mirrored", {0, 0, 5}, Color{1, 0, 0, 1});
    // A negative scale on one axis reverses the winding of the triangles. If back-face culling did
    // not allow for that, the outside would be dropped and the inner faces drawn. The box is
    // symmetric, so its outline stays the same.
    box.transform().SetLocalScale({-1, 1, 1});
    world->StepFrame(0.02f);
    EXPECT_TRUE(IsRed(At(Draw(), camera.WorldToScreenPoint({0, 0, 4.5f}))));
}

TEST_F(DisplayTest, SharedMaterialChangesEveryRendererUsingIt) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    auto shared = std::make_shared<Material>(Color{1, 0, 0, 1});
    MeshRenderer& left = AddBox(*world, "Left", {-1, 0, 5}, Color{1, 1, 1, 1});
    MeshRenderer& right = AddBox(*world, "Right", {1, 0, 5}, Color{1, 1, 1, 1});
    // Replaces the white materials AddBox gave them; from here both renderers point to one
    // Material object.
    left.SetSharedMaterial(shared);
    right.SetSharedMaterial(shared);
    world->StepFrame(0.02f);
    const Vec3 l = camera.WorldToScreenPoint({-1, 0, 4.5f}), r = camera.WorldToScreenPoint({1, 0, 4.5f});
    RgbaImage before = Draw();
    EXPECT_TRUE(IsRed(At(before, l)));
    EXPECT_TRUE(IsRed(At(before, r)));
    shared->color = Color{0, 0, 1, 1};
    // The colour is a plain field that was written directly, so the material has to be told. No
    // frame is stepped before the next picture.
    shared->MarkChanged();
    RgbaImage after = Draw();
    EXPECT_TRUE(IsBlue(At(after, l)));
    EXPECT_TRUE(IsBlue(At(after, r)));
    // Its own copy leaves the other alone.
    left.material().color = Color{1, 0, 0, 1};
    // The second material() call must return the same copy the first one made, or the new red
    // would not be the one marked. The right box still uses `shared` and stays blue.
    left.material().MarkChanged();
    RgbaImage own = Draw();
    EXPECT_TRUE(IsRed(At(own, l)));
    EXPECT_TRUE(IsBlue(At(own, r)));
}

TEST_F(DisplayTest, TextureOffsetScrollsThePattern) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    // A wide box face filling the middle of the view, striped black and
    // white: shifting the texture by half a stripe swaps the colours.
    MeshRenderer& wall = AddBox(*world, "Wall", {0, 0, 3}, Color{1, 1, 1, 1}, {4, 3, 0.1f});
    Texture stripes;
    stripes.procedural = "stripes";
    stripes.colorA = Color{1, 1, 1, 1};
    stripes.colorB = Color{0, 0, 0, 1};
    stripes.size = 64;
    stripes.cells = 2;
    wall.material().SetMainTexture(stripes);
    world->StepFrame(0.02f);
    // A quarter of the way up the face: the middle of the lower band.
    const Vec3 point = camera.WorldToScreenPoint({0, -0.75f, 2.9f});
    auto band = [&](const RgbaImage& img) {
        float sum = 0;
        // Averages five neighbouring pixels of one row, which stay within the same band.
        for (int dx = -2; dx <= 2; ++dx) sum += Brightness(At(img, point + Vec3(dx, 0, 0)));
        return sum / 5;
    };
    const float start = band(Draw());
    struct Case {
        Vec2 offset;
        bool swapped;
    } cases[] = {{{0, 0.5f}, true}, {{0, 1.0f}, false}, {{0.5f, 0}, false}, {{0, 1.5f}, true}};
    for (const Case& c : cases) {
        // The offset replaces the one before and does not add to it, so each case is compared with
        // the unshifted `start`.
        wall.material().SetMainTextureOffset(c.offset);
        float now = band(Draw());
        if (c.swapped)
            EXPECT_GT(std::abs(now - start), 0.3f) << c.offset.y;
        else
            EXPECT_NEAR(now, start, 0.05f) << c.offset.x << " " << c.offset.y;
    }
}

TEST_F(DisplayTest, SubMeshesDrawWithTheirOwnMaterials) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    // Two boxes side by side in one mesh, one sub-mesh each.
    auto left = ProceduralMesh::Box({1, 1, 1});
    auto mesh = std::make_shared<Mesh>();
    // Copies of the whole mesh, so moving their vertices leaves the box from ProceduralMesh as it
    // was.
    Mesh a = *left, b = *left;
    for (Vec3& p : a.positions) p.x -= 0.75f;
    for (Vec3& p : b.positions) p.x += 0.75f;
    mesh->Append(a);
    // Taken between the two appends, this is where the second box's indices begin. A sub-mesh is a
    // first index and a count: with 36 indices a box the ranges would be {0, 36} and {36, 36}.
    const uint32_t half = static_cast<uint32_t>(mesh->indices.size());
    mesh->Append(b);
    mesh->subMeshes = {{0, half}, {half, static_cast<uint32_t>(mesh->indices.size()) - half}};
    // The vertices were put together by hand, so the bounds have to be worked out again to cover
    // both boxes.
    mesh->RecalculateBounds();
    SceneObject& o = world->CreateObject("Pair");
    o.transform().SetPosition({0, 0, 5});
    o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    auto& r = o.AddComponent<MeshRenderer>();
    // Materials go by position: the first belongs to the first sub-mesh, the left box.
    r.SetSharedMaterials({std::make_shared<Material>(Color{1, 0, 0, 1}),
                          std::make_shared<Material>(Color{0, 0, 1, 1})});
    world->StepFrame(0.02f);
    RgbaImage image = Draw();
    EXPECT_TRUE(IsRed(At(image, camera.WorldToScreenPoint({-0.75f, 0, 4.5f}))));
    EXPECT_TRUE(IsBlue(At(image, camera.WorldToScreenPoint({0.75f, 0, 4.5f}))));
    // One mesh object, but two draws: one for each sub-mesh.
    EXPECT_EQ(render->stats().meshes, 2);
}

TEST_F(DisplayTest, VertexColoursTintTheMesh) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    auto mesh = ProceduralMesh::Box({1, 1, 1});
    // One colour per vertex, so the list must be as long as `positions`. The renderer is given no
    // colour of its own below; the red can come from the vertices alone.
    mesh->colors.assign(mesh->positions.size(), Color{1, 0, 0, 1});
    mesh->MarkChanged();
    SceneObject& o = world->CreateObject("Tinted");
    o.transform().SetPosition({0, 0, 5});
    o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    o.AddComponent<MeshRenderer>();
    world->StepFrame(0.02f);
    EXPECT_TRUE(IsRed(At(Draw(), camera.WorldToScreenPoint({0, 0, 4.5f}))));
}

TEST_F(DisplayTest, SkinnedMeshFollowsItsBoneAndBlendShapes) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    // A box bound to one bone at the origin; the renderer at the origin too.
    auto mesh = ProceduralMesh::Box({1, 1, 1});
    // A vertex has four bone slots; here the whole weight lies on bone 0 and the other slots count
    // for nothing.
    mesh->boneWeights.assign(mesh->positions.size(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
    // With an identity bind pose, mesh space is bone space: the bone's position becomes the centre
    // of the box.
    mesh->bindPoses = {Mat4(1)};
    BlendShape sideways;
    sideways.name = "sideways";
    // Despite its name the shape moves the vertices up, by 1.5 along y at full weight.
    sideways.deltaPositions.assign(mesh->positions.size(), Vec3(0, 1.5f, 0));
    mesh->blendShapes = {sideways};
    mesh->MarkChanged();
    SceneObject& body = world->CreateObject("Body");
    SceneObject& bone = world->CreateObject("Bone");
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(mesh);
    // The order matches `bindPoses` and the indices in the bone weights. `body` stays at the
    // origin, where the camera is, so the box is in view only if it follows the bone.
    skin.bones = {Ref<Transform>(&bone.transform())};
    skin.SetColor(Color{1, 0, 0, 1});

    struct Case {
        Vec3 bonePosition;
        float shapeWeight;
        Vec3 expectRed;
    } cases[] = {
        {{0, 0, 5}, 0, {0, 0, 4.5f}},
        {{1.5f, 0, 5}, 0, {1.5f, 0, 4.5f}},
        {{1.5f, 0, 5}, 100, {1.5f, 1.5f, 4.5f}},
    };
    Vec3 previous(0);
    bool first = true;
    // Weights run to 100, so the last case adds the full 1.5 in y to a bone at x 1.5 and expects
    // the near face at (1.5, 1.5, 4.5). Each move is 1.5, three times the box's half width, so the
    // previous point lies clear of the new pose.
    for (const Case& c : cases) {
        bone.transform().SetPosition(c.bonePosition);
        skin.SetBlendShapeWeight(0, c.shapeWeight);
        world->StepFrame(0.02f);
        RgbaImage image = Draw();
        EXPECT_TRUE(IsRed(At(image, camera.WorldToScreenPoint(c.expectRed))))
            << c.bonePosition.x << " " << c.shapeWeight;
        if (!first) {
            EXPECT_FALSE(IsRed(At(image, camera.WorldToScreenPoint(previous))))
                << "the old pose is gone";
        }
        previous = c.expectRed;
        first = false;
    }
}

TEST_F(DisplayTest, ParticlesDrawAsSoftDotsFacingTheCamera) {
    Camera& camera = AddCamera();
    SceneObject& o = world->CreateObject("Sparks");
    o.transform().SetPosition({0, 0, 4});
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.startSpeed = 0;
    ps.startSize = 1.0f;
    ps.startLifetime = 10;
    ps.startColor = Color{1, 0, 0, 1};
    ps.endColor = Color{1, 0, 0, 1};
    // With no radius and no speed the particles all sit on the emitter's position, and a lifetime
    // of 10 outlasts the few frames stepped here.
    ps.shape.radius = 0;
    world->StepFrame(0.02f);
    const Vec3 centre = camera.WorldToScreenPoint({0, 0, 4});
    // Nothing has been emitted yet, so the red seen later must come from Emit.
    EXPECT_FALSE(IsRed(At(Draw(), centre)));
    ps.Emit(20);
    world->StepFrame(0.02f);
    RgbaImage image = Draw();
    EXPECT_TRUE(IsRed(At(image, centre)));
    EXPECT_EQ(render->stats().particles, 20);
    // A dot, not a square: its corner blends into the sky.
    const float half = (camera.WorldToScreenPoint({0.5f, 0, 4}).x - centre.x);
    // At 0.95 of the half size along both axes the point is inside the square quad, but about 1.34
    // half sizes from its centre and so outside the round dot.
    EXPECT_FALSE(IsRed(At(image, centre + Vec3(half * 0.95f, half * 0.95f, 0))));
    ps.Clear();
    // Cleared particles are gone from the very next picture, with no frame stepped between.
    EXPECT_FALSE(IsRed(At(Draw(), centre)));
}

TEST_F(DisplayTest, SkinnedSubMeshesInPlainColoursDrawInOneCall) {
    Camera& camera = AddCamera();
    AddSun({0, 0, 0});
    // Two boxes side by side, one sub-mesh each, bound to one bone.
    auto box = ProceduralMesh::Box({1, 1, 1});
    auto mesh = std::make_shared<Mesh>();
    Mesh a = *box, b = *box;
    for (Vec3& p : a.positions) p.x -= 0.75f;
    for (Vec3& p : b.positions) p.x += 0.75f;
    mesh->Append(a);
    const uint32_t half = static_cast<uint32_t>(mesh->indices.size());
    mesh->Append(b);
    mesh->subMeshes = {{0, half}, {half, static_cast<uint32_t>(mesh->indices.size()) - half}};
    // Assigned after both appends, so the vertices of both boxes are bound to the bone.
    mesh->boneWeights.assign(mesh->positions.size(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}});
    mesh->bindPoses = {Mat4(1)};
    mesh->RecalculateBounds();
    SceneObject& bone = world->CreateObject("Bone");
    bone.transform().SetPosition({0, 0, 5});
    SceneObject& body = world->CreateObject("Body");
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(mesh);
    skin.bones = {Ref<Transform>(&bone.transform())};
    auto red = std::make_shared<Material>(Color{1, 0, 0, 1});
    auto blue = std::make_shared<Material>(Color{0, 0, 1, 1});
    skin.SetSharedMaterials({red, blue});
    world->StepFrame(0.02f);
    const Vec3 left = camera.WorldToScreenPoint({-0.75f, 0, 4.5f});
    const Vec3 right = camera.WorldToScreenPoint({0.75f, 0, 4.5f});
    RgbaImage one = Draw();
    EXPECT_TRUE(IsRed(At(one, left)));
    EXPECT_TRUE(IsBlue(At(one, right)));
    // Two materials but one draw: sub-meshes that differ just in plain colour are joined, and each
    // still shows its own colour. The unskinned pair of boxes earlier takes two draws.
    EXPECT_EQ(render->stats().meshes, 1);

    // A textured sub-mesh keeps its own draw.
    Texture checker;
    checker.procedural = "checker";
    // The texture changes the shared `blue` material that `skin` already uses, so the next picture
    // has to split the joined draw without the renderer being set up again.
    blue->SetMainTexture(checker);
    RgbaImage two = Draw();
    EXPECT_TRUE(IsRed(At(two, left)));
    EXPECT_EQ(render->stats().meshes, 2);
}
