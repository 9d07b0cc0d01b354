#pragma once
// AmmoCount: the cartridge count of the gun in the player's hands, and the
// rewarded-video button shown while that gun is empty. Every finished ad,
// whatever its placement or result, adds 30 cartridges to the gun in hand.
//
// The button is bound and the counter starts listening one real second
// after start, so an ad service that is still starting up is not asked too
// early; until then the button does nothing.

#include "engine/core/Behaviour.h"
#include "engine/platform/AdService.h"

namespace engine {
class Text;
class Button;
template <class T>
class Fields;
}  // namespace engine

namespace game {

class Inventar;
class HumWeaponContr;

class AmmoCount : public engine::Behaviour, public engine::IAdListener {
public:
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Button> Button;
    engine::Ref<Inventar> inventar;  ///< kept for scene data; nothing reads it
    engine::Ref<HumWeaponContr> weapon;

    static void Describe(engine::Fields<AmmoCount>& f);

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    void OnAdReady(const std::string&) override {}
    void OnAdError(const std::string&) override {}
    void OnAdStarted(const std::string&) override {}
    void OnAdFinished(const std::string& placementId, engine::ShowResult result) override;

    /// Whether the one-second wait is over and the button is bound.
    bool bound() const { return bound_; }

private:
    void BindToAds();
    void ShowCount();

    float bindAt_ = 0;  ///< unscaled frame time of the binding
    bool waiting_ = false;
    bool bound_ = false;
};

}  // namespace game
