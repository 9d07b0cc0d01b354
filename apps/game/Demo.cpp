#include "apps/game/Demo.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Text.h"
#include "game/progress/GameProgress.h"

namespace app {

namespace {
constexpr float kStepTimeout = 20.0f;  // game seconds any one step may take
const engine::Vec3 kSavePoint{0, 1, 0};
constexpr float kSteerFullAt = 30.0f;  // degrees off the way at which the mouse turns at full speed
}  // namespace

void Demo::Go(Step next, const std::string& line) {
    std::printf("demo: %s\n", line.c_str());
    std::fflush(stdout);
    step_ = next;
    since_ = 0;
    stepFrames_ = 0;
}

void Demo::Fail(const std::string& why) {
    std::fprintf(stderr, "demo failed: %s\n", why.c_str());
    step_ = Step::Failed;
}

bool Demo::Waited(float seconds) const {
    return since_ >= seconds;
}

bool Demo::SavedSince() const {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(game::GameProgress::SlotPath(0), ec);
    return !ec && written != savedBefore_;
}

bool Demo::Click(const char* path) {
    engine::SceneObject* o = world_.scene().Find(path);
    if (!o || !o->activeInHierarchy()) return false;
    // A press on one frame and the release on the next, like a finger would.
    auto& input = world_.System<engine::VirtualInput>();
    engine::Vec3 p = o->transform().position();
    input.MouseMove(engine::Vec2(p.x, p.y));
    input.MouseButtonDown(0);
    pendingRelease_ = true;
    return true;
}

void Demo::WalkToward(engine::SceneObject& player, const engine::Vec3& goal) {
    // As a person would: the stick forward, and the mouse turning the camera
    // toward the goal; the character turns to face where the camera looks.
    auto& input = world_.System<engine::VirtualInput>();
    float steer = 0;
    if (engine::Camera* cam = world_.scene().MainCamera()) {
        engine::Vec3 view = cam->transform().forward();
        engine::Vec3 way = goal - player.transform().position();
        view.y = way.y = 0;
        steer = engine::math::SignedAngle(view, way, engine::math::kUp) / kSteerFullAt;
    }
    input.script().SetAxis("Vertical", 1);
    input.script().SetAxis("Mouse X", engine::math::Clamp(steer, -1.0f, 1.0f));
}

void Demo::StopWalking() {
    auto& input = world_.System<engine::VirtualInput>();
    input.script().SetAxis("Vertical", 0);
    input.script().SetAxis("Mouse X", 0);
}

bool Demo::BeforeFrame() {
    auto& input = world_.System<engine::VirtualInput>();
    if (pendingRelease_) {
        input.MouseButtonUp(0);
        pendingRelease_ = false;
    }
    if (step_ == Step::Done || step_ == Step::Failed) return false;
    since_ += world_.time().frameDelta;
    ++stepFrames_;
    if (since_ > kStepTimeout) {
        Fail("a step took longer than " + std::to_string(static_cast<int>(kStepTimeout)) + " s");
        return false;
    }
    engine::Scene& scene = world_.scene();
    switch (step_) {
        case Step::OnMenu:
            if (scene.buildIndex != 0) return true;
            if (Waited(1.0f) && Click("/Canvas/PlayButton"))
                Go(Step::Loading, "main menu: pressing Play");
            break;
        case Step::Loading:
            if (scene.buildIndex == 1) {
                engine::SceneObject* player = scene.FindWithTag("Player");
                if (!player) {
                    Fail("the level has no player");
                    return false;
                }
                // A save left by an earlier run must not count as this one.
                std::error_code ec;
                savedBefore_ =
                    std::filesystem::last_write_time(game::GameProgress::SlotPath(0), ec);
                if (ec) savedBefore_ = {};
                Go(Step::WalkToSave, "level loaded: walking to the save point");
            }
            break;
        case Step::WalkToSave: {
            engine::SceneObject* player = scene.FindWithTag("Player");
            if (!player) return true;
            WalkToward(*player, kSavePoint);
            if (SavedSince()) {
                StopWalking();
                engine::SceneObject* line = scene.Find("/HUD/Messages");
                auto* text = line ? line->GetComponent<engine::Text>() : nullptr;
                Go(Step::WaitForCompass, "saved to slot 0, the message line says \"" +
                                             (text ? text->text : std::string()) + "\"");
            }
            engine::SceneObject* point = scene.Find("/Level/SavePoint");
            if (step_ == Step::WalkToSave && (!point || !point->activeInHierarchy())) {
                // A save point serves once; a game saved there before comes back without it.
                StopWalking();
                Go(Step::WaitForCompass, "the save point was used in an earlier game: walking on");
            }
            break;
        }
        case Step::WaitForCompass: {
            engine::SceneObject* panel = scene.Find("/HUD/CompassPanel");
            if (panel && panel->activeSelf()) {
                engine::SceneObject* label = scene.Find("/HUD/CompassPanel/Distance");
                auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
                if (text && !text->text.empty()) {
                    Go(Step::BackToMenu, "the compass points the way: " + text->text + " m to go");
                }
            }
            break;
        }
        case Step::BackToMenu:
            if (Waited(0.5f) && Click("/HUD/MenuButton"))
                Go(Step::Answer, "pressing Menu: the game asks first");
            break;
        case Step::Answer:
            if (Waited(0.5f)) {
                input.script().Tap("Submit");
                Go(Step::CheckMenu, "answering yes");
            }
            break;
        case Step::CheckMenu:
            if (scene.buildIndex == 0 && stepFrames_ > 3) {
                engine::SceneObject* clear = scene.Find("/Canvas/ClearSavesButton");
                if (clear && clear->activeSelf()) {
                    Go(Step::Done,
                       "back on the main menu, which now offers to clear the saved game");
                    return false;
                }
                Fail("the main menu does not offer to clear the saved game");
                return false;
            }
            break;
        case Step::Done:
        case Step::Failed:
            return false;
    }
    return true;
}

}  // namespace app
