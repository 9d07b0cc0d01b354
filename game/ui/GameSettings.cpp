/*
 * Loads the settings on first use, pushes them into audio, input and screen, and saves after
 * changes. The getter, the setters and BeginFrame all pass through EnsureLoaded first, so a change
 * is made on top of the stored values and not on the defaults. A setter stores its value, applies
 * it and calls Changed, which raises the revision and writes the file. BeginFrame works the other
 * way round, taking a full-screen switch made elsewhere back into the values. Encode and Decode
 * must agree on the key names.
 */
#include "game/ui/GameSettings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Screen.h"
#include "game/ui/LocalizeToRus.h"

namespace game {

namespace {

constexpr const char* kFileName = "settings.json";

// Used in both directions: Encode writes these names and the reader looks them up, case included.
// Renaming one makes files that hold the old name fall back to the default.
constexpr std::pair<GameLanguage, const char*> kLanguages[] = {
    {GameLanguage::System, "System"}, {GameLanguage::English, "English"}, {GameLanguage::Russian, "Russian"}};

const char* LanguageName(GameLanguage l) {
    for (const auto& [value, name] : kLanguages)
        if (value == l) return name;
    // Reached only by a value that has no row in the table.
    return "System";
}

// Both bounds are allowed; NaN and infinities are not.
bool InRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

bool WindowSizeFits(int w, int h) {
    return w >= GameSettings::kMinWindowSize && h >= GameSettings::kMinWindowSize &&
           w <= GameSettings::kMaxWindowSize && h <= GameSettings::kMaxWindowSize;
}

/// Reads one stored setting; a bad one keeps the default and says why.
class Reader {
public:
    // Keeps references to both arguments, so they must outlive the reader.
    Reader(const nlohmann::json& j, std::vector<std::string>& warnings) : j_(j), warnings_(warnings) {}

    // The output is written only after the checks pass, so the default it came with survives a bad
    // value. An absent key returns without a warning.
    void Number(const char* key, float& out, float lo, float hi) {
        if (!j_.contains(key)) return;
        const auto& v = j_[key];
        if (v.is_number() && InRange(v.get<float>(), lo, hi))
            out = v.get<float>();
        else
            Warn(key, "a number from " + Format(lo) + " to " + Format(hi));
    }
    void Flag(const char* key, bool& out) {
        if (!j_.contains(key)) return;
        if (j_[key].is_boolean())
            out = j_[key].get<bool>();
        else
            Warn(key, "true or false");
    }
    void Size(const char* key, int& w, int& h) {
        if (!j_.contains(key)) return;
        const auto& v = j_[key];
        // The order matters: the type and length are tested before the elements are read. Width
        // and height are taken together or not at all.
        if (v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer() &&
            WindowSizeFits(v[0].get<int>(), v[1].get<int>())) {
            w = v[0].get<int>();
            h = v[1].get<int>();
        } else {
            Warn(key, "[width, height] in pixels, each from " + std::to_string(GameSettings::kMinWindowSize) +
                          " to " + std::to_string(GameSettings::kMaxWindowSize));
        }
    }
    void Language(const char* key, GameLanguage& out) {
        if (!j_.contains(key)) return;
        if (j_[key].is_string())
            for (const auto& [value, name] : kLanguages)
                if (j_[key].get<std::string>() == name) {
                    out = value;
                    return;
                }
        // Reached by a value that is not a string as well as by a string that matches no name.
        Warn(key, "\"System\", \"English\" or \"Russian\"");
    }

private:
    static std::string Format(float v) {
        char text[32];
        // "%g" drops trailing zeros, so the limits read as 0.25 and 4, not 0.250000 and 4.000000.
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    void Warn(const char* key, const std::string& expected) {
        warnings_.push_back(std::string("\"") + key + "\" is " + j_[key].dump() + ", not " + expected +
                            ": the default is used");
    }
    const nlohmann::json& j_;
    std::vector<std::string>& warnings_;
};

}  // namespace

GameSettings::GameSettings(engine::World& world) : WorldSystem(world) {}

GameSettings& GameSettings::Get() { return engine::World::Current().System<GameSettings>(); }

std::filesystem::path GameSettings::path() const {
    return std::filesystem::path(engine::Application::DataFolderFor(world().options())) / kFileName;
}

// ------------------------------------------------------------------ the file

std::string GameSettings::Encode(const SettingsValues& v) {
    nlohmann::json j = {{"masterVolume", v.masterVolume},
                        {"lookSensitivity", v.lookSensitivity},
                        {"invertLook", v.invertLook},
                        {"fullScreen", v.fullScreen},
                        {"windowSize", {v.windowWidth, v.windowHeight}},
                        {"language", LanguageName(v.language)}};
    return j.dump(2) + "\n";
}

SettingsValues GameSettings::Decode(const std::string& text, std::vector<std::string>& warnings) {
    SettingsValues v;
    // With exceptions switched off, malformed text gives a discarded value, which is not an
    // object. The test below therefore catches broken JSON as well as valid JSON of another kind,
    // such as a bare array.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        warnings.push_back("not a settings file (a JSON object): every setting has its default");
        return v;
    }
    // The values start as defaults and each call replaces its own setting, so one bad entry does
    // not cost the others.
    Reader r(j, warnings);
    r.Number("masterVolume", v.masterVolume, 0, 1);
    r.Number("lookSensitivity", v.lookSensitivity, kMinSensitivity, kMaxSensitivity);
    r.Flag("invertLook", v.invertLook);
    r.Flag("fullScreen", v.fullScreen);
    r.Size("windowSize", v.windowWidth, v.windowHeight);
    r.Language("language", v.language);
    return v;
}

void GameSettings::EnsureLoaded() {
    if (loaded_) return;
    // Set before any work, so the file is read at most once, even when reading fails.
    loaded_ = true;
    const std::filesystem::path file = path();
    std::error_code ec;
    // The error_code overload does not throw; a failed check counts as no file, and the defaults
    // are applied without a warning.
    if (std::filesystem::exists(file, ec)) {
        std::string text, error;
        std::vector<std::string> warnings;
        if (engine::ReadWholeFile(file, text, &error))
            values_ = Decode(text, warnings);
        else
            warnings.push_back(error + ": every setting has its default");
        for (const std::string& w : warnings)
            std::fprintf(stderr, "warning: %s: %s\n", file.string().c_str(), w.c_str());
    }
    ApplyAll();
}

// Writes the values as they stand and does not load them first, so the settings must already be
// loaded.
bool GameSettings::Save() {
    std::string error;
    if (engine::WriteFileAtomically(path(), Encode(values_), &error)) return true;
    std::fprintf(stderr, "warning: the settings are not saved: %s\n", error.c_str());
    return false;
}

// ------------------------------------------------------------------ applying

void GameSettings::ApplyAll() {
    if (auto* audio = world().FindSystem<engine::AudioSystem>()) audio->SetMasterVolume(values_.masterVolume);
    ApplyLook();
    // The Screen calls take no world, so this one is made current before them.
    world().MakeCurrent();
    if (!keepWindow_) {
        engine::Screen::SetResolution(values_.windowWidth, values_.windowHeight);
        engine::Screen::SetFullScreen(values_.fullScreen);
    }
    // Read back from the screen, not from the values: when the window is kept as started the two
    // can differ. If full screen is stored but the run began windowed, this holds false,
    // BeginFrame sees no change and the stored choice survives.
    seenFullScreen_ = engine::Screen::fullScreen();
}

void GameSettings::ApplyLook() {
    auto* input = world().FindSystem<engine::VirtualInput>();
    if (!input) return;
    // More than one binding can carry the same axis name, so the loop goes on after a match.
    for (engine::AxisBinding& b : input->axisBindings()) {
        if (b.name == "Mouse X") b.sensitivity = values_.lookSensitivity;
        // The sign carries the inversion: a sensitivity of 2 gives -2 when inverted.
        if (b.name == "Mouse Y") b.sensitivity = values_.lookSensitivity * (values_.invertLook ? -1.0f : 1.0f);
    }
}

// The result of Save is not used: after a failed write the new value still holds for this run.
void GameSettings::Changed() {
    ++revision_;
    Save();
}

// Not const, because the first read may load the file and apply it.
const SettingsValues& GameSettings::values() {
    EnsureLoaded();
    return values_;
}

void GameSettings::SetMasterVolume(float volume) {
    EnsureLoaded();
    // std::clamp would let NaN through, since its comparisons with NaN are false. Infinities need
    // no such test: they end at a bound.
    if (std::isnan(volume)) return;
    values_.masterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (auto* audio = world().FindSystem<engine::AudioSystem>()) audio->SetMasterVolume(values_.masterVolume);
    Changed();
}

void GameSettings::SetLookSensitivity(float sensitivity) {
    EnsureLoaded();
    if (std::isnan(sensitivity)) return;
    // A request of 10 becomes 4, and 0 becomes 0.25.
    values_.lookSensitivity = std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity);
    ApplyLook();
    Changed();
}

void GameSettings::SetInvertLook(bool invert) {
    EnsureLoaded();
    values_.invertLook = invert;
    ApplyLook();
    Changed();
}

void GameSettings::SetFullScreen(bool fullScreen) {
    EnsureLoaded();
    values_.fullScreen = fullScreen;
    world().MakeCurrent();
    engine::Screen::SetFullScreen(fullScreen);
    // Without this BeginFrame would take the switch for an outside one and save a second time.
    seenFullScreen_ = fullScreen;
    Changed();
}

void GameSettings::SetWindowSize(int width, int height) {
    EnsureLoaded();
    // A size that does not fit is dropped whole, not clamped: nothing is applied, saved or counted
    // as a change.
    if (!WindowSizeFits(width, height)) return;
    values_.windowWidth = width;
    values_.windowHeight = height;
    world().MakeCurrent();
    engine::Screen::SetResolution(width, height);
    Changed();
}

void GameSettings::SetLanguage(GameLanguage language) {
    EnsureLoaded();
    // Must be stored before the labels are refreshed, because Apply asks IsRussian, which reads it
    // back.
    values_.language = language;
    Changed();
    // Every label already showing changes too; the others follow when they
    // start or come back.
    world().MakeCurrent();
    for (LocalizeToRus* label : world().scene().FindObjectsOfType<LocalizeToRus>()) label->Apply();
}

bool GameSettings::IsRussian() {
    switch (Get().values().language) {
        case GameLanguage::English: return false;
        case GameLanguage::Russian: return true;
        case GameLanguage::System: break;
    }
    return engine::Application::systemLanguage() == engine::SystemLanguage::Russian;
}

void GameSettings::BeginFrame() {
    EnsureLoaded();
    // F11 changes full screen behind the settings' back: keep what it chose.
    const bool full = engine::Screen::fullScreen();
    // Compared with the last seen state, so the file is written once per switch and not every
    // frame.
    if (full == seenFullScreen_) return;
    seenFullScreen_ = full;
    values_.fullScreen = full;
    Changed();
}

// After the input (10), which has applied the frame's keys and the pump's F11.
REGISTER_WORLD_SYSTEM(GameSettings, 20);

}  // namespace game
