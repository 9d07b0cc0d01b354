/*
 * Advances a stored texture offset from a repeating call and writes it to the material picked up
 * at start.
 */
#include "game/scene/MoveCloudes.h"

#include "engine/data/Registry.h"
#include "engine/graphics/Renderer.h"

namespace game {

void MoveCloudes::Describe(engine::Fields<MoveCloudes>& f) { f.Method("Work", &MoveCloudes::Work); }

void MoveCloudes::OnStart() {
    if (auto* renderer = GetComponent<engine::Renderer>()) m = renderer->sharedMaterial();
    CallRepeating(&MoveCloudes::Work, 0, kInterval);
}

void MoveCloudes::Work() {
    float x = _offset + kStep;
    // Subtracting 1 keeps the overshoot, so 1.0004 becomes 0.0004 and the scroll doesn't jump.
    if (x > 1) x -= 1;
    _offset = x;
    if (m) m->SetTextureOffset(engine::Material::kMainTex, engine::Vec2(x, 0));
}

REGISTER_COMPONENT(MoveCloudes);

}  // namespace game
