/*
 * Checks the UTF-8 decoder on its own, then loading, measuring and laying out text with a real
 * font. Layout hands its result out through a callback, one quad per drawn glyph, and returns the
 * number of lines; the fixture's Lay collects both together with the outer bounds of the quads,
 * and the tests compare those with MeasureLine and LineHeight. Screen y grows upward, so later
 * lines have smaller y. Without an installed default font the fixture's tests are skipped, while
 * the decoder test still runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Font.h"

using namespace engine;

TEST(Utf8, DecodesValidAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xD0\x9F\xD1\x80", {0x041F, 0x0440}},             // Cyrillic "Пр"
        {"\xE2\x82\xAC", {0x20AC}},                         // euro sign
        {"\xF0\x9F\x98\x80", {0x1F600}},                    // four bytes
        {"\xD0", {0xFFFD}},                                 // cut short at the end
        {"\x80x", {0xFFFD, 'x'}},                           // stray continuation byte
        {"\xC0\xAF", {0xFFFD}},                             // overlong form of '/'
        {"\xED\xA0\x80", {0xFFFD}},                         // a UTF-16 surrogate
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},            // broken sequence resumes
    };
    // Two bytes make one code point in the Cyrillic case: D0 gives 0x10, 9F gives 0x1F, and 0x10 *
    // 64 + 0x1F is 0x41F. An overlong form or a surrogate is swallowed whole as one 0xFFFD, but a
    // lead byte followed by something else gives up just itself, so the '(' survives and the A1
    // after it counts as a stray.
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // DecodeUtf8 moves `i` itself, hence no increment in the loop. It has to consume at least
        // one byte even on malformed input, or this would never end.
        for (size_t i = 0; i < c.text.size();) got.push_back(DecodeUtf8(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = Font::DefaultPath();
        if (path.empty()) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core)";
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded font.
        ASSERT_TRUE(font.Load(path, error)) << error;
    }

    struct Laid {
        int lines = 0;
        std::vector<Font::Quad> quads;
        // Start values beyond any real coordinate, so the first quad replaces them. With no quads
        // they stay inverted (min above max), so check `quads` before using them.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    };
    Laid Lay(std::string_view text, float size, const Font::Box& box) {
        Laid l;
        l.lines = font.Layout(text, size, box, [&](const Font::Quad& q) {
            l.quads.push_back(q);
            l.minX = std::min(l.minX, q.x0);
            l.maxX = std::max(l.maxX, q.x1);
            l.minY = std::min(l.minY, q.y0);
            l.maxY = std::max(l.maxY, q.y1);
        });
        return l;
    }

    Font font;
};

TEST_F(FontTest, MissingFileIsAnErrorNotACrash) {
    Font other;
    std::string error;
    EXPECT_FALSE(other.Load("/no/such/font.ttf", error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_FALSE(other.loaded());
    // Layout on a font that never loaded must report zero lines and leave the callback alone;
    // FAIL() fires if it is called.
    EXPECT_EQ(other.Layout("text", 20, {}, [](const Font::Quad&) { FAIL(); }), 0);
}

TEST_F(FontTest, WidthGrowsWithTextAndScalesWithSize) {
    float one = font.MeasureLine("Ammo", 20);
    EXPECT_GT(one, 0);
    EXPECT_GT(font.MeasureLine("Ammo 30", 20), one);
    EXPECT_NEAR(font.MeasureLine("Ammo", 40), 2 * one, 0.01f);
    EXPECT_EQ(font.MeasureLine("", 20), 0);
}

TEST_F(FontTest, BlanksTakeSpaceButDrawNothing) {
    Laid spaced = Lay("a b", 20, {});
    Laid tight = Lay("ab", 20, {});
    ASSERT_EQ(spaced.quads.size(), 2u);
    ASSERT_EQ(tight.quads.size(), 2u);
    // In both texts the second quad is the "b", so the difference of the left edges is the advance
    // of the blank.
    EXPECT_NEAR(spaced.quads[1].x0 - tight.quads[1].x0, font.MeasureLine(" ", 20), 1.0f);
}

TEST_F(FontTest, CyrillicGlyphsAreBakedOnDemand) {
    Laid l = Lay("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 24, {});  // "Привет"
    // Twelve bytes but six letters: quads follow code points, not bytes.
    EXPECT_EQ(l.quads.size(), 6u);
    EXPECT_TRUE(font.dirty());
}

TEST_F(FontTest, LineBreaksAndWrappingStackLinesDownward) {
    Laid two = Lay("first\nsecond", 20, {.x = 0, .y = 100});
    EXPECT_EQ(two.lines, 2);
    Laid one = Lay("first", 20, {.x = 0, .y = 100});
    EXPECT_LT(two.minY, one.minY - font.LineHeight(20) * 0.9f);

    // Words wrap to the box width; a word longer than the box keeps whole.
    const float width = font.MeasureLine("fill the tank", 20) + 1;
    for (int copies = 1; copies <= 3; ++copies) {
        std::string text = "fill the tank";
        for (int i = 1; i < copies; ++i) text += " fill the tank";
        Laid wrapped = Lay(text, 20, {.x = 0, .y = 0, .width = width, .height = 200});
        EXPECT_EQ(wrapped.lines, copies) << text;
    }
    Laid longWord = Lay("Bomb_with_a_clock", 20, {.x = 0, .y = 0, .width = 30, .height = 100});
    EXPECT_EQ(longWord.lines, 1);
}

TEST_F(FontTest, AlignmentPlacesTheTextInTheBox) {
    // Box from (100, 50) to (500, 150); the ink's centre lands where the
    // alignment puts the line.
    const float size = 24, w = font.MeasureLine("Saving", size), lh = font.LineHeight(size);
    struct Case {
        TextAlign align;
        TextVAlign valign;
        float centreX;
        float lineTop;
    } cases[] = {
        {TextAlign::Left, TextVAlign::Top, 100 + w / 2, 150},
        {TextAlign::Center, TextVAlign::Middle, 300, 100 + lh / 2},
        {TextAlign::Right, TextVAlign::Bottom, 500 - w / 2, 50 + lh},
    };
    for (const Case& c : cases) {
        Font::Box box{.x = 100, .y = 50, .width = 400, .height = 100};
        box.align = c.align;
        box.valign = c.valign;
        Laid l = Lay("Saving", size, box);
        ASSERT_FALSE(l.quads.empty());
        EXPECT_NEAR((l.minX + l.maxX) * 0.5f, c.centreX, 4) << static_cast<int>(c.align);
        // Half a line below `lineTop` is the line's centre. The ink does not fill the line height
        // evenly, so it may lie up to 0.3 of a line away.
        EXPECT_NEAR((l.minY + l.maxY) * 0.5f, c.lineTop - lh / 2, lh * 0.3f)
            << static_cast<int>(c.valign);
    }
}
