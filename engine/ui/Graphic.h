#pragma once
// Graphic: the base of everything a canvas draws (Image, Text). A graphic
// needs a RectTransform on its object; without one it is neither drawn nor
// hit.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    /// Takes pointer hits (and so blocks what lies under it).
    bool raycastTarget = true;

    static void Describe(Fields<Graphic>& f);

    RectTransform* rectTransform() const;
};

}  // namespace engine
