#pragma once
// VarnADSController: initialises the advertising service with the game's
// identifier for the running platform and offers the two show operations to
// the rest of the game.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class VarnADSController : public engine::Behaviour {
public:
    /// The identifier the service issues is a setting of the scene object;
    /// this stands in until one is set.
    static constexpr const char* kPlaceholderId = "0000000";

    std::string googlePlayID = kPlaceholderId;
    std::string iosID = kPlaceholderId;

    void OnStart() override;

    static void ShowDefaultVideo();
    static void ShowRewardedVideo();
    static bool IsAdsEnabled();
    static void SetIsAdsEnabled(bool value);
    /// The identifier the service was last initialised with.
    static const std::string& _currentAdsID();

    static void Describe(engine::Fields<VarnADSController>& f);

private:
    static void Show(const char* placementId);
};

}  // namespace game
