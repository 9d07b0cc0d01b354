#include "game/ui/AmmoCount.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/VarnADSController.h"
#include "game/player/HumWeaponContr.h"
#include "game/player/WeaponGun.h"
#include "game/world/inventory/Inventar.h"

namespace game {

namespace {
constexpr float kBindDelay = 1.0f;  // seconds of real time
constexpr int kReward = 30;
}  // namespace

void AmmoCount::OnStart() {
    // The wait runs on real time, untouched by the time scale or a pause.
    // It is read from the frame clock's unscaled time rather than the
    // system clock: that is the real time in the window, and the recorded
    // frame times in a seeded or replayed run, so the frame the ads are
    // bound in (and with it any reward) does not depend on how fast the
    // machine runs the frames.
    bindAt_ = engine::Time::UnscaledTime() + kBindDelay;
    waiting_ = true;
}

void AmmoCount::OnFrame() {
    if (waiting_ && engine::Time::UnscaledTime() >= bindAt_) BindToAds();
    ShowCount();
}

void AmmoCount::BindToAds() {
    waiting_ = false;
    bound_ = true;
    engine::AdService::Get().AddListener(*this);
    if (Button) Button->onClick.AddListener([] { VarnADSController::ShowRewardedVideo(); });
}

void AmmoCount::ShowCount() {
    if (!weapon) weapon = world().scene().FindObjectOfType<HumWeaponContr>();
    WeaponGun* gun = weapon ? weapon->Gun() : nullptr;
    if (!gun) {
        if (Text) Text->text.clear();
        if (Button) Button->sceneObject().SetActive(false);
        return;
    }
    if (Text) Text->text = std::to_string(gun->PatronesCount());
    if (Button) Button->sceneObject().SetActive(gun->PatronesCount() < 1);
}

void AmmoCount::OnAdFinished(const std::string&, engine::ShowResult) {
    WeaponGun* gun = weapon ? weapon->Gun() : nullptr;
    if (gun) gun->SetPatronesCount(gun->PatronesCount() + kReward);
}

void AmmoCount::OnDestroy() {
    if (bound_) engine::AdService::Get().RemoveListener(*this);
}

void AmmoCount::Describe(engine::Fields<AmmoCount>& f) {
    f.Field("Text", &AmmoCount::Text);
    f.Field("Button", &AmmoCount::Button);
}

REGISTER_COMPONENT(AmmoCount);

}  // namespace game
