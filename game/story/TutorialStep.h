#pragma once
// TutorialStep: what the tutorial's steps share. A step waits for the player
// to do one thing, shows its progress on an optional indicator, turns it
// green when done, goes one second later and, as it goes, switches on the
// next step's object.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace engine {
template <class T>
class Fields;
class Scene;
}  // namespace engine

namespace game {

class Inventar;

/// The inventory of the scene's active object tagged "Player", or null.
Inventar* FindPlayerInventar(const engine::Scene& scene);

class TutorialStep : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> _nextJob;
    engine::Ref<engine::Image> _imageInicator;

    static constexpr float kLinger = 1.0f;  ///< seconds a finished step stays

    static void Describe(engine::Fields<TutorialStep>& f);

    void OnDestroy() override;

protected:
    /// Shows `fill` on a filled indicator (green once `done`) and, once
    /// done, asks for the step's end; asking every frame keeps the first
    /// request's time.
    void Progress(float fill, bool done);
};

}  // namespace game
