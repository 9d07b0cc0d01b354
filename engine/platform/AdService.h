#pragma once
// AdService: the local advertising service. It stands in for a network ad
// provider with the same four operations and four notifications, so the game
// runs and tests the same way with or without one.
//
// Usage:
//   1. Initialize(gameId): the placements become ready; each listener hears
//      OnAdReady(placement) in the next frame.
//   2. Show(placement): the next frame reports OnAdStarted, a full-screen
//      stand-in video plays (video(): the renderer draws it with its
//      countdown), and when it has run its length, or Skip() was called once
//      it may be skipped, OnAdFinished(placement, Finished or Skipped) follows,
//      then OnAdReady again. A placement that cannot be shown reports
//      OnAdError then OnAdFinished(placement, Failed).
//   3. Tests choose outcomes with QueueResult: each Show takes the next queued
//      result, and reports it one frame after it started.
//
// Notifications are queued and delivered on the main thread at the start of a
// frame (WorldSystem::BeginFrame), never inside Show. While a video plays the
// service holds game time still (Time::AddHold; as a phone pauses the game
// under a real ad) and the video runs on unscaled frame time.

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldSystem.h"

namespace engine {

enum class ShowResult { Failed, Skipped, Finished };

/// Receives the service's notifications. A listener that is also a scene
/// component is dropped automatically when it is destroyed.
class IAdListener {
public:
    virtual ~IAdListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStarted(const std::string& placementId) = 0;
    virtual void OnAdFinished(const std::string& placementId, ShowResult result) = 0;
};

/// One placement the local service can show.
struct AdPlacement {
    std::string id;
    float seconds = 5;     ///< length of the stand-in video (unscaled seconds)
    float skipAfter = 2;   ///< Skip() works from this many seconds on; < 0: never
};

/// The stand-in video, for the renderer.
struct AdVideo {
    bool showing = false;
    std::string placementId;
    float elapsed = 0;   ///< unscaled seconds since it started
    float duration = 0;
    float skipAfter = -1;
    /// Seconds left until it ends by itself.
    float remaining() const { return duration > elapsed ? duration - elapsed : 0.0f; }
    bool canSkip() const { return showing && skipAfter >= 0 && elapsed >= skipAfter; }
    /// Seconds until Skip() works (0 once it does).
    float untilSkip() const { return skipAfter > elapsed ? skipAfter - elapsed : 0.0f; }
};

class AdService : public WorldSystem {
public:
    explicit AdService(World& world);
    ~AdService() override;
    /// The service of the current world.
    static AdService& Get();

    /// Starts the service for a game identifier; nothing is awaited. Calling
    /// it again keeps the service running (the identifier is remembered).
    void Initialize(const std::string& gameId, bool testMode = false);
    bool isInitialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    /// Whether `placementId` could be shown now.
    bool IsReady(const std::string& placementId) const;
    /// Asks for a full-screen video of the placement; the outcome comes as
    /// notifications.
    void Show(const std::string& placementId);

    void AddListener(IAdListener& listener);
    void RemoveListener(IAdListener& listener);
    size_t listenerCount() const { return listeners_.size(); }

    const AdVideo& video() const { return video_; }
    bool isShowing() const { return video_.showing; }
    /// Ends the video as skipped, when it may be skipped yet. The renderer
    /// calls it for a click or Escape on the video.
    bool Skip();

    /// The outcome of the next Show (tests). Results queue up in order.
    void QueueResult(ShowResult result);
    /// The placements the local service knows ("video" and "rewardedVideo"
    /// by default).
    void SetPlacements(std::vector<AdPlacement> placements);
    const std::vector<AdPlacement>& placements() const { return placements_; }
    /// Hold the game's time scale at 0 while a video plays.
    bool pauseGameWhileShowing = true;

    void BeginFrame() override;

private:
    enum class NoteKind { Ready, Error, Started, Finished };
    struct Note {
        NoteKind kind;
        std::string text;
        ShowResult result = ShowResult::Failed;
    };
    struct Listener {
        IAdListener* listener;
        Ref<Object> guard;  // set when the listener is an Object
        bool guarded;
    };

    const AdPlacement* FindPlacement(const std::string& id) const;
    void Fail(const std::string& placementId, const std::string& message);
    void Finish(ShowResult result);
    void Deliver(const Note& note);
    void Pause();
    void Resume();

    std::vector<AdPlacement> placements_;
    std::vector<Listener> listeners_;
    std::vector<Note> notes_;
    std::vector<Note> delivering_;
    std::vector<ShowResult> scripted_;
    bool initialized_ = false;
    bool testMode_ = false;
    bool readyAnnounced_ = false;
    std::string gameId_;
    AdVideo video_;
    bool videoScripted_ = false;
    ShowResult videoResult_ = ShowResult::Finished;
    bool videoFresh_ = false;  // started this frame; runs from the next
    bool paused_ = false;  // holding game time
};

}  // namespace engine
