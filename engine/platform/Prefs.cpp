/*
 * Keeps typed preferences in memory and mirrors them to a JSON file in the data folder. The static
 * Prefs calls forward to the current world's PrefsStore, whose key operations first call
 * EnsureLoaded, so the file is read once, before the first lookup or change. Changes mark the
 * store dirty, and EndFrame and the destructor save while it is dirty, so many changes in one
 * frame cost one write. Encode and Decode convert between the map and the file's three per-type
 * objects. Decode is strict: one bad entry rejects the whole text, which Load then sets aside.
 */
#include "engine/platform/Prefs.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

// Decode accepts this value alone, so changing it makes existing files count as unreadable unless
// Decode also learns to take the old one.
constexpr int kFormat = 1;
constexpr const char* kFileName = "prefs.json";

PrefsStore& Store() { return World::Current().System<PrefsStore>(); }

void Warn(const std::string& text) { std::fprintf(stderr, "warning: %s\n", text.c_str()); }

// The three names must match those in DecodeFloat. Widening a finite float to double is exact, so
// it comes back unchanged.
nlohmann::json EncodeFloat(float v) {
    // JSON has no NaN or infinities; they are kept as names.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(v);
}

// The parser keeps non-negative whole numbers as unsigned and negative ones as signed, so each
// kind has its own bound: 2147483648 fails the first test and -2147483649 the second. A number
// written with a fraction, even 1.0, is refused.
bool DecodeInt(const nlohmann::json& j, int& out) {
    // Range-checked before the conversion: a value past 32 bits would wrap.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
    } else if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
    } else {
        return false;
    }
    out = j.get<int>();
    return true;
}

bool DecodeFloat(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        // Beyond a float's range it would turn into an infinity that was
        // never stored.
        double d = j.get<double>();
        // 1e39 is refused here, since FLT_MAX is about 3.4e38. The negated form also turns away a
        // NaN, for which the comparison is false.
        if (!(std::fabs(d) <= FLT_MAX)) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN") out = NAN;
        else if (s == "Infinity") out = INFINITY;
        else if (s == "-Infinity") out = -INFINITY;
        else return false;
        return true;
    }
    return false;
}

}  // namespace

// ------------------------------------------------------------------ facade

void Prefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
int Prefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void Prefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool Prefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
bool Prefs::Save() { return Store().Save(); }

// ------------------------------------------------------------------ store

PrefsStore::PrefsStore(World& world) : WorldSystem(world) {}

PrefsStore::~PrefsStore() {
    // Catches changes made after the last EndFrame.
    if (dirty_) Save();
}

std::filesystem::path PrefsStore::path() const {
    return std::filesystem::path(Application::DataFolderFor(world().options())) / kFileName;
}

void PrefsStore::EnsureLoaded() {
    // Loaded on first use, so a world that never touches preferences never
    // reads (or sets aside) a store.
    if (!loaded_) {
        // Set before loading, so a store that failed to load is not tried again and simply stays
        // empty.
        loaded_ = true;
        Load();
    }
}

void PrefsStore::Load() {
    std::error_code ec;
    std::filesystem::path file = path();
    // No file yet is the normal first run and gives no warning.
    if (!std::filesystem::exists(file, ec)) return;
    std::string text, why;
    if (!ReadWholeFile(file, text, &why) || !Decode(text, values_, why)) {
        values_.clear();
        // Moves the unreadable file away, because the next Save would otherwise replace it and its
        // content would be lost.
        SetAside(why);
    }
}

void PrefsStore::SetAside(const std::string& why) {
    std::filesystem::path file = path();
    std::filesystem::path aside;
    std::error_code ec;
    // Looks for the first free name so that earlier set-aside files are kept: with ".corrupt" and
    // ".corrupt.1" present, this one becomes ".corrupt.2".
    for (int n = 0; n < 1000; ++n) {
        aside = file;
        aside += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Warn("preferences " + file.string() + " cannot be read (" + why +
             ") nor set aside (" + ec.message() + "); starting with empty preferences");
    } else {
        Warn("preferences " + file.string() + " cannot be read (" + why + "); set aside as " +
             aside.string() + ", starting with empty preferences");
    }
}

void PrefsStore::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    // Replaces a value of any type. The store becomes dirty even when the value is the same as
    // before.
    values_[key] = value;
    dirty_ = true;
}

// A key of another type counts as missing, because get_if then returns null. Nothing is converted:
// after SetInt("a", 3), GetFloat("a", 1.5f) gives 1.5.
int PrefsStore::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    values_[key] = value;
    dirty_ = true;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    values_[key] = value;
    dirty_ = true;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool PrefsStore::HasKey(const std::string& key) {
    EnsureLoaded();
    return values_.count(key) != 0;
}

void PrefsStore::DeleteKey(const std::string& key) {
    EnsureLoaded();
    // Deleting a key that is not there leaves the store as it was, so it causes no write.
    if (values_.erase(key)) dirty_ = true;
}

// The file is not removed; the next save writes one with three empty objects.
void PrefsStore::DeleteAll() {
    EnsureLoaded();
    values_.clear();
    dirty_ = true;
}

size_t PrefsStore::size() {
    EnsureLoaded();
    return values_.size();
}

bool PrefsStore::Save() {
    // Without this, a Save made before any other call would write an empty map over the existing
    // file.
    EnsureLoaded();
    std::string error;
    if (!WriteFileAtomically(path(), Encode(values_), &error)) {
        Warn("preferences not saved: " + error);
        // Kept dirty so the next change retries.
        return false;
    }
    dirty_ = false;
    return true;
}

void PrefsStore::EndFrame() {
    // A failed save leaves dirty_ set, so it is tried again, with a new warning, at the end of
    // each following frame until one succeeds.
    if (dirty_) Save();
}

// The object a key sits in records its type, so a float comes back as a float even if the file
// holds it as a plain 3. Both the map and the JSON objects are sorted by key, so equal values give
// equal text.
std::string PrefsStore::Encode(const std::map<std::string, Value>& values) {
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json floats = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
        else if (const float* f = std::get_if<float>(&value)) floats[key] = EncodeFloat(*f);
        else strings[key] = std::get<std::string>(value);
    }
    nlohmann::json j = {{"format", kFormat}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    // Text that is not valid UTF-8 is written with replacement characters
    // rather than failing the whole store.
    return j.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool PrefsStore::Decode(const std::string& text, std::map<std::string, Value>& values,
                        std::string& why) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // contains is asked first because operator[] on a non-const object would insert a missing key.
    if (!j.contains("format") || j["format"] != kFormat) {
        why = "unknown format";
        return false;
    }
    // Filled apart from the caller's map, which is replaced only when the whole text has passed.
    std::map<std::string, Value> out;
    // A missing section is no error. Sections come in key order, floats, ints, strings, so a name
    // found in two of them keeps the value from the later one.
    for (auto& [key, value] : j.items()) {
        if (key == "format") continue;
        if (key != "ints" && key != "floats" && key != "strings") {
            why = "unknown entry \"" + Shorten(key) + "\"";
            return false;
        }
        if (!value.is_object()) {
            why = "\"" + Shorten(key) + "\" is not an object";
            return false;
        }
        for (auto& [name, v] : value.items()) {
            if (key == "ints") {
                int i = 0;
                if (!DecodeInt(v, i)) {
                    why = "int \"" + Shorten(name) + "\" is not a 32-bit whole number";
                    return false;
                }
                out[name] = i;
            } else if (key == "floats") {
                float f = 0;
                if (!DecodeFloat(v, f)) {
                    why = "float \"" + Shorten(name) + "\" is not a number a float can hold";
                    return false;
                }
                out[name] = f;
            } else {
                if (!v.is_string()) {
                    why = "string \"" + Shorten(name) + "\" is not a string";
                    return false;
                }
                out[name] = v.get<std::string>();
            }
        }
    }
    values = std::move(out);
    return true;
}

REGISTER_WORLD_SYSTEM(PrefsStore, 900);

}  // namespace engine
