#pragma once
// ShowAdsWithInterval: requests an interstitial every `_adsInterval` seconds
// of game time while its object is active.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class ShowAdsWithInterval : public engine::Behaviour {
public:
    float _nextAdsTime = 0;
    float _adsInterval = 180;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(engine::Fields<ShowAdsWithInterval>& f);
};

}  // namespace game
