#include "game/ads/ShowAdsWithInterval.h"

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "game/ads/VarnADSController.h"

namespace game {

void ShowAdsWithInterval::OnStart() {
    _nextAdsTime = engine::Time::Now() + _adsInterval;
}

void ShowAdsWithInterval::OnFrame() {
    // Re-armed from the time of the request, so a late frame yields one
    // request and the next comes a full interval after it.
    if (engine::Time::Now() < _nextAdsTime) return;
    _nextAdsTime = engine::Time::Now() + _adsInterval;
    VarnADSController::ShowDefaultVideo();
}

void ShowAdsWithInterval::Describe(engine::Fields<ShowAdsWithInterval>& f) {
    f.Field("_adsInterval", &ShowAdsWithInterval::_adsInterval);
}

REGISTER_COMPONENT(ShowAdsWithInterval);

}  // namespace game
