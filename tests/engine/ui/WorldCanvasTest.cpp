// A canvas standing in the scene: its elements are drawn where the main
// camera sees the canvas, facing the camera and smaller with distance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "tests/engine/ui/UiHelpers.h"

using namespace engine;
using namespace ui_test;

namespace {

// A camera at the origin looking along +z (60 degrees high, 1280 x 720) and a
// 2 m x 1 m label canvas, a unit a centimetre, with a text filling it.
struct Label {
    testing_support::TestWorld w;
    SceneObject* canvas = nullptr;
    Label() {
        w.Objects(R"([{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
            {"name": "Score", "position": [0, 0, 10], "scale": [0.01, 0.01, 0.01], "components": [
              {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [200, 100]}],
             "children": [{"name": "Text", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               {"type": "Text", "text": "300", "fontSize": 50, "raycastTarget": false}]}]}])");
        canvas = w.Find("/Score");
    }
    const std::vector<UIDrawItem>& Items() { return w->System<UISystem>().BuildDrawList(); }
    /// Pixels a metre at `depth` metres.
    static float PerMetre(float depth) { return 720.0f / (2.0f * depth * std::tan(glm::radians(30.0f))); }
};

void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.05f) << what;
    EXPECT_NEAR(a.y, b.y, 0.05f) << what;
}

}  // namespace

TEST(WorldCanvas, ItsTextIsDrawnWhereTheCameraSeesItAtItsDistance) {
    Label l;
    struct Case {
        Vec3 at;
        Vec3 angles;
        float depth;
    } cases[] = {
        {{0, 0, 10}, {0, 0, 0}, 10},
        {{0, 0, 20}, {0, 0, 0}, 20},    // twice as far: half as big
        {{0, 0, 10}, {0, 90, 0}, 10},   // turned edge-on, it still faces the camera
        {{2, 1, 10}, {0, 0, 0}, 10},    // off to the side and up
    };
    for (const Case& c : cases) {
        l.canvas->transform().SetPosition(c.at);
        l.canvas->transform().SetEulerAngles(c.angles);
        const auto& items = l.Items();
        ASSERT_EQ(items.size(), 1u);
        const UIDrawItem& text = items[0];
        const float k = Label::PerMetre(c.depth);
        const Vec2 centre = Vec2(640, 360) + Vec2(c.at.x, c.at.y) * k;
        ExpectNear(text.rectMin, centre - Vec2(1, 0.5f) * k, "lower left");
        ExpectNear(text.rectMax, centre + Vec2(1, 0.5f) * k, "upper right");
        EXPECT_NEAR(text.fontSize, 0.5f * k, 0.01f) << "50 units of a centimetre";
    }
}

TEST(WorldCanvas, NothingIsDrawnBehindTheCameraOrWithoutOne) {
    Label l;
    l.canvas->transform().SetPosition({0, 0, -5});
    EXPECT_TRUE(l.Items().empty());
    l.canvas->transform().SetPosition({0, 0, 5});
    EXPECT_EQ(l.Items().size(), 1u);
    Destroy(*l.w.Find("/Cam"));
    l.w.Frames(1);
    EXPECT_TRUE(l.Items().empty());
}
