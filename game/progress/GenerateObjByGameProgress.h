#pragma once
// Makes one copy of a template once the main-quest counter lies in
// [targetProgress, _limitProgress), then removes itself.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class GenerateObjByGameProgress : public engine::Behaviour {
public:
    int targetProgress = 0;
    int _limitProgress = 99999999;
    engine::Ref<engine::SceneObject> objPerfub;

    static void Describe(engine::Fields<GenerateObjByGameProgress>& f);

    void OnStart() override;

    /// One look at the counter. Run as a repeating call.
    void DoWork();

private:
    static constexpr float kCheckInterval = 2.555f;
};

}  // namespace game
