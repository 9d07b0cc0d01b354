/*
 * Drives the ad service through a test world and checks what its listeners are told, and when.
 * Initialize, Show and Skip queue their notices and a later frame delivers them, so a test makes
 * its calls, steps frames and then compares the recorder's list with the exact sequence expected.
 * Frames also move a shown video forward while game time stands still. The fixture registers its
 * recorder before each test body starts.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/AdService.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The words become part of the recorded strings, so the expected lists in the tests depend on them
// exactly.
const char* Name(ShowResult r) {
    switch (r) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "?";
}

// Turns each notice into one string, so that a single vector comparison checks kind, placement and
// order together. An error adds just "error"; its text goes to lastError, where the next error
// overwrites it.
struct Recorder : IAdListener {
    std::vector<std::string> heard;
    void OnAdReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnAdError(const std::string& m) override { heard.push_back("error"); lastError = m; }
    void OnAdStarted(const std::string& p) override { heard.push_back("started " + p); }
    void OnAdFinished(const std::string& p, ShowResult r) override {
        heard.push_back("finished " + p + " " + Name(r));
    }
    std::string lastError;
};

// A listener that lives and dies with a scene object. The count sits outside, behind a pointer, so
// it can still be read after the component is destroyed. calls must be set before the first
// notice.
struct ListenerComponent : Behaviour, IAdListener {
    int* calls = nullptr;
    void OnAdReady(const std::string&) override { ++*calls; }
    void OnAdError(const std::string&) override { ++*calls; }
    void OnAdStarted(const std::string&) override { ++*calls; }
    void OnAdFinished(const std::string&, ShowResult) override { ++*calls; }
};

struct AdFixture : ::testing::Test {
    testing_support::TestWorld w;
    AdService& ads = w->System<AdService>();
    Recorder rec;
    void SetUp() override { ads.AddListener(rec); }
    void InitializeAndSettle() {
        ads.Initialize("1234567");
        // The frame delivers the ready notices from Initialize, and clearing afterwards lets a
        // test list just what its own calls caused.
        w.Frames(1);
        rec.heard.clear();
    }
};

}  // namespace

TEST_F(AdFixture, AShownPlacementReportsReadyStartedAndFinishedInOrder) {
    ads.Initialize("1234567");
    EXPECT_TRUE(rec.heard.empty());  // nothing is delivered inside a call
    w.Frames(1);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"ready video", "ready rewardedVideo"}));
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));

    ads.Show("rewardedVideo");
    EXPECT_EQ(rec.heard.size(), 2u);
    EXPECT_TRUE(ads.isShowing());
    EXPECT_FALSE(ads.IsReady("video"));
    w.Frames(1);
    EXPECT_EQ(rec.heard.back(), "started rewardedVideo");

    // The game is paused under the video, which counts down in frame time.
    float before = Time::Now();
    w.Frames(100);
    EXPECT_EQ(Time::Now(), before);
    EXPECT_NEAR(ads.video().elapsed, 2.0f, 1e-3f);
    EXPECT_NEAR(ads.video().remaining(), 3.0f, 1e-3f);
    // At 0.02 s a frame, the 100 frames made 2 s and left 3 s of a 5 s video. 160 more bring it to
    // 5.2 s, past its end, so it closes by itself.
    w.Frames(160);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"ready video", "ready rewardedVideo",
                                                   "started rewardedVideo",
                                                   "finished rewardedVideo Finished",
                                                   "ready rewardedVideo"}));
    EXPECT_EQ(Time::Scale(), 1.0f);
    w.Frames(1);
    EXPECT_GT(Time::Now(), before);
}

TEST_F(AdFixture, TestsChooseTheResults) {
    InitializeAndSettle();
    // Queued results are used up one per Show, in order, and end a video within two frames instead
    // of its full length. Failed gives an error and a finish, with no started before it and no
    // ready after it.
    ads.QueueResult(ShowResult::Skipped);
    ads.QueueResult(ShowResult::Failed);
    ads.QueueResult(ShowResult::Finished);

    ads.Show("video");
    w.Frames(2);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"started video", "finished video Skipped",
                                                   "ready video"}));
    rec.heard.clear();
    ads.Show("video");
    w.Frames(2);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"error", "finished video Failed"}));
    rec.heard.clear();
    ads.Show("rewardedVideo");
    w.Frames(2);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"started rewardedVideo",
                                                   "finished rewardedVideo Finished",
                                                   "ready rewardedVideo"}));
}

TEST_F(AdFixture, TheVideoCanBeSkippedOnlyAfterItsWait) {
    InitializeAndSettle();
    ads.Show("video");
    w.Frames(50);  // one second
    EXPECT_FALSE(ads.video().canSkip());
    // The frame that delivers the start does not count: 50 frames give 49 steps of 0.02 s, so 0.98
    // s of the 2 s wait has passed and 1.02 s is left. After 60 more, 2.18 s have passed and Skip
    // succeeds.
    EXPECT_NEAR(ads.video().untilSkip(), 1.02f, 1e-3f);
    EXPECT_FALSE(ads.Skip());
    w.Frames(60);
    EXPECT_TRUE(ads.Skip());
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(Time::Scale(), 1.0f);
    w.Frames(1);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"started video", "finished video Skipped",
                                                   "ready video"}));
}

TEST_F(AdFixture, PlacementsThatCannotBeShownFail) {
    ads.Show("video");  // not initialised yet
    w.Frames(1);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"error", "finished video Failed"}));
    EXPECT_NE(rec.lastError.find("not initialised"), std::string::npos);

    InitializeAndSettle();
    ads.Show("banner");
    w.Frames(1);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"error", "finished banner Failed"}));
    rec.heard.clear();

    // The second Show fails alone: the first video still reports its start, and the refusal names
    // the placement that was refused.
    ads.Show("video");
    ads.Show("rewardedVideo");
    w.Frames(1);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"started video", "error",
                                                   "finished rewardedVideo Failed"}));
}

TEST_F(AdFixture, InitialisingAgainAnnouncesNothingNew) {
    InitializeAndSettle();
    ads.Initialize("other");
    w.Frames(1);
    EXPECT_TRUE(rec.heard.empty());
    EXPECT_EQ(ads.gameId(), "other");
}

TEST_F(AdFixture, RemovedAndDestroyedListenersHearNothing) {
    int calls = 0;
    SceneObject& o = w->CreateObject("Counter");
    auto& comp = o.AddComponent<ListenerComponent>();
    comp.calls = &calls;
    ads.AddListener(comp);
    ads.AddListener(comp);  // once only
    EXPECT_EQ(ads.listenerCount(), 2u);
    ads.Initialize("id");
    w.Frames(1);
    // Two ready notices, one per placement, make 2; a double registration would have made 4.
    EXPECT_EQ(calls, 2);
    rec.heard.clear();

    // Destroyed without saying goodbye: the service forgets it.
    Destroy(o);
    w.Frames(1);
    ads.QueueResult(ShowResult::Finished);
    ads.Show("video");
    // Show has already queued its notices here, so removal must also hold back what is not yet
    // delivered.
    ads.RemoveListener(rec);
    w.Frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(rec.heard.empty());
    EXPECT_EQ(ads.listenerCount(), 0u);
}

TEST_F(AdFixture, AListenerMayRemoveItselfWhileBeingTold) {
    struct OneShot : IAdListener {
        AdService* ads;
        int heard = 0;
        void OnAdReady(const std::string&) override {
            ++heard;
            // Removal happens inside the first of two ready notices, so this listener hears 1
            // while the recorder still hears both. Delivery has to bear the listener list changing
            // under it.
            ads->RemoveListener(*this);
        }
        void OnAdError(const std::string&) override {}
        void OnAdStarted(const std::string&) override {}
        void OnAdFinished(const std::string&, ShowResult) override {}
    } once;
    once.ads = &ads;
    ads.AddListener(once);
    ads.Initialize("id");
    w.Frames(1);
    EXPECT_EQ(once.heard, 1);
    EXPECT_EQ(rec.heard.size(), 2u);
}
