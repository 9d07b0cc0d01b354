#include "engine/platform/AdService.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

AdService::AdService(World& world) : WorldSystem(world) {
    placements_ = {{"video", 5.0f, 2.0f}, {"rewardedVideo", 5.0f, 2.0f}};
}

AdService::~AdService() = default;

AdService& AdService::Get() { return World::Current().System<AdService>(); }

void AdService::Initialize(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    // The identifier and mode are already stored, so a repeated call updates them without
    // announcing the placements again.
    if (initialized_) return;
    if (gameId.empty()) {
        notes_.push_back({NoteKind::Error, "the ad service needs a game identifier"});
        // initialized_ stays false, so a later call with an identifier can still start the
        // service.
        return;
    }
    initialized_ = true;
    for (const AdPlacement& p : placements_) notes_.push_back({NoteKind::Ready, p.id});
}

// The pointer leads into placements_ and is good only until SetPlacements replaces the list.
const AdPlacement* AdService::FindPlacement(const std::string& id) const {
    for (const AdPlacement& p : placements_)
        if (p.id == id) return &p;
    return nullptr;
}

bool AdService::IsReady(const std::string& placementId) const {
    return initialized_ && !video_.showing && FindPlacement(placementId) != nullptr;
}

// The reason goes first, then the Finished note, so a game waiting on the outcome of a refused
// Show still gets one.
void AdService::Fail(const std::string& placementId, const std::string& message) {
    notes_.push_back({NoteKind::Error, message});
    notes_.push_back({NoteKind::Finished, placementId, ShowResult::Failed});
}

void AdService::Show(const std::string& placementId) {
    const AdPlacement* placement = FindPlacement(placementId);
    if (!initialized_) return Fail(placementId, "the ad service is not initialised");
    if (!placement) return Fail(placementId, "unknown ad placement \"" + placementId + "\"");
    if (video_.showing) return Fail(placementId, "another ad is showing");
    // Taken only after the checks above, so a refused Show uses up no queued result.
    bool scripted = !scripted_.empty();
    ShowResult result = ShowResult::Finished;
    if (scripted) {
        result = scripted_.front();
        scripted_.erase(scripted_.begin());
        if (result == ShowResult::Failed) return Fail(placementId, "the ad could not be shown");
    }
    // The times are copied, so changing the placements does not affect a running video.
    video_ = AdVideo{true, placementId, 0.0f, placement->seconds, placement->skipAfter};
    videoScripted_ = scripted;
    videoResult_ = result;
    videoFresh_ = true;
    notes_.push_back({NoteKind::Started, placementId});
    Pause();
}

bool AdService::Skip() {
    // Also false when nothing is showing. With the default placements, 1.9 seconds elapsed is too
    // early and 2.0 is enough.
    if (!video_.canSkip()) return false;
    Finish(ShowResult::Skipped);
    return true;
}

void AdService::Finish(ShowResult result) {
    // Copied first, because resetting video_ clears the identifier both notes need.
    std::string id = video_.placementId;
    video_ = AdVideo{};
    videoScripted_ = false;
    notes_.push_back({NoteKind::Finished, id, result});
    notes_.push_back({NoteKind::Ready, id});
    Resume();
}

void AdService::Pause() {
    if (!pauseGameWhileShowing || paused_) return;
    paused_ = true;
    // A hold of its own: a pause screen opened meanwhile keeps the game
    // stopped after the video, and its resume cannot start the game under it.
    ++world().time().holds;
}

void AdService::Resume() {
    // Tests paused_ and not pauseGameWhileShowing, so the hold is released even if that option was
    // switched off during the video.
    if (!paused_) return;
    paused_ = false;
    if (world().time().holds > 0) --world().time().holds;
}

void AdService::QueueResult(ShowResult result) { scripted_.push_back(result); }

void AdService::SetPlacements(std::vector<AdPlacement> placements) {
    placements_ = std::move(placements);
}

void AdService::AddListener(IAdListener& listener) {
    for (const Listener& l : listeners_)
        if (l.listener == &listener) return;
    // Null for a listener that is not an Object. Such a listener has no guard to show its end, so
    // it must be removed before it is destroyed.
    Object* asObject = dynamic_cast<Object*>(&listener);
    listeners_.push_back({&listener, Ref<Object>(asObject), asObject != nullptr});
}

void AdService::RemoveListener(IAdListener& listener) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.listener == &listener; });
}

void AdService::Deliver(const Note& note) {
    // Listeners may add or remove listeners while they are told.
    std::vector<IAdListener*> targets;
    targets.reserve(listeners_.size());
    std::erase_if(listeners_, [](const Listener& l) { return l.guarded && !l.guard; });
    for (const Listener& l : listeners_) targets.push_back(l.listener);
    for (IAdListener* target : targets) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [&](const Listener& l) { return l.listener == target; });
        // Looked up again before each call, since an earlier listener may have removed or
        // destroyed this one. A listener added meanwhile misses this note but hears the next.
        if (it == listeners_.end() || (it->guarded && !it->guard)) continue;
        switch (note.kind) {
            case NoteKind::Ready: target->OnAdReady(note.text); break;
            case NoteKind::Error: target->OnAdError(note.text); break;
            case NoteKind::Started: target->OnAdStarted(note.text); break;
            case NoteKind::Finished: target->OnAdFinished(note.text, note.result); break;
        }
    }
}

void AdService::BeginFrame() {
    if (video_.showing) {
        // The frame that reports the start shows the video's first picture;
        // it runs from the frame after.
        if (videoFresh_) {
            videoFresh_ = false;
        } else {
            // Scaled time would stand still under the service's own hold, and the video would not
            // end.
            video_.elapsed += world().time().unscaledDelta;
            // A scripted video ignores its duration: one BeginFrame reports the start, and the
            // next ends it and reports the result.
            if (videoScripted_) Finish(videoResult_);
            else if (video_.elapsed >= video_.duration) Finish(ShowResult::Finished);
        }
    }
    if (notes_.empty()) return;
    // The swap leaves notes_ free for listeners: a Show called from a callback queues for the next
    // frame and does not alter the list being walked.
    delivering_.swap(notes_);
    for (const Note& n : delivering_) Deliver(n);
    delivering_.clear();
}

REGISTER_WORLD_SYSTEM(AdService, 250);

}  // namespace engine
