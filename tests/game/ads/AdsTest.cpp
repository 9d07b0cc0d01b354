/*
 * Checks which ad requests reach AdService from the game's controller and from its interval timer.
 * The fixture sets up two placements and registers a listener that collects the placement of each
 * finished ad, so the tests count requests by running frames and reading that list. The enabled
 * switch and the show calls are static on VarnADSController, while the timer is a component that
 * the tests drive by game time.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Application.h"
#include "game/ads/ShowAdsWithInterval.h"
#include "game/ads/VarnADSController.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::ShowAdsWithInterval;
using game::VarnADSController;

namespace {

/// Records every placement the service was asked to show (each request ends
/// in exactly one "finished" notification, whatever its result).
struct Requests : IAdListener {
    // Placement ids in the order their ads finished. A request shows up here after frames have
    // run, not at the call.
    std::vector<std::string> finished;
    void OnAdReady(const std::string&) override {}
    void OnAdError(const std::string&) override {}
    void OnAdStarted(const std::string&) override {}
    void OnAdFinished(const std::string& id, ShowResult) override { finished.push_back(id); }
};

class Ads : public ::testing::Test {
protected:
    Ads() {
        AdService& ads = w->System<AdService>();
        // The tests measure intervals in game time, so an ad must not pause it.
        ads.pauseGameWhileShowing = false;
        ads.SetPlacements({{"video", 0.01f, -1}, {"rewardedVideo", 0.01f, -1}});
        ads.AddListener(requests);
        controller = &w->CreateObject("Ads").AddComponent<VarnADSController>();
        controller->googlePlayID = "android-id";
        controller->iosID = "ios-id";
    }
    ~Ads() override {
        // The listener was registered by reference, and requests is destroyed before w, so it has
        // to be taken off the service while both still exist. The platform override is static and
        // would otherwise carry over into later tests.
        w->System<AdService>().RemoveListener(requests);
        Application::SetPlatformOverride(std::nullopt);
    }
    testing_support::TestWorld w;
    Requests requests;
    VarnADSController* controller = nullptr;
};

}  // namespace

TEST_F(Ads, InitialisesWithTheIdentifierOfThePlatform) {
    struct Case {
        RuntimePlatform platform;
        const char* id;
    } cases[] = {{RuntimePlatform::Android, "android-id"},
                 {RuntimePlatform::IPhonePlayer, "ios-id"},
                 {RuntimePlatform::LinuxPlayer, "ios-id"}};
    for (const auto& c : cases) {
        Application::SetPlatformOverride(c.platform);
        // Calling the start again by hand makes the controller choose under the new override.
        // Android gets its own id; the Linux case shows that the iOS id is also used on a platform
        // that is neither.
        controller->OnStart();
        EXPECT_EQ(VarnADSController::_currentAdsID(), c.id);
        EXPECT_EQ(w->System<AdService>().gameId(), c.id);
    }
}

TEST_F(Ads, IntervalRequestsOneInterstitialAndReArmsFromTheRequest) {
    auto& timer = w->CreateObject("Timer").AddComponent<ShowAdsWithInterval>();
    w.Frames(1);  // both start
    // The first frame ends at 0.02 s, and the default interval of 180 s counts from there.
    EXPECT_NEAR(timer._nextAdsTime, 180.02f, 1e-3f);
    // This reaches 179.92 s, just short of 180.02; the next 0.2 s go past it to 180.12.
    w->StepSeconds(179.9f);
    EXPECT_TRUE(requests.finished.empty());
    w->StepSeconds(0.2f);
    EXPECT_EQ(requests.finished, (std::vector<std::string>{"video"}));
    // The request came at about 180.02 s, so the next is due near 360.02, which is 180.12 + 180 -
    // 0.1.
    EXPECT_NEAR(timer._nextAdsTime, Time::Now() + 180 - 0.1f, 0.15f);

    // A frame that comes long after the due time asks once.
    timer._nextAdsTime = Time::Now() - 5;
    w.Frames(3);
    EXPECT_EQ(requests.finished.size(), 2u);
    // The request falls in the first of the three frames, two frames or 0.04 s before now. The new
    // due time counts from that frame, not from the missed one.
    EXPECT_NEAR(timer._nextAdsTime, Time::Now() - 0.04f + 180, 1e-3f);
}

TEST_F(Ads, DisabledAdsAreNeverRequestedButTheTimerStillReArms) {
    w.Frames(1);
    VarnADSController::SetIsAdsEnabled(false);
    auto& timer = w->CreateObject("Timer").AddComponent<ShowAdsWithInterval>();
    timer._adsInterval = 1;
    // With an interval of one second this passes about three due times.
    w->StepSeconds(3.1f);
    VarnADSController::ShowRewardedVideo();
    VarnADSController::ShowDefaultVideo();
    w.Frames(5);
    EXPECT_TRUE(requests.finished.empty());
    EXPECT_GT(timer._nextAdsTime, Time::Now());
    VarnADSController::SetIsAdsEnabled(true);
    VarnADSController::ShowRewardedVideo();
    w.Frames(5);
    // One entry shows that the requests made while ads were off were dropped, not queued until
    // they were allowed again.
    EXPECT_EQ(requests.finished, (std::vector<std::string>{"rewardedVideo"}));
}
