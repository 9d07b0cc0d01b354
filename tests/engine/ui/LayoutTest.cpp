/*
 * Checks where rectangles end up on screen for different screen shapes, and how a position turns
 * into an anchored offset. Most tests load the same small scene, change the screen size or move an
 * element, let the layout run, and compare screen pixels with values worked out by hand. Two unit
 * systems meet here: anchored positions, offsets and sizes are in canvas units, while transform
 * positions and screen bounds are in pixels, and the canvas scale converts between them. The
 * origin is the bottom left corner with y going up, so an anchor of [1, 1] is the top right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiHelpers.h"

using namespace engine;
using namespace ui_test;

namespace {

// A rectangle in screen pixels, from its bottom left to its top right corner.
struct Box {
    Vec2 min, max;
};

/// A canvas laid out in 1280 x 720 units that expands to fit, with the three
/// kinds of element an interface is made of.
constexpr const char* kHud = R"({"objects": [{"name": "C", "components": [{"type": "Canvas"},
    {"type": "CanvasScaler", "referenceResolution": [1280, 720], "screenMatchMode": "Expand"}],
  "children": [
    {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                       "anchoredPosition": [-110, -50], "sizeDelta": [180, 56]}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [560, 260]}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                                   "anchorMax": [1, 1], "sizeDelta": [-20, -20]}]}]},
    {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                    "pivot": [0.5, 1], "anchoredPosition": [0, -10],
                                    "sizeDelta": [-40, 30]}]}]}]})";

// The path must name an object that has a RectTransform, as neither lookup is checked.
Box ScreenBox(World& w, const char* path) {
    Box b;
    w.scene().Find(path)->GetComponent<RectTransform>()->ScreenBounds(b.min, b.max);
    return b;
}

void ExpectBox(const Box& got, const Box& want, const char* what, Vec2 screen) {
    // Grows with the longer side: 0.8 pixels at 800x600, 1.92 at 1920x1080.
    const float tolerance = 1e-3f * std::max(screen.x, screen.y);
    EXPECT_NEAR(got.min.x, want.min.x, tolerance) << what << " at " << screen.x << "x" << screen.y;
    EXPECT_NEAR(got.min.y, want.min.y, tolerance) << what << " at " << screen.x << "x" << screen.y;
    EXPECT_NEAR(got.max.x, want.max.x, tolerance) << what << " at " << screen.x << "x" << screen.y;
    EXPECT_NEAR(got.max.y, want.max.y, tolerance) << what << " at " << screen.x << "x" << screen.y;
}

}  // namespace

// Expand takes the smaller of width / 1280 and height / 720, so the whole reference area stays
// visible and the canvas grows along the other side. At 800x600 that is min(0.625, 0.833) = 0.625.
// The corner button's centre is then (1280 - 110, 960 - 50) = (1170, 910) units, its left edge
// 1170 - 90 = 1080 units, or 675 pixels.
TEST(Layout, ACornerButtonACentredPanelAndAStretchedBarFitEveryScreenShape) {
    struct Case {
        int width, height;
        Box corner, panel, bar;
    } cases[] = {
        // 4:3: scale 0.625, the canvas is 1280 x 960.
        {800, 600, {{675, 551.25f}, {787.5f, 586.25f}}, {{225, 218.75f}, {575, 381.25f}},
         {{12.5f, 575}, {787.5f, 593.75f}}},
        // 16:9: scale 1.5, the reference exactly.
        {1920, 1080, {{1620, 963}, {1890, 1047}}, {{540, 345}, {1380, 735}}, {{30, 1020}, {1890, 1065}}},
        // 21:9: scale 1.5, a canvas wider than the reference.
        {2560, 1080, {{2260, 963}, {2530, 1047}}, {{860, 345}, {1700, 735}}, {{30, 1020}, {2530, 1065}}},
        // A phone held upright: scale 0.5625, a canvas 1280 wide and 2276 high.
        {720, 1280, {{607.5f, 1236.125f}, {708.75f, 1267.625f}}, {{202.5f, 566.875f}, {517.5f, 713.125f}},
         {{11.25f, 1257.5f}, {708.75f, 1274.375f}}},
    };
    for (const Case& c : cases) {
        // Declared before the world, so the directory is removed only after the world is gone.
        testing_support::TempDir dir;
        WorldOptions o = testing_support::TestOptions(dir.str());
        o.screenWidth = c.width;
        o.screenHeight = c.height;
        World w(o);
        w.LoadSceneJson(kHud);
        const Vec2 screen(static_cast<float>(c.width), static_cast<float>(c.height));
        ExpectBox(ScreenBox(w, "/C/Corner"), c.corner, "corner button", screen);
        ExpectBox(ScreenBox(w, "/C/Panel"), c.panel, "centred panel", screen);
        ExpectBox(ScreenBox(w, "/C/Bar"), c.bar, "stretched bar", screen);
        // A child stretched inside the panel, 10 units in from each side.
        Box fill = c.panel;
        // At 800x600 the panel is 350 pixels wide, so the inset is 10 * 350 / 560 = 6.25 pixels.
        const float inset = 10 * (c.panel.max.x - c.panel.min.x) / 560;  // 10 units, scaled
        fill.min += Vec2(inset);
        fill.max -= Vec2(inset);
        ExpectBox(ScreenBox(w, "/C/Panel/Fill"), fill, "stretched child", screen);
    }
}

// A match of 0 follows the width, 1 the height, and values between blend the two ratios by their
// logarithms. For 800x600 at 0.5 that is sqrt(0.625 * 0.8333) = 0.7217; for 720x1280 it is
// sqrt(0.5625 * 1.7778) = 1. Expand takes the smaller ratio and Shrink the larger, whatever the
// match.
TEST(Layout, ScaleFactorsMatchWidthHeightOrBetween) {
    const Vec2 reference(1280, 720);
    struct Case {
        Vec2 screen;
        ScreenMatchMode mode;
        float match;
        float scale;
    } cases[] = {
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f},
        {{800, 600}, ScreenMatchMode::MatchWidthOrHeight, 0, 0.625f},
        {{800, 600}, ScreenMatchMode::MatchWidthOrHeight, 1, 0.833333f},
        {{800, 600}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.721688f},  // on a log scale
        {{720, 1280}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {{2560, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f},
        {{720, 1280}, ScreenMatchMode::Expand, 0, 0.5625f},
        {{720, 1280}, ScreenMatchMode::Shrink, 0, 1.777778f},
        {{800, 600}, ScreenMatchMode::MatchWidthOrHeight, 7, 0.833333f},    // clamped to 1
        {{800, 600}, ScreenMatchMode::MatchWidthOrHeight, NAN, 0.625f},     // taken as 0
        {{0, 600}, ScreenMatchMode::Expand, 0, 1.0f},                       // no screen yet
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleFactor(c.screen, reference, c.mode, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    // A reference side of 0 gives a scale of 1 instead of a division by zero.
    EXPECT_EQ(CanvasScaler::ScaleFactor({800, 600}, {0, 720}, ScreenMatchMode::Expand, 0), 1.0f);
}

TEST(Layout, TheInterfaceFollowsANewScreenSizeInTheSameFrame) {
    testing_support::TestWorld w;
    w->LoadSceneJson(kHud);
    // The scene is laid out as soon as it is loaded, with no frame run. At the reference size the
    // scale is 1, so pixels equal canvas units.
    ExpectBox(ScreenBox(*w, "/C/Corner"), {{1080, 642}, {1260, 698}}, "corner button", {1280, 720});
    w->SetScreenSize(1920, 1080);
    // The draw list of the frame lays the canvas out first.
    w->System<UISystem>().BuildDrawList();
    ExpectBox(ScreenBox(*w, "/C/Corner"), {{1620, 963}, {1890, 1047}}, "corner button", {1920, 1080});
    // A size with a zero side leaves the previous one in force.
    w->SetScreenSize(0, 1080);  // refused
    EXPECT_EQ(w->options().screenWidth, 1920);
}

TEST(Layout, AnElementMovedByItsTransformKeepsTheMoveAndStaysAnchored) {
    testing_support::TestWorld w;
    w->LoadSceneJson(kHud);
    SceneObject* corner = w.Find("/C/Corner");
    auto* rect = corner->GetComponent<RectTransform>();
    // Moved in screen pixels, as a marker that follows a point in the world.
    corner->transform().SetPosition(Vec3(1000, 600, 0));
    w.Frames(1);
    // The layout takes the new place in as an offset from the top right anchor: 1000 - 1280 = -280
    // and 600 - 720 = -120.
    EXPECT_EQ(rect->anchoredPosition, Vec2(-280, -120));
    EXPECT_EQ(corner->transform().position(), Vec3(1000, 600, 0));
    // On a larger screen it keeps its distance from the corner, scaled.
    w->SetScreenSize(1920, 1080);
    w.Frames(1);
    EXPECT_NEAR(corner->transform().position().x, 1920 - 280 * 1.5f, 1e-3f);
    EXPECT_NEAR(corner->transform().position().y, 1080 - 120 * 1.5f, 1e-3f);
    // Through the rectangle, a screen point is the pivot's place at once.
    rect->SetPosition(Vec3(100, 200, 0));
    EXPECT_NEAR(rect->position().x, 100, 1e-3f);
    // The offset is already updated without a frame, and is divided by the scale because it is
    // kept in canvas units.
    EXPECT_NEAR(rect->anchoredPosition.x, (100 - 1920) / 1.5f, 1e-3f);
    // The next layout must work from the new offset and not pull the element back to its old
    // place.
    w.Frames(1);
    EXPECT_NEAR(rect->position().y, 200, 1e-3f);
}

TEST(Layout, AnElementPlacedByPositionBeforeItsFirstLayoutIsAnchoredThere) {
    testing_support::TestWorld w;
    SceneObject& canvas = MakeCanvas(*w);
    SceneObject& panel = MakeRect(*w, canvas, "Panel", Vec2(640, 400), Vec2(200, 100));
    MakeRect(*w, panel, "Child", Vec2(700, 410), Vec2(20, 20));
    w->System<UISystem>().UpdateLayout();
    // The anchor is the middle of the 1280x720 canvas, (640, 360), so y is 400 - 360 = 40.
    EXPECT_EQ(panel.GetComponent<RectTransform>()->anchoredPosition, Vec2(0, 40));
    // A child is measured from its parent's rectangle: (700, 410) less the panel's centre (640,
    // 400).
    EXPECT_EQ(w.Find("/Canvas/Panel/Child")->GetComponent<RectTransform>()->anchoredPosition, Vec2(60, 10));
    EXPECT_EQ(w.Find("/Canvas/Panel/Child")->transform().position(), Vec3(700, 410, 0));
    w->SetScreenSize(1000, 500);
    w->System<UISystem>().UpdateLayout();
    // The new middle is (500, 250) and the offset of (0, 40) is kept. This canvas does not scale
    // with the screen.
    EXPECT_EQ(panel.transform().position(), Vec3(500, 290, 0));
}

// The bar's anchors span the full width but share one height, so its anchor box is the line y =
// 720 from x = 0 to 1280. The bar covers x 20 to 1260 and y 680 to 710, which gives offsets of
// (20, -40) at the lower corner and (-20, -10) at the upper. Its width is the anchor span plus
// sizeDelta: 1280 - 40 = 1240.
TEST(Layout, AnOffsetDescribesTheCornersAgainstTheAnchorBox) {
    testing_support::TestWorld w;
    w->LoadSceneJson(kHud);
    auto* bar = w.Find("/C/Bar")->GetComponent<RectTransform>();
    EXPECT_EQ(bar->offsetMin(), Vec2(20, -40));
    EXPECT_EQ(bar->offsetMax(), Vec2(-20, -10));
    EXPECT_EQ(bar->rectSize(), Vec2(1240, 30));
}
