/*
 * Reports the platform's identifier to the ad service when the component starts, then passes on
 * show requests made through static calls. The flag and identifier belong to the run, not to a
 * component, so those calls need no instance.
 */
#include "game/ads/VarnADSController.h"

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Application.h"

namespace game {

namespace {
/// The two static fields live for the whole run, across scene loads.
struct AdsRunState {
    bool _isAdsEnabled = true;
    std::string _currentAdsID = VarnADSController::kPlaceholderId;
};
AdsRunState& State() {
    return engine::World::Current().RunState<AdsRunState>();
}
}  // namespace

void VarnADSController::OnStart() {
    bool android = engine::Application::platform() == engine::RuntimePlatform::Android;
    // Any platform that is not Android takes iosID.
    State()._currentAdsID = android ? googlePlayID : iosID;
    engine::AdService::Get().Initialize(State()._currentAdsID);
}

// Both show operations pass through this check. A request made while ads are off is dropped, not
// kept for later.
void VarnADSController::Show(const char* placementId) {
    if (!State()._isAdsEnabled) return;
    engine::AdService::Get().Show(placementId);
}

void VarnADSController::ShowDefaultVideo() {
    Show("video");
}
void VarnADSController::ShowRewardedVideo() {
    Show("rewardedVideo");
}
bool VarnADSController::IsAdsEnabled() {
    return State()._isAdsEnabled;
}
// Gates show requests only; OnStart initialises the service whatever the flag says.
void VarnADSController::SetIsAdsEnabled(bool value) {
    State()._isAdsEnabled = value;
}
// Refers into the run state, so a later OnStart changes what the caller sees.
const std::string& VarnADSController::_currentAdsID() {
    return State()._currentAdsID;
}

void VarnADSController::Describe(engine::Fields<VarnADSController>& f) {
    f.Field("googlePlayID", &VarnADSController::googlePlayID);
    f.Field("iosID", &VarnADSController::iosID);
}

REGISTER_COMPONENT(VarnADSController);

}  // namespace game
