// Drawn sprites: shape lists painted into images, our own art kept as data.
#include <gtest/gtest.h>

#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/SpriteArt.h"
#include "tests/support/TestWorld.h"

using engine::SpriteArt;

namespace {

// Reads one pixel as red, green, blue and alpha. The coordinates count from the sprite's own
// corner, and s.x and s.y shift them to its place in the texture. They are not checked, so they
// must lie inside the sprite. For a sprite at (0, 0) of a texture 16 wide, pixel (4, 4) starts at
// byte (4 * 16 + 4) * 4 = 272.
std::array<uint8_t, 4> PixelAt(const engine::Sprite& s, int x, int y) {
    const engine::SpriteTexture& t = *s.texture;
    const uint8_t* p = &t.pixels[(static_cast<size_t>(y + s.y) * t.width + x + s.x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(SpriteArt, PaintsShapesInOrderWithSmoothEdges) {
    testing_support::TestWorld w;
    auto art = nlohmann::json::parse(R"({"size": [16, 8], "shapes": [
        {"shape": "rect", "at": [0, 0], "size": [8, 8], "color": "#0000ff"},
        {"shape": "circle", "center": [4, 4], "radius": 2, "color": [1, 0, 0, 0.5]},
        {"shape": "line", "from": [10, 0], "to": [10, 8], "width": 2, "color": "#00ff00"},
        {"shape": "polygon", "points": [[12, 0], [16, 0], [16, 8]], "color": "#ffffff"},
        {"shape": "ring", "center": [4, 4], "radius": 30, "width": 1, "color": "#000000"}
    ]})");
    engine::SpriteRef s = SpriteArt::Draw(*w, art, "test", "test.json");
    // Stops the test here, as the lines below dereference the sprite.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 8);
    // Half-transparent red over blue in the circle's middle.
    auto mid = PixelAt(*s, 4, 4);
    // Half of 255 from the red, and the other half left of the blue beneath; alpha stays full
    // because the rectangle was opaque.
    EXPECT_NEAR(mid[0], 128, 2);
    EXPECT_NEAR(mid[2], 128, 2);
    EXPECT_EQ(mid[3], 255);
    EXPECT_EQ(PixelAt(*s, 0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(*s, 10, 4)[1], 255);  // the line
    // The rectangle ends at x = 8 and the line, 2 wide around x = 10, starts at 9. The black ring
    // of radius 30 runs wholly outside the image and must leave no trace here.
    EXPECT_EQ(PixelAt(*s, 8, 4)[3], 0);     // untouched stays clear
    EXPECT_EQ(PixelAt(*s, 15, 2),
              (std::array<uint8_t, 4>{255, 255, 255, 255}));  // inside the triangle
    EXPECT_EQ(PixelAt(*s, 12, 6)[3], 0);                      // outside it
    uint8_t edge = PixelAt(*s, 14, 4)[3];                     // on the diagonal: partly covered
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

// Each piece of art is valid JSON that Draw must refuse with a ContentError; any other exception
// fails the test.
TEST(SpriteArt, RefusesBadArtWithItsPlace) {
    testing_support::TestWorld w;
    struct Case {
        const char* art;
        // Only a part of the message, so the wording around it may change.
        const char* mentions;
    } cases[] = {
        {R"({"size": [0, 4]})", "whole pixels a side"},
        {R"({"size": [4000, 4]})", "whole pixels a side"},
        {R"({"size": [4.5, 4]})", "whole pixels a side"},
        {R"({"shapes": []})", "size"},
        {R"({"size": [4, 4], "shapes": [{"shape": "star"}]})",
         "shapes[0]: shape: unknown shape \"star\""},
        {R"({"size": [4, 4], "shapes": [{"shape": "circle", "center": [1, 1]}]})",
         "shapes[0]: needs \"radius\""},
        {R"({"size": [4, 4], "shapes": [{"shape": "rect", "at": [0, 0], "size": [1, 1], "colour": "#fff"}]})",
         "unknown shape key \"colour\""},
        {R"({"size": [4, 4], "shapes": [{"shape": "rect", "at": [0, 0], "size": [1, 1], "color": "red"}]})",
         "shapes[0]: color"},
        {R"({"size": [4, 4], "shapes": [{"shape": "polygon", "points": [[0, 0], [1, 1]]}]})",
         "at least 3 points"},
        {R"({"size": [4, 4], "layers": []})", "unknown sprite key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        try {
            SpriteArt::Draw(*w, nlohmann::json::parse(c.art), "bad", "sprites/bad.json");
            // Reached only when Draw returns. It does not end the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            // The message must name the file as well as the faulty place inside it.
            EXPECT_NE(std::string(e.what()).find("sprites/bad.json"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}
