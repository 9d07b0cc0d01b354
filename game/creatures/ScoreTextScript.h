#pragma once
// ScoreTextScript: a test-bench score label that rises a metre a second and
// fades out over `fadeTime`, then goes.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}  // namespace engine

namespace game {

class ScoreTextScript : public engine::Behaviour {
public:
    float fadeTime = 1;
    float startTime = 0;

    static void Describe(engine::Fields<ScoreTextScript>& f);
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
