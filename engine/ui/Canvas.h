#pragma once
// Canvas: the root of a screen-space overlay. Every Graphic below it (its
// own object and all descendants) is drawn over the 3D view and can take
// pointer events. Canvases draw in order of sortingOrder, equal orders in the
// order they were enabled; inside a canvas, parents draw before children and
// children in their order, so later elements lie on top. A canvas inside
// another canvas is drawn as part of the outer one.

#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class Fields;

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    static void Describe(Fields<Canvas>& f);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
