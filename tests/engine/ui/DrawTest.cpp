/*
 * Checks the path from UI components to triangles: layout places elements, BuildDrawList turns the
 * visible ones into draw items, and BuildImageVertices turns an image item into a triangle list.
 * Tests of the first two steps build a canvas in a test world, while the vertex tests mostly start
 * from a hand-made 100 by 100 item and measure the result by area and centroid. This lets them
 * check a shape without depending on how it was cut into triangles. A last test checks the
 * camera's mapping between world and screen points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "tests/engine/ui/UiHelpers.h"

using namespace engine;
using namespace ui_test;

namespace {

// Sums the triangles, three vertices each, as half the absolute cross product. Winding does not
// matter, but overlapping triangles are counted twice, so a matching total also speaks against
// overlaps. Adding 2 to i, instead of subtracting from the unsigned size, keeps an empty list from
// wrapping round.
float Area(const std::vector<UIVertex>& v) {
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
    }
    return a;
}

// Averages the triangles' centres weighted by area, so the result does not depend on how the shape
// was split. An empty list or one with no area gives (0, 0) and avoids dividing by zero.
Vec2 Centroid(const std::vector<UIVertex>& v) {
    Vec2 c(0);
    float total = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        float a = std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
        c += (p + q + r) / 3.0f * a;
        total += a;
    }
    return total > 0 ? c / total : c;
}

UIDrawItem Square(ImageType type, FillMethod method, float fill, int origin = 0, bool clockwise = true) {
    UIDrawItem item;
    // The order is bottom-left, top-left, top-right, bottom-right. With sides of 100, a linear
    // fill of 0.3 is simply 30 units.
    item.corners = {Vec2(0, 0), Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)};
    item.imageType = type;
    item.fillMethod = method;
    item.fillAmount = fill;
    item.fillOrigin = origin;
    item.fillClockwise = clockwise;
    return item;
}

}  // namespace

TEST(Image, FillAmountIsKeptWithinZeroAndOne) {
    testing_support::TestWorld w;
    SceneObject& canvas = MakeCanvas(*w);
    Image& img = MakeImage(*w, canvas, "Bar", Vec2(10, 10));
    EXPECT_EQ(img.fillAmount(), 1.0f);
    // NaN has its own row because every ordered comparison with it is false, so a plain clamp
    // would let it through.
    struct Case {
        float set, get;
    } cases[] = {{0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}, {0, 0}};
    for (const Case& c : cases) {
        img.SetFillAmount(c.set);
        EXPECT_EQ(img.fillAmount(), c.get) << c.set;
    }
    img.SetFillAmount(2.5f / 5.0f);
    EXPECT_EQ(w->System<UISystem>().BuildDrawList()[0].fillAmount, 0.5f);

    // Loading must apply the same limits as the setter: 3 in the scene data becomes 1.
    w->LoadSceneJson(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "I", "components": [{"type": "RectTransform"},
            {"type": "Image", "imageType": "Filled", "fillAmount": 3}]}]}]})");
    Image* loaded = w->scene().Find("/C/I")->GetComponent<Image>();
    EXPECT_EQ(loaded->fillAmount(), 1.0f);
    EXPECT_EQ(loaded->type, ImageType::Filled);
}

TEST(DrawList, ElementsComeInDrawingOrderWithTheirScreenRectangles) {
    testing_support::TestWorld w;
    SceneObject& canvas = MakeCanvas(*w);
    SceneObject& panel = MakeRect(*w, canvas, "Panel", Vec2(640, 360), Vec2(400, 200));
    panel.AddComponent<Image>().color = Color{0, 0, 1, 0.5f};
    SceneObject& label = MakeRect(*w, panel, "Label", Vec2(640, 400), Vec2(300, 40));
    Text& text = label.AddComponent<Text>();
    text.text = "Gun_Ammo (30)";
    text.fontSize = 20;
    text.alignment = TextAnchor::MiddleCenter;
    // Doubling only the height makes the label 80 tall, y 360 to 440, and takes the font size from
    // 20 to 40. Its width stays 300, x 490 to 790.
    label.transform().SetLocalScale(Vec3(1, 2, 1));
    // From here on come four elements that must add nothing to the list: one without a graphic,
    // one without a RectTransform, one on an inactive object and one whose component is disabled.
    MakeRect(*w, canvas, "NoGraphic", Vec2(0, 0));
    w->CreateObject("NoRect", &canvas).AddComponent<Image>();
    SceneObject& hidden = MakeRect(*w, canvas, "Hidden", Vec2(0, 0));
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    MakeImage(*w, canvas, "Off", Vec2(0, 0)).SetEnabled(false);

    const auto& items = w->System<UISystem>().BuildDrawList();
    // Fatal on failure, because the checks below index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, UIDrawKind::Image);
    // The panel is 400 by 200 about (640, 360), which gives x 440 to 840 and y 260 to 460.
    EXPECT_EQ(items[0].rectMin, Vec2(440, 260));
    EXPECT_EQ(items[0].rectMax, Vec2(840, 460));
    EXPECT_EQ(items[0].corners[1], Vec2(440, 460));  // top-left
    EXPECT_EQ(items[0].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(items[0].textureId, 0u);
    EXPECT_EQ(items[1].kind, UIDrawKind::Text);
    EXPECT_EQ(*items[1].text, "Gun_Ammo (30)");
    EXPECT_EQ(items[1].fontSize, 40.0f);
    EXPECT_EQ(items[1].alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(items[1].rectMin, Vec2(490, 360));
    EXPECT_EQ(items[1].rectMax, Vec2(790, 440));
}

TEST(DrawList, ATiltedElementIsForeshortenedAndATurnedOneHitAsDrawn) {
    testing_support::TestWorld w;
    SceneObject& canvas = MakeCanvas(*w);
    Image& needle = MakeImage(*w, canvas, "Needle", Vec2(200, 200), Vec2(100, 20));
    // Tilted 60 degrees about x, the height of 20 shrinks by cos 60 = 0.5 to 10.
    needle.transform().SetEulerAngles(Vec3(60, 0, 0));
    auto& items = w->System<UISystem>().BuildDrawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].rectMax.y - items[0].rectMin.y, 10.0f, 1e-3f);

    needle.transform().SetEulerAngles(Vec3(0, 0, 90));  // now upright: 20 wide, 100 tall
    auto& ui = w->System<UISystem>();
    // The turned needle covers x 190 to 210 and y 150 to 250. The first point is inside only after
    // the turn, the second only before it, so testing the unturned rectangle would fail both
    // checks.
    EXPECT_TRUE(ui.IsPointerOverUI(Vec2(200, 245)));
    EXPECT_FALSE(ui.IsPointerOverUI(Vec2(245, 200)));
}

TEST(DrawList, AHeldButtonTintsItsGraphic) {
    testing_support::TestWorld w;
    SceneObject& canvas = MakeCanvas(*w);
    SceneObject& b = MakeRect(*w, canvas, "Button", Vec2(100, 100));
    b.AddComponent<Image>().color = Color{1, 0.5f, 1, 1};
    Button& button = b.AddComponent<Button>();
    auto& ui = w->System<UISystem>();
    EXPECT_EQ(ui.BuildDrawList()[0].color, (Color{1, 0.5f, 1, 1}));
    // The release below must pass the same pointer id, -1, to end this press.
    ui.PointerDown(-1, Vec2(100, 100));
    w.Frames(1);
    EXPECT_TRUE(button.isPressed());
    Color c = ui.BuildDrawList()[0].color;
    // The held tint multiplies the graphic's own colour: 1 x 0.78 and 0.5 x 0.78 = 0.39.
    EXPECT_NEAR(c.r, 0.78f, 1e-6f);
    EXPECT_NEAR(c.g, 0.39f, 1e-6f);
    // Released first, so the held tint cannot mix with the look of a disabled button, which halves
    // alpha from 1 to 0.5.
    ui.PointerUp(-1, Vec2(100, 100));
    w.Frames(1);
    button.interactable = false;
    EXPECT_NEAR(ui.BuildDrawList()[0].color.a, 0.5f, 1e-6f);
}

TEST(RectTransform, AnchorsPlaceAnElementAgainstItsParentAndACopyKeepsItsPlace) {
    testing_support::TestWorld w;  // 1280 x 720
    w->LoadSceneJson(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fire",
         "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                         "anchoredPosition": [-150, 150], "pivot": [0, 0]}],
         "children": [{"name": "Label",
                       "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                       "anchoredPosition": [10, 10]}]}]}]}]})");
    SceneObject* fire = w->scene().Find("/C/Fire");
    // The anchor is the canvas's bottom-right corner, (1280, 0), and the offset (-150, 150) leads
    // to (1130, 150). With pivot (0, 0) this is the element's own bottom-left corner.
    EXPECT_EQ(fire->transform().position(), Vec3(1130, 150, 0));
    // A child is anchored in its parent's rectangle: here its top-right corner.
    EXPECT_EQ(w->scene().Find("/C/Fire/Label")->transform().position(), Vec3(1240, 260, 0));

    SceneObject& copy = w->Instantiate(*fire, &w->scene().Find("/C")->transform());
    // No frame is stepped after the copy is made, so layout is run by hand before its place is
    // read.
    w->System<UISystem>().UpdateLayout();
    EXPECT_EQ(copy.transform().position(), Vec3(1130, 150, 0));
    // One unit to either side of the left edge at x 1130 shows that the copy's rectangle, and not
    // just its position, is right.
    EXPECT_TRUE(copy.GetComponent<RectTransform>()->Contains(Vec2(1131, 151)));
    EXPECT_FALSE(copy.GetComponent<RectTransform>()->Contains(Vec2(1129, 151)));
}

TEST(ImageVertices, LinearFillsCutTheRectangleFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        Vec2 centroid;
    } cases[] = {
        {FillMethod::Horizontal, 0, Vec2(15, 50)},
        {FillMethod::Horizontal, 1, Vec2(85, 50)},
        {FillMethod::Vertical, 0, Vec2(50, 15)},
        {FillMethod::Vertical, 1, Vec2(50, 85)},
    };
    for (const Case& c : cases) {
        std::vector<UIVertex> v;
        BuildImageVertices(Square(ImageType::Filled, c.method, 0.3f, c.origin), v);
        // A fill of 0.3 leaves a strip 30 by 100. Its centre lies 15 from the side it starts at,
        // hence 15 for origin 0 and 85 for origin 1.
        EXPECT_NEAR(Area(v), 3000.0f, 0.5f);
        Vec2 at = Centroid(v);
        EXPECT_NEAR(at.x, c.centroid.x, 1e-3f);
        EXPECT_NEAR(at.y, c.centroid.y, 1e-3f);
    }
    std::vector<UIVertex> none;
    // A zero fill must give no vertices at all, not triangles without area.
    BuildImageVertices(Square(ImageType::Filled, FillMethod::Horizontal, 0.0f), none);
    EXPECT_TRUE(none.empty());
}

TEST(ImageVertices, RadialFillsSweepTheirShareOfTheRectangle) {
    // Every eighth of a turn about the centre covers an eighth of a square.
    for (int origin = 0; origin < 4; ++origin)
        for (bool cw : {true, false})
            for (int eighths = 1; eighths <= 8; ++eighths) {
                std::vector<UIVertex> v;
                BuildImageVertices(Square(ImageType::Filled, FillMethod::Radial360, eighths / 8.0f, origin, cw), v);
                // An eighth of a turn from the middle of a side to a corner is a triangle with
                // legs of 50 and 50, or 1250, which is 10000 / 8. The share of angle equals the
                // share of area at these steps but not at every angle between them.
                EXPECT_NEAR(Area(v), 10000.0f * eighths / 8, 0.5f) << origin << cw << eighths;
                for (const UIVertex& p : v) {
                    // The sweep has to be cut at the square's sides; points set at a fixed radius
                    // towards the corners could land outside.
                    EXPECT_GE(p.position.x, -1e-3f);
                    EXPECT_LE(p.position.x, 100.001f);
                }
            }
    // Clockwise from the bottom sweeps through the left first.
    std::vector<UIVertex> cw, ccw;
    // A quarter turn clockwise from the bottom fills the bottom-left quarter, centred on x 25. The
    // other direction fills the bottom-right one, centred on 75.
    BuildImageVertices(Square(ImageType::Filled, FillMethod::Radial360, 0.25f, 0, true), cw);
    BuildImageVertices(Square(ImageType::Filled, FillMethod::Radial360, 0.25f, 0, false), ccw);
    EXPECT_LT(Centroid(cw).x, 50.0f);
    EXPECT_GT(Centroid(ccw).x, 50.0f);

    for (int origin = 0; origin < 4; ++origin) {
        std::vector<UIVertex> quarter, half;
        BuildImageVertices(Square(ImageType::Filled, FillMethod::Radial90, 0.5f, origin), quarter);
        BuildImageVertices(Square(ImageType::Filled, FillMethod::Radial180, 0.5f, origin), half);
        // Half of either partial sweep must cover half the square, whichever of the four origins
        // it starts from.
        EXPECT_NEAR(Area(quarter), 5000.0f, 0.5f) << origin;
        EXPECT_NEAR(Area(half), 5000.0f, 0.5f) << origin;
    }
}

TEST(ImageVertices, TextureCoordinatesFollowTheSpriteRegion) {
    testing_support::TestWorld w;
    auto& lib = w->System<SpriteLibrary>();
    SpriteRef atlas = lib.Create("atlas", 8, 4, std::vector<uint8_t>(8 * 4 * 4, 255));
    // A copy, so narrowing the region leaves the library's atlas alone. The item keeps only a
    // pointer to it, so it must outlive the call that builds the vertices.
    Sprite region = *atlas;
    region.x = 4;
    region.width = 4;
    region.height = 2;  // the top-right 4 x 2 pixels
    UIDrawItem item = Square(ImageType::Simple, FillMethod::Horizontal, 1);
    item.sprite = &region;
    std::vector<UIVertex> v;
    BuildImageVertices(item, v);
    ASSERT_EQ(v.size(), 6u);
    // Across, the region runs from 4/8 to 8/8; down, from 0/4 to 2/4. Texture v grows downwards
    // while screen y grows upwards, so the bottom corner has the larger v.
    EXPECT_EQ(v[0].position, Vec2(0, 0));
    EXPECT_EQ(v[0].uv, Vec2(0.5f, 0.5f));  // bottom-left of the region
    EXPECT_EQ(v[2].position, Vec2(100, 100));
    EXPECT_EQ(v[2].uv, Vec2(1.0f, 0.0f));  // top-right: the texture's first row
}

TEST(ImageVertices, SlicedImagesKeepTheirBorders) {
    testing_support::TestWorld w;
    SpriteRef panel = w->System<SpriteLibrary>().Load("builtin/Panel");
    ASSERT_TRUE(panel);
    UIDrawItem item = Square(ImageType::Sliced, FillMethod::Horizontal, 1);
    item.corners = {Vec2(0, 0), Vec2(0, 50), Vec2(300, 50), Vec2(300, 0)};
    // A bare pointer again: panel has to stay in scope to hold the sprite.
    item.sprite = panel.get();
    std::vector<UIVertex> v;
    BuildImageVertices(item, v);
    // Three by three cells of two triangles each make 54 vertices. The area of 15000 then shows
    // that the cells fill the rectangle.
    EXPECT_EQ(v.size(), 9u * 6u);
    EXPECT_NEAR(Area(v), 300.0f * 50.0f, 0.5f);
    bool cornerSeen = false;
    for (const UIVertex& p : v)
        if (std::abs(p.position.x - 10) < 1e-3f && std::abs(p.position.y - 10) < 1e-3f) cornerSeen = true;
    // The point (10, 10) is where the bottom-left border cell meets the middle.
    EXPECT_TRUE(cornerSeen);  // the 10 pixel border is not stretched
}

TEST(ImageVertices, PreserveAspectCentresTheSprite) {
    testing_support::TestWorld w;
    SpriteRef wide = w->System<SpriteLibrary>().Create("wide", 4, 2, std::vector<uint8_t>(4 * 2 * 4, 255));
    UIDrawItem item = Square(ImageType::Simple, FillMethod::Horizontal, 1);
    item.sprite = wide.get();
    item.preserveAspect = true;
    std::vector<UIVertex> v;
    BuildImageVertices(item, v);
    // The 4 by 2 sprite fits the square at 100 by 50, an area of 5000. Centred, it covers y 25 to
    // 75, so its centroid stays at 50.
    EXPECT_NEAR(Area(v), 5000.0f, 0.5f);
    EXPECT_NEAR(Centroid(v).y, 50.0f, 1e-3f);
}

TEST(Camera, APointStraightAheadIsTheScreenCentre) {
    testing_support::TestWorld w;
    SceneObject& o = w->CreateObject("Camera");
    o.SetTag("MainCamera");
    Camera& cam = o.AddComponent<Camera>();
    // Moved off the origin and turned about two axes, so that leaving out either part of the
    // camera's transform would shift the projected point.
    o.transform().SetPosition(Vec3(3, 2, 1));
    o.transform().SetEulerAngles(Vec3(10, 30, 0));
    Vec3 ahead = o.transform().position() + o.transform().forward() * 12.0f;
    Vec3 screen = cam.WorldToScreenPoint(ahead);
    EXPECT_NEAR(screen.x, 640.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-2f);
    // Screen z carries the distance ahead of the camera in world units, here the 12 used above.
    EXPECT_NEAR(screen.z, 12.0f, 1e-3f);
    // The way back: the centre pixel of the 1280 by 720 screen must give a ray along the camera's
    // forward. A dot product of 1 between unit vectors means the same direction.
    Ray r = cam.ScreenPointToRay(Vec3(640, 360, 0));
    EXPECT_NEAR(glm::dot(r.direction, o.transform().forward()), 1.0f, 1e-5f);
}
