/*
 * Plays one fixed route through the game as a state machine, advanced by one call a frame.
 * BeforeFrame lifts a mouse button pressed on the frame before, moves the step's clock and frame
 * count on, fails a step that has lasted too long, and then lets the current step look at the
 * world and give input. Steps such as taking the key end when the world shows the result, so input
 * that had no effect is given again at set intervals. Crate plays the middle steps, from the walk
 * to the crate up to the reward, and shares the clock, the counters and the walker with the rest.
 */
#include "apps/game/Demo.h"

#include <cstdio>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/AdService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/creatures/CharLife.h"
#include "game/player/HumWeaponContr.h"
#include "game/player/WeaponGun.h"
#include "game/progress/GameProgress.h"
#include "game/ui/PanelPlayerInventar.h"
#include "game/ui/AmmoCount.h"
#include "game/world/TargetActivePanel.h"

namespace app {

namespace {
constexpr float kStepTimeout = 20.0f;  // game seconds any one step may take
const engine::Vec3 kSavePoint{0, 1, 0};
constexpr float kSteerFullAt = 30.0f;  // degrees off the way at which the mouse turns at full speed
// Compared for equality with the text on the action button and on the inventory entry, so a change
// to the shown label must be made here too.
constexpr const char* kKeyLabel = "Silver_Key (1)";
constexpr int kReward = 30;  // cartridges a finished video brings
constexpr int kDemoShots = 3;       // shots fired before the rest of the pistol is unloaded by hand
// Counted from the last shot seen, or from the first pull when there was none yet.
constexpr float kShotsTrial = 3.0f;  // game seconds of pulling before a gun that never fires is unloaded
}  // namespace

// Both counters start again at zero. BeforeFrame adds to them before it runs a step, so a step's
// first frame sees stepFrames_ as 1, and tests such as stepFrames_ % 30 == 1 act on that very
// frame.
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

// A slot file that does not exist gives an error and counts as not saved. The test is for a
// different time, not a later one, so savedBefore_ has to be taken on arrival in the level, before
// the walk to the save point.
bool Demo::SavedSince() const {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(game::GameProgress::SlotPath(0), ec);
    return !ec && written != savedBefore_;
}

// False means the object is absent or hidden, and nothing was pressed; callers stay in their step
// and try again on a later frame.
bool Demo::Click(const char* path) {
    engine::SceneObject* o = world_.scene().Find(path);
    if (!o || !o->activeInHierarchy()) return false;
    Click(*o);
    return true;
}

void Demo::Click(const engine::SceneObject& o) {
    // A press on one frame and the release on the next, like a finger would.
    auto& input = world_.System<engine::VirtualInput>();
    // The object's world x and y are used directly as the pointer position, so this suits only
    // objects laid out in screen coordinates, such as the HUD and menu buttons.
    engine::Vec3 p = o.transform().position();
    input.MouseMove(engine::Vec2(p.x, p.y));
    input.MouseButtonDown(0);
    // BeforeFrame sends the release before it looks at the step, so the button comes up even if
    // the step has changed in between.
    pendingRelease_ = true;
}

void Demo::WalkToward(engine::SceneObject& player, const engine::Vec3& goal) {
    // As a person would: the stick forward, and the mouse turning the camera
    // toward the goal; the character turns to face where the camera looks.
    auto& input = world_.System<engine::VirtualInput>();
    float steer = 0;
    if (engine::Camera* cam = world_.scene().MainCamera()) {
        engine::Vec3 view = cam->transform().forward();
        engine::Vec3 way = goal - player.transform().position();
        // Height is dropped from both vectors, so the camera's tilt and a goal above or below the
        // player do not affect the steering.
        view.y = way.y = 0;
        // A goal 15 degrees off gives 15 / 30 = 0.5, half the turning speed; one 90 degrees off
        // gives 3, which the clamp below cuts to 1. The pull shrinks as the view comes round.
        steer = engine::math::SignedAngle(view, way, engine::math::kUp) / kSteerFullAt;
    }
    input.script().SetAxis("Vertical", 1);
    input.script().SetAxis("Mouse X", engine::math::Clamp(steer, -1.0f, 1.0f));
}

// The axes keep the values they were given, so each way out of the save point walk has to call
// this or the player goes on walking into the next step.
void Demo::StopWalking() {
    auto& input = world_.System<engine::VirtualInput>();
    input.script().SetAxis("Vertical", 0);
    input.script().SetAxis("Mouse X", 0);
}

// The first button with a matching text wins; empty slots and buttons without a text are passed
// over.
engine::SceneObject* Demo::OfferedAction(const std::string& label) const {
    game::TargetActivePanel* panel = game::TargetActivePanel::inst().get();
    if (!panel) return nullptr;
    for (auto& button : panel->_buttons) {
        auto* text = button ? button->sceneObject().GetComponentInChildren<engine::Text>() : nullptr;
        if (text && text->text == label) return &button->sceneObject();
    }
    return nullptr;
}

engine::SceneObject* Demo::InventoryEntry(const std::string& label) const {
    engine::SceneObject* o = world_.scene().Find("/HUD/Inventory");
    auto* panel = o ? o->GetComponent<game::PanelPlayerInventar>() : nullptr;
    // With the panel hidden there is no answer, even if its entries still exist, so finding an
    // entry also proves that the inventory is open.
    if (!panel || !panel->_panel || !panel->_panel->activeSelf()) return nullptr;
    for (auto& entry : panel->_buttons) {
        auto* text = entry ? entry->sceneObject().GetComponentInChildren<engine::Text>() : nullptr;
        if (text && text->text == label) return &entry->sceneObject();
    }
    return nullptr;
}

game::WeaponGun* Demo::GunInHands() const {
    engine::SceneObject* player = world_.scene().FindWithTag("Player");
    auto* holder = player ? player->GetComponent<game::HumWeaponContr>() : nullptr;
    return holder ? holder->Gun() : nullptr;
}

// Runs each frame on the level until a creature has been found, then no more. It takes the first
// one the scene returns, which need not be the nearest, and the distance includes height.
// CheckMenu later needs creatureSeen_ to be true.
void Demo::NoteCreature() {
    engine::SceneObject* player = world_.scene().FindWithTag("Player");
    if (!player) return;
    for (game::CharLife* life : world_.scene().FindObjectsOfType<game::CharLife>()) {
        const float d = glm::length(life->transform().position() - player->transform().position());
        char line[96];
        std::snprintf(line, sizeof line, "a creature comes for the player, %.0f m away", d);
        std::printf("demo: %s\n", line);
        creatureSeen_ = true;
        return;
    }
}

bool Demo::PlayerHas(game::Inventar::GOTypes kind) const {
    engine::SceneObject* player = world_.scene().FindWithTag("Player");
    auto* inventar = player ? player->GetComponent<game::Inventar>() : nullptr;
    return inventar && inventar->allObjects().Contains(kind);
}

// Returns false only after it has called Fail; BeforeFrame hands the result straight to its
// caller. Steps it does not know leave everything as it is.
bool Demo::Crate() {
    using K = game::Inventar::GOTypes;
    auto& input = world_.System<engine::VirtualInput>();
    engine::Scene& scene = world_.scene();
    switch (step_) {
        case Step::WalkToCrate: {
            engine::SceneObject* crate = scene.Find("/Level/KeyShed/Crate");
            if (!crate) {
                Fail("the level has no crate");
                return false;
            }
            // The offer is looked for before walking, so the walk ends as soon as the key can be
            // clicked, even further out than 1.5 m. Arriving without an offer does not end the
            // step: the player stands and waits until the label appears or the time runs out.
            if (OfferedAction(kKeyLabel)) {
                walker_.Stop();
                Go(Step::TakeKey, std::string("at the crate: \"") + kKeyLabel + "\" floats over it");
            } else if (walker_.WalkTo(crate->transform().position(), 1.5f) == PathWalker::Result::Arrived) {
                walker_.Stop();
            }
            break;
        }
        case Step::TakeKey:
            // The result is checked before the next click, so a key already taken is not clicked
            // for again. Clicks go out on frames 10, 30, 50 and so on, which leaves room for the
            // release and for the game to respond.
            if (PlayerHas(K::Silver_Key)) {
                Go(Step::OpenInventory, "clicked it: the key is the player's");
            } else if (stepFrames_ % 20 == 10) {
                if (engine::SceneObject* b = OfferedAction(kKeyLabel)) Click(*b);
            }
            break;
        case Step::OpenInventory:
            if (engine::SceneObject* entry = InventoryEntry(kKeyLabel)) {
                auto* image = entry->GetComponent<engine::Image>();
                // A missing or different icon only changes the printed line; it does not fail the
                // run.
                bool icon = image && image->sprite && image->sprite == game::Inventar::GetIcon(K::Silver_Key);
                // Frames 1, 31, 61 and so on tap the button. The same button opens and closes the
                // inventory, so tapping on every frame could shut it again before it was seen
                // open.
                Go(Step::CloseInventory, std::string("\"Fire3\" (Tab): the inventory shows \"") + kKeyLabel +
                                             (icon ? "\" with the key's icon" : "\" without its icon"));
            } else if (stepFrames_ % 30 == 1) {
                input.script().Tap("Fire3");
            }
            break;
        case Step::CloseInventory: {
            engine::SceneObject* panel = scene.Find("/HUD/InventoryPanel");
            if (panel && !panel->activeSelf()) {
                Go(Step::TakePistol, "\"Fire3\" again: the inventory is closed");
            } else if (Waited(1.0f) && stepFrames_ % 30 == 1) {
                input.script().Tap("Fire3");
            }
            break;
        }
        case Step::TakePistol:
            // AmmoText puts quotes round the counter's text, so a bare pair of quotes means the
            // counter is there but has not been filled in yet.
            if (GunInHands() && AmmoText() != "\"\"") {
                Go(Step::EmptyPistol, "\"Fire2\": the pistol in hand, the counter reads " + AmmoText());
            } else if (stepFrames_ % 30 == 1) {
                input.script().Tap("Fire2");
            }
            break;
        case Step::EmptyPistol: {
            game::WeaponGun* gun = GunInHands();
            // lastCount_ is first set for this step further down, on its first frame, so comparing
            // starts with the second. A drop from 12 to 11 adds one to the shots and restarts the
            // wait for the next.
            if (gun && stepFrames_ > 1 && gun->PatronesCount() < lastCount_) {
                shotsTaken_ += lastCount_ - gun->PatronesCount();
                lastCount_ = gun->PatronesCount();
                lastShotAt_ = since_;
            }
            engine::SceneObject* reward = scene.Find("/HUD/AmmoPanel/RewardButton");
            if (gun && gun->PatronesCount() < 1 && reward && reward->activeInHierarchy()) {
                // The trigger may still be held from the last pull, and it must not stay down into
                // the next step.
                input.script().Release("Fire1");
                Go(Step::WatchReward, "shot the pistol empty: the counter reads " + AmmoText() +
                                          " and the reward button shows");
            } else if (gun && gun->PatronesCount() > 0 &&
                       (shotsFrom_ - gun->PatronesCount() >= kDemoShots || since_ - lastShotAt_ >= kShotsTrial)) {
                // A few shots show the gun; shooting all of them would leave the
                // creatures time to kill the player. A build whose guns do not
                // shoot (or a pull a creature in reach takes as a kick) gets
                // there too.
                std::printf("demo: %d shots fired: unloading the rest by hand\n", shotsTaken_);
                // Here the demo changes the game directly instead of through the input. With the
                // count at zero this branch is not taken again, and the step waits for the reward
                // button to show.
                gun->SetPatronesCount(0);
            } else if (stepFrames_ % 21 == 1) {
                if (gun && stepFrames_ == 1) {
                    shotsFrom_ = lastCount_ = gun->PatronesCount();
                    shotsTaken_ = 0;
                    lastShotAt_ = since_;
                }
                input.script().Hold("Fire1");  // one shot a pull: the pistol is not automatic
            } else if (stepFrames_ % 21 == 6) {
                input.script().Release("Fire1");
            }
            break;
        }
        case Step::WatchReward: {
            game::WeaponGun* gun = GunInHands();
            engine::SceneObject* panel = scene.Find("/HUD/AmmoPanel");
            auto* counter = panel ? panel->GetComponent<game::AmmoCount>() : nullptr;
            // The step's clock runs on game time. Without the pause, a fast run could use up its
            // 20 game seconds, about 1000 frames, before one real second had passed.
            if (counter && !counter->bound()) {
                // The button answers one wall-clock second after the level
                // started; a headless run gets there far sooner, so it waits
                // at a person's pace.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                break;
            }
            // The pistol was empty when this step began, so a count of 30 or more shows that the
            // reward has arrived.
            if (gun && gun->PatronesCount() >= kReward) {
                // While the video shows, no click is sent; otherwise the button is tried on frames
                // 30, 90, 150 and so on until the cartridges come.
                Go(Step::BackToMenu, "the rewarded video played: the counter reads " + AmmoText());
            } else if (!engine::AdService::Get().isShowing() && stepFrames_ % 60 == 30) {
                Click("/HUD/AmmoPanel/RewardButton");
            }
            break;
        }
        default:
            break;
    }
    return true;
}

std::string Demo::AmmoText() const {
    engine::SceneObject* o = world_.scene().Find("/HUD/AmmoPanel/Count");
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? "\"" + text->text + "\"" : std::string("nothing");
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
    // The limit is the same for each step and is tested before the step runs, so a result that
    // shows up only after the 20 seconds no longer counts.
    if (since_ > kStepTimeout) {
        Fail("a step took longer than " + std::to_string(static_cast<int>(kStepTimeout)) + " s");
        return false;
    }
    engine::Scene& scene = world_.scene();
    if (scene.buildIndex == 1 && !creatureSeen_) NoteCreature();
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
                // If the slot has no file yet, the stored time falls back to the default value,
                // and the first save then differs from it.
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
            // The step is tested again because the save branch above may just have moved on. A
            // save point that vanishes when used would otherwise be reported a second time, as
            // used in an earlier game.
            if (step_ == Step::WalkToSave && (!point || !point->activeInHierarchy())) {
                // A save point serves once; a game saved there before comes back without it.
                StopWalking();
                Go(Step::WaitForCompass, "the save point was used in an earlier game: walking on");
            }
            break;
        }
        case Step::WaitForCompass: {
            engine::SceneObject* panel = scene.Find("/HUD/CompassPanel");
            // An open panel is not enough: the step also waits for the distance text, since that
            // text goes into the printed line.
            if (panel && panel->activeSelf()) {
                engine::SceneObject* label = scene.Find("/HUD/CompassPanel/Distance");
                auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
                if (text && !text->text.empty()) {
                    Go(Step::WalkToCrate, "the compass points the way: " + text->text + " m to go");
                }
            }
            break;
        }
        case Step::WalkToCrate:
        case Step::TakeKey:
        case Step::OpenInventory:
        case Step::CloseInventory:
        case Step::TakePistol:
        case Step::EmptyPistol:
        case Step::WatchReward:
            return Crate();
        case Step::BackToMenu:
            // The half second lets the last line's state stand for a moment; after that the click
            // is tried on each frame until the button is there.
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
            // This step decides once and for all: back in the menu scene and past its third frame,
            // it ends the run as done or failed without waiting for the button to appear.
            if (scene.buildIndex == 0 && stepFrames_ > 3) {
                engine::SceneObject* clear = scene.Find("/Canvas/ClearSavesButton");
                if (!creatureSeen_) {
                    Fail("no creature came for the player on the level");
                    return false;
                }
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
