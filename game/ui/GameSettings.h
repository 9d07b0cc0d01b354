#pragma once
// GameSettings: the player's own settings, applied the moment they change
// and kept in "settings.json" in the data folder, a file of their own:
// clearing the saves deletes every preference, and these are not progress.
//
//   master volume    0..1, of everything heard
//   look sensitivity 0.25..4, times "Mouse X" and "Mouse Y" from the mouse
//                    and the game pad's right stick
//   invert look      "Mouse Y" from those sources upside down
//   full screen      desktop full screen (F11 changes it too, and is kept)
//   window size      the windowed size, one of kResolutions or any other
//                    that fits a screen
//   language         the system's, English or Russian (LocalizeToRus)
//
// The file is read when the world first asks for the settings (at its first
// frame at the latest) and written whole through a temporary file at every
// change. A file that cannot be read or parsed, or a value of the wrong type
// or out of range, gives that setting its default with a warning on stderr;
// the game never stops for it.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace game {

enum class GameLanguage { System, English, Russian };

struct SettingsValues {
    float masterVolume = 1;
    float lookSensitivity = 1;
    bool invertLook = false;
    bool fullScreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    GameLanguage language = GameLanguage::System;
};

class GameSettings : public engine::WorldSystem {
public:
    static constexpr float kMinSensitivity = 0.25f;
    static constexpr float kMaxSensitivity = 4.0f;
    /// Window sizes narrower or lower than this are refused.
    static constexpr int kMinWindowSize = 320;
    static constexpr int kMaxWindowSize = 16384;
    struct Resolution {
        int width, height;
    };
    /// The windowed sizes the settings screen steps through.
    static constexpr Resolution kResolutions[] = {{800, 600},   {1024, 768},  {1280, 720},
                                                  {1280, 800},  {1366, 768},  {1600, 900},
                                                  {1920, 1080}, {2560, 1080}, {2560, 1440}};

    explicit GameSettings(engine::World& world);
    /// The settings of the current world.
    static GameSettings& Get();

    const SettingsValues& values();
    /// Every change is applied and written at once; values out of range are
    /// brought into it.
    void SetMasterVolume(float volume);
    void SetLookSensitivity(float sensitivity);
    void SetInvertLook(bool invert);
    void SetFullScreen(bool fullScreen);
    void SetWindowSize(int width, int height);
    void SetLanguage(GameLanguage language);
    /// Counts the changes, so a screen showing the settings knows when to
    /// show them again.
    int revision() const { return revision_; }

    /// Whether labels are shown in Russian: the language chosen, or the
    /// system's when none was.
    static bool IsRussian();

    /// The command line chose the window for this run: the stored size and
    /// full screen are kept but not applied at start.
    void KeepWindowAsStarted() { keepWindow_ = true; }

    /// Where the settings are kept.
    std::filesystem::path path() const;
    /// Writes the file now; false (with a warning on stderr) when it fails.
    bool Save();

    /// The file's text for a set of values, and the values a text holds:
    /// every setting missing, unreadable or out of range takes its default
    /// and adds a line to `warnings`.
    static std::string Encode(const SettingsValues& values);
    static SettingsValues Decode(const std::string& text, std::vector<std::string>& warnings);

    void BeginFrame() override;

private:
    void EnsureLoaded();
    void ApplyAll();
    void ApplyLook();
    void Changed();

    SettingsValues values_;
    bool loaded_ = false;
    bool keepWindow_ = false;
    bool seenFullScreen_ = false;  // Screen's full screen as last applied or seen
    int revision_ = 0;
};

}  // namespace game
