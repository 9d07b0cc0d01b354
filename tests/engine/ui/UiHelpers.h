#pragma once
// Small builders for UI tests: a canvas and elements placed by pixel.

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestWorld.h"

namespace ui_test {

using namespace engine;

inline SceneObject& MakeCanvas(World& w, const char* name = "Canvas", int order = 0) {
    SceneObject& o = w.CreateObject(name);
    o.AddComponent<Canvas>().sortingOrder = order;
    return o;
}

/// An element whose rectangle is `size` pixels centred on `centre`.
inline SceneObject& MakeRect(World& w, SceneObject& parent, const char* name, Vec2 centre,
                             Vec2 size = Vec2(100, 100)) {
    SceneObject& o = w.CreateObject(name, &parent);
    o.transform().SetPosition(Vec3(centre, 0));
    o.AddComponent<RectTransform>().sizeDelta = size;
    return o;
}

inline Image& MakeImage(World& w, SceneObject& parent, const char* name, Vec2 centre,
                        Vec2 size = Vec2(100, 100)) {
    return MakeRect(w, parent, name, centre, size).AddComponent<Image>();
}

/// A click: down and up at one point, routed by the next frame.
inline void Click(World& w, Vec2 p, int pointer = -1) {
    auto& ui = w.System<UISystem>();
    ui.PointerDown(pointer, p);
    ui.PointerUp(pointer, p);
    w.StepFrame(0.02f);
}

}  // namespace ui_test
