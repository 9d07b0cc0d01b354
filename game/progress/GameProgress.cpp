/*
 * Moves the state of the running scene into slot files and back, and keeps a few single values in
 * the preferences. SaveSlot passes the record from Gather through the serializer into an atomic
 * file writer; LoadSlot reads the file, parses it into a complete record and only then hands that
 * to Apply. Gather and Apply both find their objects through SceneParts and pair them with the
 * record by UniqID, where one index runs through parallel arrays. The quest counter is not part of
 * the record: SaveSlot and LoadSlot carry it to and from its own preference key.
 */
#include "game/progress/GameProgress.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "game/progress/savefile/SlotStorage.h"
#include "game/scene/VarnLodSystem.h"
#include "game/world/InteractiveObject.h"

namespace game {

namespace {

struct ProgressRun {
    int mainQuestProgress = 0;
};

// Looked up by tag on every call, so no pointer is kept across a scene change. The result is null
// when no object has the tag, and every caller here checks for that.
engine::SceneObject* Player() {
    return engine::World::Current().scene().FindWithTag("Player");
}

/// First index of every id, for matching thousands of objects without a
/// scan per object; the same answer as GetIndexByValueIntArray.
class FirstIndex {
public:
    explicit FirstIndex(const std::vector<int>& ids) {
        index_.reserve(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) index_.push_back({ids[i], static_cast<int>(i)});
        // Equal ids keep their file order, so the first one leads.
        std::stable_sort(index_.begin(), index_.end(),
                         [](const Entry& a, const Entry& b) { return a.id < b.id; });
    }
    // lower_bound lands on the first entry whose id is not below the wanted one. With ids {7, 3,
    // 7} the sorted entries are (3,1), (7,0), (7,2): looking up 7 gives 0, while 5 also lands on
    // (7,0), fails the id comparison and gives -1.
    int operator()(int id) const {
        auto it = std::lower_bound(index_.begin(), index_.end(), id,
                                   [](const Entry& e, int v) { return e.id < v; });
        return it == index_.end() || it->id != id ? -1 : it->at;
    }

private:
    struct Entry {
        int id;
        int at;
    };
    std::vector<Entry> index_;
};

/// Every inventory and interactive object on active scene objects, in the
/// order Scene::FindObjectsOfType gives them, found in one walk. Whether a
/// component class is either is asked once per class, not per component.
struct SceneParts {
    // Plain pointers, good only while no object is destroyed; Apply turns the second list into
    // weak handles for that reason.
    std::vector<Inventar*> inventories;
    std::vector<InteractiveObject*> objects;

    explicit SceneParts(const engine::Scene& scene) {
        scene.ForEachObject([&](engine::SceneObject& o) {
            // An object switched off itself or through a parent is left out, so it is neither
            // saved nor restored. That is why SaveSlot and LoadSlot activate everything first.
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components()) {
                const Kind kind = KindOf(*c);
                if (kind == Kind::Inventory)
                    inventories.push_back(static_cast<Inventar*>(c.get()));
                else if (kind == Kind::Object)
                    objects.push_back(dynamic_cast<InteractiveObject*>(c.get()));
            }
        });
    }

private:
    enum class Kind { Other, Inventory, Object };
    // The answer is remembered under the address of the component's class record, so the dynamic
    // casts run once per class. The list is searched linearly.
    Kind KindOf(engine::Component& c) {
        const engine::ComponentClass* cls = &c.componentClass();
        for (const auto& [known, kind] : classes_)
            if (known == cls) return kind;
        // Inventar is tested first, so a component that is both counts as an inventory only.
        Kind kind = dynamic_cast<Inventar*>(&c)            ? Kind::Inventory
                    : dynamic_cast<InteractiveObject*>(&c) ? Kind::Object
                                                           : Kind::Other;
        classes_.emplace_back(cls, kind);
        return kind;
    }
    std::vector<std::pair<const engine::ComponentClass*, Kind>> classes_;
};

}  // namespace

// ------------------------------------------------------------------ statics

int& GameProgress::_mainQuestProgress() {
    return engine::World::Current().RunState<ProgressRun>().mainQuestProgress;
}

const GameProgress::Serializer& GameProgress::_allGameSerialazer() {
    static const Serializer serializer;
    return serializer;
}

// The version is part of the name, so a build with another version string looks for other files
// and finds no slot of this one. With version "1.2", slot 0 is the file "saveSlot1.2_0".
const std::string& GameProgress::saveFileName() {
    static const std::string name = "saveSlot" + engine::Application::version() + "_";
    return name;
}

std::string GameProgress::Serializer::Serialize(const GameSavedInfo& info) const {
    return savefile::WriteSlot(info);
}

void GameProgress::Serializer::Serialize(const GameSavedInfo& info, pugi::xml_writer& out) const {
    savefile::WriteSlot(info, out);
}

GameProgress::GameSavedInfo GameProgress::Serializer::DeserializeInPlace(
    std::string& bytes, const std::string& fileName) const {
    return savefile::ReadSlotInPlace<Inventar::GOTypes>(bytes, fileName);
}

GameProgress::GameSavedInfo GameProgress::Serializer::Deserialize(
    std::string_view bytes, const std::string& fileName) const {
    return savefile::ReadSlot<Inventar::GOTypes>(bytes, fileName);
}

std::filesystem::path GameProgress::SlotPath(int slotNum) {
    return std::filesystem::path(engine::Application::persistentDataPath()) /
           (saveFileName() + std::to_string(slotNum));
}

int GameProgress::GetIndexByValueIntArray(int value, const std::vector<int>& arrayInt) {
    for (size_t i = 0; i < arrayInt.size(); ++i)
        if (arrayInt[i] == value) return static_cast<int>(i);
    return -1;
}

// ------------------------------------------------------------------ slots

GameProgress::GameSavedInfo GameProgress::Gather() {
    engine::Scene& scene = engine::World::Current().scene();
    GameSavedInfo info;
    // Without a player the record keeps its default position and angles.
    if (engine::SceneObject* player = Player()) {
        info._player_position = player->transform().position();
        info._player_eulerAngles = player->transform().eulerAngles();
    }
    SceneParts parts(scene);
    const std::vector<Inventar*>& inventories = parts.inventories;
    // The three arrays run in parallel: entry i of each describes the same inventory, and inside
    // it kind j belongs to count j. Apply indexes them on that promise.
    info._inventaresIDs.resize(inventories.size());
    info._inventarAllObjectsTypes.resize(inventories.size());
    info._inventarAllObjectsCounts.resize(inventories.size());
    for (size_t i = 0; i < inventories.size(); ++i) {
        const Inventar::ItemMap& items = inventories[i]->allObjects();
        info._inventaresIDs[i] = inventories[i]->UniqID();
        auto& kinds = info._inventarAllObjectsTypes[i];
        auto& counts = info._inventarAllObjectsCounts[i];
        kinds.reserve(items.size());
        counts.reserve(items.size());
        for (const auto& [kind, count] : items) {
            kinds.push_back(kind);
            counts.push_back(count);
        }
    }
    const std::vector<InteractiveObject*>& objects = parts.objects;
    info._interactivObjsIDs.resize(objects.size());
    info._interactivObjsStatuses.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        info._interactivObjsIDs[i] = objects[i]->UniqID();
        info._interactivObjsStatuses[i] = objects[i]->Status();
    }
    return info;
}

// The order matters. Guns are put away first so that their rounds are already in the inventories
// when Gather reads them, and inactive objects are woken before it because SceneParts skips them.
void GameProgress::SaveSlot(int slotNum) {
    if (ProgressLinks::TakeGunsAway) ProgressLinks::TakeGunsAway();
    VarnLodSystem::ForceActivateAll();
    // The whole record is gathered before the file is touched, and the file
    // is written to a temporary one that replaces the slot only when it is
    // complete: a failure anywhere leaves the old slot whole.
    GameSavedInfo info = Gather();
    std::filesystem::path path = SlotPath(slotNum);
    // A first save on a new device finds no data folder yet.
    std::error_code ec;
    // create_directories also returns false when the folder already exists, so only false together
    // with an error code is a failure.
    if (!path.parent_path().empty() && !std::filesystem::is_directory(path.parent_path(), ec) &&
        !std::filesystem::create_directories(path.parent_path(), ec) && ec)
        throw savefile::SlotError("cannot create the data folder " + path.parent_path().string() +
                                  ": " + ec.message());
    savefile::AtomicFileWriter out(path);
    _allGameSerialazer().Serialize(info, out);
    // Nothing replaces the slot before this call; an exception from Serialize leaves the function
    // without reaching it.
    out.Commit();
    // The counter goes with the slot it belongs to: after a failed save the
    // stored one still matches the old slot.
    engine::Prefs::SetInt(_mainQuestParam, MainQuest());
}

// Needs a record whose parallel arrays match in length, because they are indexed here without a
// bounds check.
void GameProgress::Apply(const GameSavedInfo& info) {
    engine::Scene& scene = engine::World::Current().scene();
    FirstIndex inventoryAt(info._inventaresIDs);
    SceneParts parts(scene);
    for (Inventar* inventar : parts.inventories) {
        int k = inventoryAt(inventar->UniqID());
        // An inventory the record does not know keeps what it holds.
        if (k < 0) continue;
        Inventar::ItemMap& items = inventar->allObjects();
        // Emptied first, so that items picked up since the save do not survive the load.
        items.Clear();
        const auto& kinds = info._inventarAllObjectsTypes[k];
        const auto& counts = info._inventarAllObjectsCounts[k];
        for (size_t j = 0; j < kinds.size(); ++j) items.Set(kinds[j], counts[j]);
    }

    // InitStatus may deactivate or destroy objects (and their neighbours):
    // hold weak handles to the objects found before the first call.
    FirstIndex objectAt(info._interactivObjsIDs);
    std::vector<engine::Ref<InteractiveObject>> objects;
    objects.reserve(parts.objects.size());
    for (InteractiveObject* o : parts.objects) objects.push_back(o);
    for (auto& o : objects) {
        // The handle is empty when an earlier InitStatus destroyed this object.
        if (!o) continue;
        int i = objectAt(o->UniqID());
        // Unlike an unknown inventory, an object missing from the record is not skipped: it is
        // told so with -1.
        o->InitStatus(i < 0 ? -1 : info._interactivObjsStatuses[i]);
    }

    // The player is looked up only after the InitStatus calls, since these may have changed the
    // scene.
    if (engine::SceneObject* player = Player()) {
        player->transform().SetPosition(info._player_position);
        player->transform().SetEulerAngles(info._player_eulerAngles);
    }
}

void GameProgress::LoadSlot(int slotNum) {
    if (!GetSavedFilesExist(slotNum)) {
        SetMainQuest(0);
        return;
    }
    // The counter is set and the objects are activated before the file is read, so both stay in
    // effect when reading throws.
    SetMainQuest(engine::Prefs::GetInt(_mainQuestParam, 0));
    VarnLodSystem::ForceActivateAll();
    std::filesystem::path path = SlotPath(slotNum);
    std::string bytes = savefile::ReadWholeFile(path);
    // Parsing overwrites bytes, so the text is of no use afterwards; from here on only the record
    // counts.
    GameSavedInfo info = _allGameSerialazer().DeserializeInPlace(bytes, path.filename().string());
    Apply(info);
}

bool GameProgress::GetSavedFilesExist(int slotNum) {
    std::error_code ec;
    // With an error code the query does not throw: a path that cannot be examined counts as no
    // save.
    return std::filesystem::exists(SlotPath(slotNum), ec);
}

void GameProgress::Clear() {
    std::filesystem::path path = SlotPath(0);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    // remove returns false without an error when the file has vanished since the check above; that
    // is the wanted result, so only a real error throws. The counter and the preferences are not
    // touched here.
    if (!std::filesystem::remove(path, ec) && ec)
        throw savefile::SlotError("cannot delete " + path.string() + ": " + ec.message());
}

// ------------------------------------------------------------------ player

void GameProgress::SavePlayer() {
    engine::SceneObject* player = Player();
    if (!player) return;
    engine::Vec3 p = player->transform().position();
    std::string key = playerParam;
    engine::Prefs::SetFloat(key + "X", p.x);
    engine::Prefs::SetFloat(key + "Y", p.y);
    engine::Prefs::SetFloat(key + "Z", p.z);
    // Only the heading is kept of the rotation, next to the three coordinates: the keys are
    // Player_X, Player_Y, Player_Z and Player_RY.
    engine::Prefs::SetFloat(key + "RY", player->transform().eulerAngles().y);
}

void GameProgress::LoadPlayer() {
    engine::SceneObject* player = Player();
    if (!player) return;
    std::string key = playerParam;
    engine::Transform& t = player->transform();
    // A missing coordinate reads as 0, so with nothing stored the player goes to the origin. The
    // heading differs: without its key the current one stays. Pitch and roll are set to 0 either
    // way.
    t.SetPosition(engine::Vec3(engine::Prefs::GetFloat(key + "X", 0.0f),
                               engine::Prefs::GetFloat(key + "Y", 0.0f),
                               engine::Prefs::GetFloat(key + "Z", 0.0f)));
    float heading =
        engine::Prefs::HasKey(key + "RY") ? engine::Prefs::GetFloat(key + "RY") : t.eulerAngles().y;
    t.SetEulerAngles(engine::Vec3(0, heading, 0));
}

bool GameProgress::GetIsObjectActive(const std::string& objectName) {
    // The object's name is the whole key, without a prefix, so it must not equal another
    // preference key such as MainQuestProgress. A name never stored reads as inactive.
    return engine::Prefs::GetInt(objectName, 0) > 0;
}

void GameProgress::SetIsObjectActive(const std::string& objectName, bool isActive) {
    engine::Prefs::SetInt(objectName, isActive ? 1 : 0);
}

}  // namespace game
