#pragma once
// IaesOnOffAnimation: keeps a face alive without clips. It blinks at random
// intervals and now and then lifts the brows and parts the lips, by setting
// the face mesh's blend shapes directly (0, 1 lids; 2, 3 brows; 48, 49 lips).

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class IaesOnOffAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::SkinnedMeshRenderer> _skin;
    float _nextTimeIes = 0;
    float _nextTimeLips = 0;
    float _nextTimeBrows = 0;

    static constexpr int kLidLeft = 0, kLidRight = 1;
    static constexpr int kBrowLeft = 2, kBrowRight = 3;
    static constexpr int kLipUpper = 48, kLipLower = 49;
    static constexpr float kBlinkLength = 0.05f;  ///< seconds the lids stay shut

    static void Describe(engine::Fields<IaesOnOffAnimation>& f);

    void OnStart() override;
    void OnFrame() override;

    /// The timed lip and brow movements; each advances once a physics step.
    engine::Sequence LipsOpenAndClose();
    engine::Sequence BrowsOpenAndClose();

private:
    void Blink(float now);
    void SetPair(int a, int b, float weight);
    /// Takes a pair of shapes from 0 up to `peak` and back down, the level
    /// moving `rate` per second of physics steps each way.
    engine::Sequence RiseAndFall(int a, int b, float rate, float peak);
};

}  // namespace game
