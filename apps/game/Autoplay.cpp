#include "apps/game/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/creatures/CharLife.h"
#include "game/creatures/RagdollHelper.h"
#include "game/player/HumAimatorController.h"
#include "game/player/HumUserController.h"
#include "game/progress/GameProgress.h"
#include "game/world/InteractiveObject.h"
#include "game/world/inventory/Inventar.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec3;
using Kind = game::Inventar::GOTypes;

constexpr float kFrame = 0.02f;
constexpr int kDrawFrames = 30;     // frames between presses of "Fire2" to take a gun out in a fight
constexpr float kWalkTime = 90;      // game seconds any one walk may take
constexpr float kActTime = 12;       // ... one use of the action panel
constexpr float kLookReach = 25;     // metres: a creature this near is worth a look
constexpr float kPlaceSlack = 0.5f;  // metres the restored player may stand off the saved place
constexpr float kCloseRange = 4;     // metres: a creature this near is faced, not aimed at
constexpr float kKickCone = 12;      // degrees off the creature the player may face to kick
constexpr float kPushedOff = 0.7f;   // metres off the end of a walk that call for walking back
constexpr int kOfferWait = 120;      // frames without the wanted action before stepping nearer
constexpr float kStepNearer = 0.4f;  // metres from the walk's goal the step nearer ends
constexpr float kFaceCone = 20;      // degrees off an object the player may face to use it
constexpr float kThreat = 14;        // metres: a creature this near is fought before the story goes on
constexpr float kEyeHeight = 1.6f;   // metres above the player's feet
constexpr float kFightTime = 60;     // game seconds one fight may take
constexpr int kPullFrames = 4;       // frames "Fire1" is held for one shot
constexpr float kHeadRadius = 0.1f;  // metres of a creature's head the view must rest on
constexpr int kSteadyFrames = 5;     // frames the view rests on a head before the pull
constexpr int kShotFrames = 16;      // frames from one pull to the next (the pistol's interval)
constexpr int kStuckFrames =
    100;  // frames of stepping up to a creature that should bring the player on
constexpr float kStuckSlack = 0.3f;  // metres the player must have come in that time
constexpr float kKickDistance = 1;   // metres: a creature this near stands in kicking reach (kicked)

std::string Where(const Vec3& p) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return b;
}

/// A slot record as comparable maps: inventories by id, statuses by id.
struct SavedState {
    std::map<int, std::vector<std::pair<int, int>>> inventories;
    std::map<int, int> statuses;
    Vec3 player{0};

    static SavedState Of(const game::GameProgress::GameSavedInfo& info) {
        SavedState s;
        s.player = info._player_position;
        for (size_t i = 0; i < info._inventaresIDs.size(); ++i) {
            auto& items = s.inventories[info._inventaresIDs[i]];
            for (size_t k = 0; k < info._inventarAllObjectsTypes[i].size(); ++k)
                items.emplace_back(static_cast<int>(info._inventarAllObjectsTypes[i][k]),
                                   info._inventarAllObjectsCounts[i][k]);
        }
        for (size_t i = 0; i < info._interactivObjsIDs.size(); ++i)
            s.statuses[info._interactivObjsIDs[i]] = info._interactivObjsStatuses[i];
        return s;
    }

    /// What differs from `saved`, or "".
    std::string Differences(const SavedState& saved) const {
        std::string d;
        for (const auto& [id, items] : saved.inventories) {
            auto it = inventories.find(id);
            if (it == inventories.end()) d += " inventory " + std::to_string(id) + " is missing;";
            else if (it->second != items) d += " inventory " + std::to_string(id) + " differs;";
        }
        for (const auto& [id, status] : saved.statuses) {
            auto it = statuses.find(id);
            if (it == statuses.end())
                d += " object " + std::to_string(id) + " is missing;";
            else if (it->second != status)
                d += " object " + std::to_string(id) + " has status " + std::to_string(it->second) +
                     ", saved " + std::to_string(status) + ";";
        }
        for (const auto& [id, status] : statuses)
            if (!saved.statuses.count(id)) d += " object " + std::to_string(id) + " was not saved;";
        if (glm::length(player - saved.player) > kPlaceSlack)
            d += " the player stands at " + Where(player) + ", saved at " + Where(saved.player) + ";";
        return d;
    }
};

}  // namespace

/// The level's story as beats, with what they share.
struct Autoplay::Story {
    Story(engine::World& w, PathWalker& pw, BeatScript& s) : world(w), walker(pw), script(s) {}
    engine::World& world;
    PathWalker& walker;
    BeatScript& script;

    bool releaseClick = false;
    std::filesystem::file_time_type savedBefore{};
    SavedState saved;
    int frames = 0;  // frames in the current beat
    int fightFrames = 0;  // frames of the fight going on, 0 when none
    int pullFrames = 0;   // frames since "Fire1" was last pulled
    int steadyFrames = 0; // frames the view has been on the target
    int stepFrames = 0;   // frames of stepping up since stepFrom
    Vec3 stepFrom{0};     // where the player stood when stepping up began
    bool blocked = false;    // stepping up brought the player no nearer in this fight
    std::string walkedTo;    // the goal of the latest walk
    float walkedWithin = 0;  // ... and how near it the walk ended
    int unoffered = 0;       // frames the action panel has not offered what is wanted
    bool holstered = false;  // the reload has put the pistol away

    engine::Scene& scene() { return world.scene(); }
    engine::VirtualInput& input() { return world.System<engine::VirtualInput>(); }
    SceneObject* Find(const std::string& path) {
        SceneObject* o = scene().Find(path);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    SceneObject* Player() { return scene().FindWithTag("Player"); }

    bool Has(Kind kind) {
        SceneObject* p = Player();
        auto* inv = p ? p->GetComponent<game::Inventar>() : nullptr;
        if (!inv) return false;
        auto& items = inv->allObjects();
        const int* count = items.Find(kind);
        return count && *count > 0;
    }
    int Status(const std::string& path) {
        SceneObject* o = scene().Find(path);
        auto* io = o ? o->GetComponent<game::InteractiveObject>() : nullptr;
        return io ? io->Status() : -100;
    }

    /// A press on one frame and the release on the next, like a finger.
    void Click(const SceneObject& o) {
        const Vec3 p = o.transform().position();
        input().MouseMove(engine::Vec2(p.x, p.y));
        input().MouseButtonDown(0);
        releaseClick = true;
    }

    /// The action panel's button whose label starts with `label`, if shown.
    SceneObject* ActionButton(const std::string& label) {
        for (engine::Button* b : scene().FindObjectsOfType<engine::Button>()) {
            auto* text = b->GetComponentInChildren<engine::Text>();
            if (text && text->text.rfind(label, 0) == 0 && b->sceneObject().name() != "Label")
                return &b->sceneObject();
        }
        return nullptr;
    }

    bool OneLiesDead() {
        for (game::CharLife* life : scene().FindObjectsOfType<game::CharLife>())
            if (life->lifes <= 0) return true;
        return false;
    }

    /// The nearest living creature within `reach` metres of the player.
    game::CharLife* NearestCreature(float reach) {
        SceneObject* player = Player();
        if (!player) return nullptr;
        game::CharLife* best = nullptr;
        const Vec3 at = player->transform().position();
        for (game::CharLife* life : scene().FindObjectsOfType<game::CharLife>()) {
            const float d = glm::length(life->transform().position() - at);
            if (life->lifes > 0 && d < reach) {
                reach = d;
                best = life;
            }
        }
        return best;
    }

    /// Where a shot at `life`'s creature does most: its head, while the
    /// player can see it and it stands (or, with `lying`, lies knocked
    /// down); none otherwise.
    std::optional<Vec3> Target(game::CharLife& life, const Vec3& eye, bool lying) {
        auto* ragdoll = life.GetComponent<game::RagdollHelper>();
        auto* animator = life.GetComponent<engine::Animator>();
        if (life.lifes <= 0 || (ragdoll && ragdoll->ragdolled()) != lying || !animator)
            return std::nullopt;
        engine::Transform* head = animator->GetBoneTransform(engine::HumanBone::Head);
        if (!head) return std::nullopt;
        const Vec3 at = head->position() + Vec3(0, 0.05f, 0);
        // From inside the player's own body, which the ray does not see.
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(eye, at - eye, hit, glm::length(at - eye) + 0.5f))
            return std::nullopt;
        engine::Transform* struck = hit.transform();
        if (!struck || &struck->root() != &life.transform().root()) return std::nullopt;
        return at;
    }

    /// The head of the nearest standing creature within kThreat metres that
    /// the player can see, and its distance; failing that, of the nearest
    /// knocked-down one within kCloseRange (`lying` says which). None when
    /// there is neither.
    std::optional<Vec3> NearestThreat(const Vec3& me, float& distance, bool& lying) {
        for (lying = false;; lying = true) {
            distance = lying ? kCloseRange : kThreat;
            std::optional<Vec3> aim;
            for (game::CharLife* life : scene().FindObjectsOfType<game::CharLife>()) {
                const float d = glm::length(life->transform().position() - me);
                if (d >= distance) continue;
                if (auto at = Target(*life, me + Vec3(0, kEyeHeight, 0), lying)) {
                    distance = d;
                    aim = at;
                }
            }
            if (aim || lying) return aim;
        }
    }

    /// One frame of fighting off the nearest creature that comes for the
    /// player: from afar the view's centre turns onto its head and "Fire1"
    /// is pulled once it rests there; near at hand the player faces it and
    /// steps up, shooting into its body or, once it stands right before the
    /// chest, kicking it (the controls choose). False when no creature is near.
    bool Defend() {
        const BeatScript::Beat* beat = script.current();
        SceneObject* player = Player();
        engine::Camera* camera = scene().MainCamera();
        if (!beat || !beat->interruptible || scene().buildIndex != 1 || !player || !camera ||
            !player->GetComponent<game::HumUserController>())
            return StopFighting();
        float nearest = 0;
        bool lying = false;
        const std::optional<Vec3> aim = NearestThreat(player->transform().position(), nearest, lying);
        if (!aim) return StopFighting();
        if (++fightFrames * kFrame > kFightTime) {
            script.Fail("the creatures round the player were not fought off in " +
                        std::to_string(static_cast<int>(kFightTime)) + " s");
            return true;
        }
        // A fight can break into a reload with the pistol put away: take it
        // out again first, or the pulls below shoot nothing.
        auto* hands = player->GetComponent<game::HumAimatorController>();
        if (hands && hands->CurrentGunNum() == 0 && fightFrames % kDrawFrames == 1) input().script().Tap("Fire2");
        // The gun follows the view a few physics steps behind, and the
        // last shot's kick has to settle: the view stays on the head a
        // moment before the pull.
        const float away = glm::length(*aim - camera->transform().position());
        const float tolerance = std::atan(kHeadRadius / away) * 180.0f / static_cast<float>(M_PI);
        // Near at hand the camera, hanging behind, would swing round the
        // player chasing a head, so the player faces the creature instead:
        // the level view then rests on its body.
        // A body shot knocks a creature down: one lying near is finished
        // off through the view before it stands up among the others; it
        // lies too low to be kicked. Something in the way (a body lying
        // between) can hold the player off a creature that cannot come on
        // either: then the view aims too.
        const bool stepUp =
            nearest < kCloseRange && !lying && (nearest < kKickDistance || !Blocked(*player));
        // Facing it the player stands its ground: a press with a creature in
        // kicking reach kicks, and the blow lands on what the press found,
        // so one that comes right up is kicked rather than backed away from.
        const bool facing = stepUp ? walker.StepUpTo(*aim, kKickCone, 0.0f) : walker.Aim(*aim, tolerance);
        steadyFrames = facing ? steadyFrames + 1 : 0;
        const bool onTarget = steadyFrames >= kSteadyFrames;
        ++pullFrames;
        if (pullFrames == kPullFrames) input().script().Release("Fire1");
        if (onTarget && pullFrames >= kShotFrames) {
            input().script().Hold("Fire1");
            pullFrames = 0;
        }
        return true;
    }

    bool StopFighting() {
        if (fightFrames > 0) {
            input().script().Release("Fire1");
            walker.Stop();
        }
        fightFrames = 0;
        stepFrames = 0;
        blocked = false;
        return false;
    }

    /// Whether stepping up to the creature has stopped bringing the player
    /// on; it stays so for the rest of the fight.
    bool Blocked(SceneObject& player) {
        const Vec3 at = player.transform().position();
        if (stepFrames++ == 0) stepFrom = at;
        if (stepFrames >= kStuckFrames) {
            blocked = blocked || FlatDistance(at, stepFrom) < kStuckSlack;
            stepFrames = 0;
        }
        return blocked;
    }

    // ---- the kinds of beat

    BeatScript::Beat Walk(const std::string& line, const std::string& path, float within = 1.6f) {
        return {line, "the player to walk to " + path, kWalkTime, [this, path, within] {
                    SceneObject* goal = scene().Find(path);
                    if (!goal) return false;
                    walkedTo = path;
                    walkedWithin = within;
                    return walker.WalkTo(goal->transform().position(), within) ==
                           PathWalker::Result::Arrived;
                }};
    }

    /// Presses the action panel's button labelled `label` until `done`,
    /// facing `face` (by default what the latest walk went to).
    BeatScript::Beat Act(const std::string& line, const std::string& label,
                         std::function<bool()> done, std::string face = "") {
        return {line, "the action panel to offer \"" + label + "\" and its press to work",
                kActTime, [this, label, done, face] {
                    if (done()) return true;
                    // A fight may have pushed the player off, or something
                    // (a body) keeps it a step short: back to where the walk
                    // ended, or nearer still while nothing is offered.
                    SceneObject* there = scene().Find(walkedTo);
                    SceneObject* player = Player();
                    const bool offered = ActionButton(label) != nullptr;
                    if (offered) unoffered = 0;
                    const float within = ++unoffered > kOfferWait ? kStepNearer : walkedWithin;
                    if (there && player && !offered &&
                        FlatDistance(there->transform().position(), player->transform().position()) >
                            within + (within < walkedWithin ? 0 : kPushedOff)) {
                        walker.WalkTo(there->transform().position(), within);
                        return false;
                    }
                    // Facing what is to be used: the panel offers what lies
                    // in front (after a fight the player may look away).
                    SceneObject* goal = scene().Find(face.empty() ? walkedTo : face);
                    if (!goal || walker.LookAt(goal->transform().position(), kFaceCone)) walker.Stop();
                    if (++frames % 10 != 0) return false;  // a person takes a moment
                    if (SceneObject* b = ActionButton(label)) Click(*b);
                    return false;
                }};
    }

    BeatScript::Beat TakePistol(const std::string& line) {
        return {line, "\"Fire2\" to put the pistol into the player's hands", 10, [this] {
                    SceneObject* p = Player();
                    auto* hands = p ? p->GetComponent<game::HumAimatorController>() : nullptr;
                    if (hands && hands->CurrentGunNum() == 1) return true;
                    if (++frames % 30 == 0) input().script().Tap("Fire2");
                    return false;
                }};
    }

    /// Puts the pistol away and takes it again with "Fire2", which loads it
    /// with every cartridge the player has picked up meanwhile.
    BeatScript::Beat Reload(const std::string& line) {
        return {line, "\"Fire2\" to put the pistol away and take it again, loaded", 10, [this] {
                    SceneObject* p = Player();
                    auto* hands = p ? p->GetComponent<game::HumAimatorController>() : nullptr;
                    if (!hands) return false;
                    if (hands->CurrentGunNum() == 0) holstered = true;
                    if (holstered && hands->CurrentGunNum() == 1) {
                        holstered = false;
                        return true;
                    }
                    if (++frames % 30 == 0) input().script().Tap("Fire2");
                    return false;
                }};
    }

    /// Whether the creatures have killed the player: its controls are gone
    /// while the animation driver the assembly added stays.
    bool PlayerKilled() {
        SceneObject* p = Player();
        return p && p->GetComponent<game::HumAimatorController>() &&
               !p->GetComponent<game::HumUserController>();
    }

    BeatScript::Beat Quest(const std::string& line, int stage) {
        return {line, "the main quest to reach stage " + std::to_string(stage), 5,
                [stage] { return game::GameProgress::MainQuest() >= stage; }};
    }

    /// Walks into a save point, goes back to the menu, plays on and checks
    /// that the level came back as the slot holds it.
    void SaveReloadAndCheck(const std::string& savePoint, const std::string& where);
    void Build();
};

void Autoplay::Story::SaveReloadAndCheck(const std::string& savePoint, const std::string& where) {
    using B = BeatScript::Beat;
    script.Add(B{"walked into the save point " + where, "the player to walk into " + savePoint,
                 kWalkTime, [this, savePoint] {
                     std::error_code ec;
                     if (frames++ == 0)
                         savedBefore = std::filesystem::last_write_time(
                             game::GameProgress::SlotPath(0), ec);
                     SceneObject* point = scene().Find(savePoint);
                     if (!point) return false;
                     // Into the trigger, not just next to it.
                     walker.WalkTo(point->transform().position(), 0.3f);
                     auto written =
                         std::filesystem::last_write_time(game::GameProgress::SlotPath(0), ec);
                     return !ec && written != savedBefore;
                 }});
    script.Add(B{"the game is saved: the slot holds the level as it stands",
                 "the slot file to be readable", 2, [this] {
                     walker.Stop();
                     std::ifstream in(game::GameProgress::SlotPath(0), std::ios::binary);
                     std::stringstream bytes;
                     bytes << in.rdbuf();
                     try {
                         saved = SavedState::Of(game::GameProgress::_allGameSerialazer().Deserialize(
                             bytes.str(), "slot 0"));
                     } catch (const std::exception& e) {
                         script.Fail(std::string("the save cannot be read: ") + e.what());
                         return false;
                     }
                     return true;
                 }});
    script.Add(B{"back on the main menu", "the Menu button and the question window to lead there",
                 20, [this] {
                     if (scene().buildIndex == 0) return true;
                     ++frames;
                     if (frames == 10)
                         if (SceneObject* menu = Find("/HUD/MenuButton")) Click(*menu);
                     if (frames == 40) input().script().Tap("Submit");
                     if (frames > 200) frames = 0;
                     return false;
                 }, false});
    script.Add(B{"playing on: the level is loaded again", "the Play button to load the level", 20,
                 [this] {
                     if (scene().buildIndex == 1 && frames > 0) return true;
                     if (scene().buildIndex == 0 && ++frames == 50)
                         if (SceneObject* play = Find("/Canvas/PlayButton")) Click(*play);
                     if (frames > 150) frames = 0;
                     return false;
                 }, false});
    script.Add(B{"the level came back as it was saved", "the restored level to match the save", 2,
                 [this] {
                     if (++frames < 3) return false;  // the load's removals happen at frame end
                     SceneObject* p = Player();
                     SavedState now = SavedState::Of(game::GameProgress::Gather());
                     if (p) now.player = p->transform().position();
                     std::string d = now.Differences(saved);
                     if (!d.empty()) {
                         script.Fail("the restored level differs from the save:" + d);
                         return false;
                     }
                     return true;
                 }});
    // Saving put the gun away.
    script.Add(TakePistol("took the pistol in hand again"));
}

void Autoplay::Story::Build() {
    using B = BeatScript::Beat;
    const std::string L = "/Level/";

    script.Add(B{"main menu: pressing Play", "the main menu's Play button to load the level", 20,
                 [this] {
                     if (scene().buildIndex == 1) return true;
                     if (scene().buildIndex == 0 && ++frames == 50)
                         if (SceneObject* play = Find("/Canvas/PlayButton")) Click(*play);
                     if (frames > 50 && frames % 100 == 0) frames = 0;  // try again
                     return false;
                 }, false});
    script.Add(B{"the level: the player stands at the start",
                 "a player with its controls (HumUserController on the object tagged Player)", 5,
                 [this] {
                     SceneObject* p = Player();
                     return p && p->GetComponent<game::HumUserController>();
                 }});
    script.Add(TakePistol("took the pistol in hand"));
    script.Add(B{"turned the camera round to the creatures that come",
                 "a creature to come within 25 m and the camera to face it", 40, [this] {
                     game::CharLife* creature = NearestCreature(kLookReach);
                     // The first that came may have been fought off while
                     // the camera was still turning.
                     if (!creature) return OneLiesDead();
                     return walker.LookAt(creature->transform().position(), 5);
                 }});
    script.Add(B{"shot the first creature that came: it lies dead",
                 "a creature to come near and fall to the player's shots", 60, [this] {
                     walker.Stop();
                     return OneLiesDead();
                 }});
    SaveReloadAndCheck(L + "SavePoint", "on the square");
    script.Add(Walk("walked to the crate", L + "KeyShed/Crate"));
    script.Add(Act("took the cartridges from the crate", "Gun_Ammo",
                   [this] { return Has(Kind::Gun_Ammo); }));
    script.Add(Act("took the Silver_Key from the crate", "Silver_Key",
                   [this] { return Has(Kind::Silver_Key); }));
    script.Add(Reload("reloaded: the pistol holds the cartridges picked up"));
    script.Add(Quest("the main quest moves on: the compass points to the bomb", 2));
    script.Add(Walk("walked to the locked door", L + "Compound/Door"));
    script.Add(Act("opened the door with the key", "Door",
                   [this, L] { return Status(L + "Compound/Door") == 1; }));
    script.Add(Walk("walked to the bomb", L + "Compound/Bomb"));
    script.Add(Act("took the bomb", "Bomb_with_a_clock",
                   [this] { return Has(Kind::Bomb_with_a_clock); }));
    script.Add(Quest("the main quest moves on: the compass points to the gate", 3));
    script.Add(Walk("walked to the ammunition box in the compound", L + "Compound/AmmoBox"));
    script.Add(Act("took the cartridges from the box", "Gun_Ammo",
                   [this] { return Has(Kind::Gun_Ammo); }));
    script.Add(Reload("reloaded: the pistol holds the cartridges picked up"));
    // Up to where the bomb will stand: the gate's transform is 2 m up and
    // the panel offers only what lies within 3 m of it.
    script.Add(Walk("walked to the gate", L + "NorthWall/GateBomb", 1.0f));
    script.Add(Act("set the bomb at the gate", "Detonate",
                   [this, L] { return Status(L + "NorthWall/Gate") == 1; }, L + "NorthWall/Gate"));
    script.Add(Walk("took cover from the blast", L + "NorthWall/Cover"));
    script.Add(B{"the gate is blown up", "the bomb at the gate to go off", 15,
                 [this, L] { return Status(L + "NorthWall/Gate") == 2; }});
    script.Add(Quest("the main quest moves on: the way north is open", 4));
    SaveReloadAndCheck(L + "YardSavePoint", "in the power yard");
    script.Add(Walk("walked to the ammunition box in the yard", L + "PowerYard/AmmoBox"));
    script.Add(Act("took the cartridges from the box", "Gun_Ammo",
                   [this] { return Has(Kind::Gun_Ammo); }));
    script.Add(Reload("reloaded: the pistol holds the cartridges picked up"));
    script.Add(Walk("walked to the fuel can", L + "PowerYard/FuelCan"));
    script.Add(Act("took the fuel can", "Can_With_Fuel",
                   [this] { return Has(Kind::Can_With_Fuel); }));
    script.Add(Quest("the main quest moves on: the compass points to the generator", 5));
    script.Add(Walk("walked to the generator", L + "PowerYard/Generator", 2.2f));
    script.Add(Act("filled the generator: it runs", "Need Fuel",
                   [this, L] { return Status(L + "PowerYard/Generator") == 1; }));
    script.Add(Walk("walked to the flat battery", L + "PowerYard/FlatBattery"));
    script.Add(Act("took the flat battery", "Flat_Battery",
                   [this] { return Has(Kind::Flat_Battery); }));
    script.Add(Walk("walked back to the generator", L + "PowerYard/Generator", 2.2f));
    script.Add(Act("charged the battery at the generator", "Charge",
                   [this] { return Has(Kind::Charged_Battery); }));
    script.Add(Quest("the main quest moves on: the compass points to the radio", 6));
    script.Add(Walk("walked to the radio station", L + "PowerYard/RadioStation", 2.2f));
    script.Add(Act("put the charged battery into the radio", "Need Energy",
                   [this, L] { return Status(L + "PowerYard/RadioStation") == 1; }));
    script.Add(Act("called for help: SOS", "SOS",
                   [this, L] { return Status(L + "PowerYard/RadioStation") == 2; }));
    script.Add(Quest("the final cut scene plays: the story is complete", 7));
}

Autoplay::Autoplay(engine::World& world)
    : world_(world),
      walker_(world),
      story_(std::make_unique<Story>(world, walker_, script_)) {
    // The frame number lets a replay of the run stop at a beat (screenshots).
    script_.SetOutput(
        [&world](const std::string& s) {
            std::printf("autoplay: frame %llu: %s\n",
                        static_cast<unsigned long long>(world.time().frameCount), s.c_str());
            std::fflush(stdout);
        },
        [](const std::string& s) { std::fprintf(stderr, "autoplay failed: %s\n", s.c_str()); });
    story_->Build();
}

Autoplay::~Autoplay() = default;

bool Autoplay::BeforeFrame() {
    if (story_->releaseClick) {
        world_.System<engine::VirtualInput>().MouseButtonUp(0);
        story_->releaseClick = false;
    }
    // The story waits while creatures are fought off; its beats' clocks
    // stop meanwhile, the fight has its own.
    if (story_->PlayerKilled()) {
        script_.Fail("the creatures killed the player at " +
                     Where(world_.scene().FindWithTag("Player")->transform().position()) +
                     " during the beat after \"" +
                     (script_.reached() > 0 ? script_.line(script_.reached() - 1) : "the start") + "\"");
        return false;
    }
    if (story_->Defend()) return !script_.failed();
    const size_t before = script_.reached();
    const bool running = script_.Step(kFrame);
    if (script_.reached() != before) story_->frames = story_->unoffered = 0;
    return running;
}

void Autoplay::ReportUnfinished() {
    if (script_.failed()) return;  // already said why
    std::fprintf(stderr, "autoplay failed: the frames ran out at beat %zu of %zu\n",
                 script_.reached() + 1, script_.size());
}

}  // namespace app
