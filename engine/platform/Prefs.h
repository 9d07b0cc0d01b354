#pragma once
// Persistent preferences: a small key-value store of ints, floats and strings
// that outlives the program. It lives in the persistent data folder as
// "prefs.json" and is always replaced whole through a temporary file, so a
// crash never leaves a half-written store.
//
// Changes are written at the end of the frame in which they were made (and
// when the world goes), so a killed game loses at most the frame it died in;
// Save() writes at once. A store that cannot be read or parsed is set aside
// next to it ("prefs.json.corrupt", then ".corrupt.1", ...) with a warning on
// stderr, and the game starts with empty preferences.
//
// A key holds one value of one type; setting it with another type replaces
// it, and reading it as another type gives the default.

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "engine/core/WorldSystem.h"

namespace engine {

/// The preferences of the current world.
struct Prefs {
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the store now. False (with a warning on stderr) when it fails.
    static bool Save();
};

/// The store behind Prefs, one per world.
class PrefsStore : public WorldSystem {
public:
    explicit PrefsStore(World& world);
    ~PrefsStore() override;

    void SetInt(const std::string& key, int value);
    int GetInt(const std::string& key, int defaultValue = 0);
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    bool Save();

    /// Where the store is kept.
    std::filesystem::path path() const;
    /// Number of keys held.
    size_t size();
    /// True while changes wait to be written.
    bool dirty() const { return dirty_; }

    void EndFrame() override;

    /// The file's text for a set of values, and the values a text holds
    /// (false with a reason when the text is not a valid store).
    using Value = std::variant<int, float, std::string>;
    static std::string Encode(const std::map<std::string, Value>& values);
    static bool Decode(const std::string& text, std::map<std::string, Value>& values,
                       std::string& why);

private:
    void EnsureLoaded();
    void Load();
    void SetAside(const std::string& why);

    std::map<std::string, Value> values_;
    bool loaded_ = false;
    bool dirty_ = false;
};

}  // namespace engine
