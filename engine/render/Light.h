#pragma once
// Light: the scene's directional light (the sun). It shines along its
// transform's forward direction; the renderer uses the first enabled one it
// finds and also puts a sun disc in the sky opposite that direction.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

class Light : public Behaviour {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;  ///< multiplies the colour; 0 turns the light off

    static void Describe(Fields<Light>& f);

    /// The direction the light travels, world space (unit length).
    Vec3 direction() const;
};

}  // namespace engine
