#pragma once
// MoveCloudes: scrolls the main texture of its renderer's shared material
// sideways ten times a second. The material is shared, so every sky object
// that uses it moves with one update.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/graphics/Material.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class MoveCloudes : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> m;
    float _offset = 0;  ///< texture widths, kept within 0..1

    static constexpr float kStep = 0.001f;     ///< texture widths a call
    static constexpr float kInterval = 0.1f;   ///< seconds between calls

    static void Describe(engine::Fields<MoveCloudes>& f);

    void OnStart() override;

    /// One scroll step.
    void Work();
};

}  // namespace game
