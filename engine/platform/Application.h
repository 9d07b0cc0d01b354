#pragma once
// Application: what the game knows about the program and the device it runs
// on. Everything is read through the current World, so tests can give each
// world its own data folder, language and platform.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WorldOptions;

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

enum class SystemLanguage {
    Unknown,
    Arabic,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Finnish,
    French,
    German,
    Greek,
    Hungarian,
    Italian,
    Japanese,
    Korean,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    Spanish,
    Swedish,
    Turkish,
    Ukrainian,
};

struct Application {
    /// The name under which the game is installed.
    static std::string productName();
    /// The build's version string (part of the save-slot file names).
    static std::string version();
    /// The device language, from the locale (LC_ALL, LC_MESSAGES, LANG), unless
    /// a test set one.
    static SystemLanguage systemLanguage();
    /// The platform the build was made for, unless a test set one.
    static RuntimePlatform platform();
    /// The folder for preferences, save slots and screenshots: the world's
    /// dataDir option (the app's --data-dir), else GAME_DATA_DIR, else
    /// $XDG_DATA_HOME/<product>, else ~/.local/share/<product>. Made when
    /// missing.
    static std::string persistentDataPath();
    /// Asks the app to stop after the current frame.
    static void Quit();

    /// For tests and tools: fixes the answer of systemLanguage() / platform()
    /// for the current world (nullopt returns to the real one).
    static void SetSystemLanguageOverride(std::optional<SystemLanguage> language);
    static void SetPlatformOverride(std::optional<RuntimePlatform> platform);

    /// The language a POSIX locale name ("ru_RU.UTF-8", "de", "C") stands for.
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    /// The persistent data folder that `options` lead to (see above).
    static std::string DataFolderFor(const WorldOptions& options);
};

}  // namespace engine
