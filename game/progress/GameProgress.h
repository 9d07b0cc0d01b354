#pragma once
// GameProgress: the main-quest counter and the save slots.
//
// A slot captures the running scene: where the player stands and faces,
// what every inventory holds and the status of every interactive object,
// matched by their UniqIDs. Each slot is one XML file (savefile/SlotFormat.h)
// in the persistent data folder named saveFileName + slot number. The
// counter itself lives in the preferences under "MainQuestProgress", one key
// for all slots.
//
// Saving never destroys the previous slot: the whole record is gathered and
// encoded first and the file is then replaced atomically. Loading reads and
// checks the whole file before it changes any inventory, object or the
// player. Both report failures to the caller as savefile::SlotError.
//
// The counter belongs to the run (it survives scene loads, and each World
// starts a new one at 0).

#include <filesystem>
#include <string>
#include <vector>

#include "game/progress/savefile/SlotFormat.h"
#include "game/world/inventory/Inventar.h"

namespace game {

/// Calls the progress store makes into areas built on top of it. They fill
/// these in when they link in (a static initialiser next to their class);
/// while one is unset, the step that needs it is skipped.
struct ProgressLinks {
    /// Puts every gun away before a save: TakeGun(0) of every
    /// HumAimatorController in the scene, so the rounds in the guns go back
    /// into the inventories. Set by the player area.
    static inline void (*TakeGunsAway)() = nullptr;
};

class GameProgress {
public:
    /// The record one slot file holds.
    using GameSavedInfo = savefile::SavedInfo<Inventar::GOTypes>;

    /// Reads and writes slot files: the record's XML form.
    class Serializer {
    public:
        std::string Serialize(const GameSavedInfo& info) const;
        void Serialize(const GameSavedInfo& info, pugi::xml_writer& out) const;
        /// Parses and checks a whole file. Throws savefile::SlotError.
        GameSavedInfo Deserialize(std::string_view bytes, const std::string& fileName) const;
        /// The same, parsing `bytes` in place (they are overwritten).
        GameSavedInfo DeserializeInPlace(std::string& bytes, const std::string& fileName) const;
    };

    static constexpr const char* _mainQuestParam = "MainQuestProgress";
    /// The counter of the current run.
    static int& _mainQuestProgress();
    static constexpr const char* playerParam = "Player_";
    static const Serializer& _allGameSerialazer();
    /// "saveSlot" + the build's version string + "_".
    static const std::string& saveFileName();

    GameProgress() = default;

    static int MainQuest() { return _mainQuestProgress(); }
    static void SetMainQuest(int value) { _mainQuestProgress() = value; }

    /// Writes the running scene to slot `slotNum`, then the counter to the
    /// preferences. Throws savefile::SlotError when the file cannot be
    /// written; the previous slot and the stored counter are then untouched.
    static void SaveSlot(int slotNum);
    /// Restores slot `slotNum` into the running scene; without a file only
    /// the counter is reset to 0. Throws savefile::SlotError for a file that
    /// cannot be read or trusted, before any inventory, object or the player
    /// has changed.
    static void LoadSlot(int slotNum);
    static bool GetSavedFilesExist(int slotNum);
    /// Deletes the file of slot 0, if there is one.
    static void Clear();
    static void SavePlayer();
    static void LoadPlayer();
    static bool GetIsObjectActive(const std::string& objectName);
    static void SetIsObjectActive(const std::string& objectName, bool isActive);
    /// Index of the first element equal to `value`, or -1.
    static int GetIndexByValueIntArray(int value, const std::vector<int>& arrayInt);

    /// The file of slot `slotNum` in the persistent data folder.
    static std::filesystem::path SlotPath(int slotNum);
    /// The record SaveSlot would write for the running scene (guns are not
    /// put away and nothing is force-activated here).
    static GameSavedInfo Gather();
    /// Applies a checked record to the running scene (steps 5 to 7 of a load).
    static void Apply(const GameSavedInfo& info);
};

}  // namespace game
