#pragma once
// Canvas: the root of an interface. Every Graphic below it (its own object
// and all descendants) is drawn over the 3D view and can take pointer
// events. Canvases draw in order of sortingOrder, equal orders in the order
// they were enabled; inside a canvas, parents draw before children and
// children in their order, so later elements lie on top. A canvas inside
// another canvas is drawn as part of the outer one.
//
// Render modes:
//   ScreenSpaceOverlay  the canvas is the screen (its CanvasScaler sets the
//                       units); the layout owns its transform.
//   WorldSpace          the canvas stands in the scene where its transform
//                       puts it, its RectTransform's sizeDelta wide and high
//                       in canvas units of its transform's scale (0.01 makes
//                       a unit a centimetre). It always faces the main
//                       camera, shrinks with distance, is drawn over the 3D
//                       view and not at all when behind the camera: a label
//                       floating over something in the world.

#include "engine/core/Behaviour.h"
#include "engine/data/FieldCodec.h"

namespace engine {

template <class T>
class Fields;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

template <>
struct EnumNames<RenderMode> {
    static constexpr std::pair<RenderMode, const char*> values[] = {
        {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"}, {RenderMode::WorldSpace, "WorldSpace"}};
};

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

    static void Describe(Fields<Canvas>& f);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
