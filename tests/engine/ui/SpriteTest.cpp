/*
 * Checks how a sprite name becomes pixels and then a draw item, for PNG files with named regions,
 * shapes described in JSON, and the built-in names. The fixture writes a small content folder and
 * builds a World on it afresh for each of its tests, so cached textures don't carry over. Some
 * tests ask SpriteLibrary for a name directly; others load a scene whose Image components carry
 * the name and then compare texture ids in the UISystem draw list. Refused names must also give a
 * usable reason, as an error string from the library or a ContentError from the scene load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <stb_image_write.h>

#include "tests/engine/ui/UiHelpers.h"

using namespace engine;

namespace {

/// A content folder with one 8 x 4 PNG whose left half is red and right half
/// blue, and its side file.
struct SpriteContent : ::testing::Test {
    // Members are destroyed in reverse order, so the world declared below goes before the two
    // folders it was given.
    testing_support::TempDir content, data;
    std::unique_ptr<World> world;
    void SetUp() override {
        std::filesystem::create_directories(content.path() / "sprites");
        std::vector<uint8_t> px(8 * 4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // Rows are packed without padding, four bytes a pixel: pixel (4, 0), the first
                // blue one, starts at byte 16.
                uint8_t* p = &px[(y * 8 + x) * 4];
                p[0] = x < 4 ? 255 : 0;
                p[1] = 0;
                p[2] = x < 4 ? 0 : 255;
                p[3] = 255;
            }
        // The last argument is the row stride in bytes, 8 * 4 = 32.
        stbi_write_png((content.path() / "sprites/Icons.png").c_str(), 8, 4, 4, px.data(), 8 * 4);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the world exists. A region is x, y, width, height, either bare or as "rect" beside a
        // border. "Huge" is 9 wide in an 8 wide image; it must fail when it is asked for, yet
        // leave the whole image and the other regions loadable.
        std::ofstream(content.path() / "sprites/Icons.json")
            << R"({"regions": {"Gun": [4, 0, 4, 2], "Key": {"rect": [0, 2, 4, 2], "border": [1, 1, 1, 1]},
                               "Huge": [0, 0, 9, 4]}})";
        // This file exists but can't be decoded, which must be told apart from a file that isn't
        // there.
        std::ofstream(content.path() / "sprites/Broken.png") << "not a png";
        // The 2 x 2 square at (1, 1) covers x and y 1 to 2 and leaves a one pixel clear rim in the
        // 4 x 4 image.
        std::ofstream(content.path() / "sprites/Dot.json")
            << R"({"size": [4, 4], "shapes": [{"shape": "rect", "at": [1, 1], "size": [2, 2], "color": "#00ff00"}]})";
        std::ofstream(content.path() / "sprites/Scribble.json") << R"({"size": [4, 4], "shapes": [{"shape": "blob"}]})";
        WorldOptions o = testing_support::TestOptions(data.str());
        // The root has to be set before the World is constructed from these options.
        o.contentRoot = content.str();
        world = std::make_unique<World>(o);
    }
};

}  // namespace

TEST_F(SpriteContent, WholeImagesAndRegionsLoadOnce) {
    auto& lib = world->System<SpriteLibrary>();
    SpriteRef whole = lib.Load("sprites/Icons.png");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 8);
    EXPECT_EQ(whole->height, 4);
    EXPECT_EQ(whole->texture->pixels[0], 255);     // red on the left
    // Pixel 4 of row 0 starts at byte 16, and blue is its third channel, so this reads byte 18.
    EXPECT_EQ(whole->texture->pixels[4 * 4 + 2], 255);  // blue from x 4
    SpriteRef gun = lib.Load("sprites/Icons.png#Gun");
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->texture, whole->texture);  // one texture for both
    // Texture coordinates are the rectangle divided by the image size, with y counted from the
    // first row: [4, 0, 4, 2] in 8 x 4 gives 4/8, 0/4 here and 8/8, 2/4 for the far corner.
    EXPECT_EQ(gun->uvMin(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(gun->uvMax(), Vec2(1.0f, 0.5f));
    EXPECT_EQ(lib.Load("sprites/Icons.png#Key")->border, Vec4(1));
    // Equal references mean the second load returned the sprite already made, not a copy with the
    // same values.
    EXPECT_EQ(lib.Load("sprites/Icons.png#Gun"), gun);
    EXPECT_EQ(lib.FindTexture(gun->textureId()), gun->texture.get());
    // The whole image and two regions have been loaded by now, yet they share a single texture.
    EXPECT_EQ(lib.textureCount(), 1u);
}

TEST_F(SpriteContent, BadSpritesAreRefusedWithTheReason) {
    auto& lib = world->System<SpriteLibrary>();
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {
        {"sprites/Missing.png", "Missing.png"},
        {"sprites/Broken.png", "not a readable image"},
        {"sprites/Icons.png#Shotgun", "no region \"Shotgun\""},
        {"sprites/Icons.png#Huge", "outside the 8 x 4 image"},
        {"sprites/Icons.png#", "no region"},
        {"../outside.png", "outside.png"},
        {"builtin/Star", "unknown sprite"},
        {"sprites/Scribble.json", "sprites/Scribble.json: shapes[0]: shape: unknown shape \"blob\""},
        {"sprites/Gone.json", "Gone.json"},
        {"../outside.json", "outside.json"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(lib.Load(c.name, &error)) << c.name;
        // Just a fragment is compared, so the rest of a message may be reworded while it still
        // names the file, region or shape at fault.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(SpriteContent, SceneDataNamesSpritesAndBadOnesFailTheLoad) {
    world->LoadSceneJson(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Icon", "components": [{"type": "RectTransform"},
                                        {"type": "Image", "sprite": "sprites/Icons.png#Gun"}]},
        {"name": "Blank", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": null}]}]}]})");
    Image* icon = world->scene().Find("/C/Icon")->GetComponent<Image>();
    ASSERT_TRUE(icon->sprite);
    EXPECT_EQ(icon->sprite->name, "sprites/Icons.png#Gun");
    // A null sprite is accepted as an empty reference, unlike a name that can't be resolved, which
    // fails the load below.
    EXPECT_FALSE(world->scene().Find("/C/Blank")->GetComponent<Image>()->sprite);
    auto& items = world->System<UISystem>().BuildDrawList();
    // Icon is the first child of the canvas, so its item leads the list.
    EXPECT_EQ(items[0].textureId, icon->sprite->textureId());

    // The second argument of the load is the name used in errors. The message must lead an author
    // to the scene file, the property and the missing region.
    try {
        world->LoadSceneJson(R"({"objects": [{"name": "X", "components": [
            {"type": "Image", "sprite": "sprites/Icons.png#Nope"}]}]})",
                             "scenes/bad.json");
        FAIL() << "the load should fail";
    } catch (const ContentError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("scenes/bad.json"), std::string::npos) << m;
        EXPECT_NE(m.find("sprite"), std::string::npos) << m;
        EXPECT_NE(m.find("Nope"), std::string::npos) << m;
    }
}

TEST_F(SpriteContent, AnImageNamesDrawnArtByItsFile) {
    world->LoadSceneJson(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "sprites/Dot.json"}]},
        {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "sprites/Dot.json"}]}]}]})");
    // This is a reference to the component's own field, so it is valid just while this scene stays
    // loaded.
    const SpriteRef& a = world->scene().Find("/C/A")->GetComponent<Image>()->sprite;
    ASSERT_TRUE(a);
    EXPECT_EQ(a, world->scene().Find("/C/B")->GetComponent<Image>()->sprite) << "drawn once";
    EXPECT_EQ(a->size(), Vec2(4, 4));
    const auto& px = a->texture->pixels;
    // Byte (1 * 4 + 1) * 4 + 1 = 21 is the green channel of pixel (1, 1), the first corner of the
    // square.
    EXPECT_EQ(px[(1 * 4 + 1) * 4 + 1], 255);  // green inside
    // Byte 3 is the alpha of pixel (0, 0), which lies on the rim.
    EXPECT_EQ(px[3], 0);                     // clear around it
    EXPECT_EQ(world->System<UISystem>().BuildDrawList()[0].textureId, a->textureId());
}

TEST(BuiltinSprites, AreDrawnByTheRuntime) {
    testing_support::TestWorld w;
    auto& lib = w->System<SpriteLibrary>();
    for (const char* name : {"builtin/White", "builtin/Circle", "builtin/Ring", "builtin/Panel"}) {
        SpriteRef s = lib.Load(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->texture->pixels.size(), static_cast<size_t>(s->width * s->height * 4));
    }
    SpriteRef circle = lib.Load("builtin/Circle");
    // The row width of 64 is fixed here, so the lambda depends on the built-in circle being 64
    // pixels wide. The centre (32, 32) reads byte 8323.
    auto alpha = [&](int x, int y) { return circle->texture->pixels[(y * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(32, 32), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    // A 2 x 2 image needs 16 bytes, so a buffer of 3 must give an empty reference.
    EXPECT_FALSE(lib.Create("bad", 2, 2, std::vector<uint8_t>(3)));
}
