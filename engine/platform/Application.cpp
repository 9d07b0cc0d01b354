/*
 * Answers what the build, the device and the current world say about language, platform and data
 * folder. The language and platform queries look for an override in the world's run state first,
 * then fall back to the environment or the compile-time target, and they work without a world. The
 * data path, Quit and the override setters go through World::Current().
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/core/World.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

namespace {

constexpr const char* kProductName = "Survival";

// An empty optional means no override, so the real answer is used.
struct ApplicationOverrides {
    std::optional<SystemLanguage> language;
    std::optional<RuntimePlatform> platform;
};

ApplicationOverrides& Overrides() { return World::Current().RunState<ApplicationOverrides>(); }

// A variable set to an empty string counts as unset, so the search moves on: an empty LC_ALL with
// LANG=de_DE still gives German.
const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    // Tested by name because Android would otherwise fall through to the Linux answer at the end.
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::OSXPlayer;
#endif
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

}  // namespace

std::string Application::productName() { return kProductName; }

std::string Application::version() { return GAME_VERSION_STRING; }

SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    if (locale.empty()) return SystemLanguage::Unknown;
    // Has to come before the table, which has no "c" entry and would give Unknown for "C.UTF-8".
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return SystemLanguage::English;
    std::string code;
    for (char c : locale) {
        // Stops at the first character that is not a letter, so "pt_BR.UTF-8" gives "pt". The cast
        // matters because isalpha is undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Entry {
        const char* code;
        SystemLanguage language;
    };
    static constexpr Entry kCodes[] = {
        {"ar", SystemLanguage::Arabic},     {"zh", SystemLanguage::Chinese},
        {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},
        {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},
        {"hu", SystemLanguage::Hungarian},  {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
        {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
        {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},
        {"sv", SystemLanguage::Swedish},    {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},
    };
    // The whole code must match: "EN" is lowered and found, while "eng" gives Unknown.
    for (const Entry& e : kCodes)
        if (code == e.code) return e.language;
    return SystemLanguage::Unknown;
}

// The first variable with a value decides, even when its language is not in the table: LC_ALL=xx
// with LANG=de_DE gives Unknown, not German.
SystemLanguage Application::systemLanguage() {
    if (World* w = World::CurrentOrNull()) {
        auto& o = w->RunState<ApplicationOverrides>();
        if (o.language) return *o.language;
    }
    // The usual POSIX order: LC_ALL wins over LC_MESSAGES, which wins over LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = NonEmptyEnv(name)) return LanguageFromLocale(v);
    return SystemLanguage::Unknown;
}

RuntimePlatform Application::platform() {
    if (World* w = World::CurrentOrNull()) {
        auto& o = w->RunState<ApplicationOverrides>();
        if (o.platform) return *o.platform;
    }
    return BuildPlatform();
}

// Only works out the path and creates nothing. The first two sources are used as they stand; the
// product name is added only under the shared XDG and home folders, so HOME=/home/u leads to
// /home/u/.local/share/Survival. The last resort is relative to the working directory.
std::string Application::DataFolderFor(const WorldOptions& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (const char* v = NonEmptyEnv("GAME_DATA_DIR")) return v;
    if (const char* v = NonEmptyEnv("XDG_DATA_HOME")) return std::string(v) + "/" + kProductName;
    if (const char* v = NonEmptyEnv("HOME")) return std::string(v) + "/.local/share/" + kProductName;
    return std::string("data");
}

std::string Application::persistentDataPath() {
    std::string folder = DataFolderFor(World::Current().options());
    // Callers write files straight into it, as on a phone where the folder
    // always exists; a failure shows when they write.
    std::error_code ec;
    // The error_code form reports a filesystem failure through ec where the other form would
    // throw.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Only raises a flag, so the calling code carries on after it.
void Application::Quit() { World::Current().quitRequested = true; }

void Application::SetSystemLanguageOverride(std::optional<SystemLanguage> language) {
    Overrides().language = language;
}

void Application::SetPlatformOverride(std::optional<RuntimePlatform> platform) {
    Overrides().platform = platform;
}

}  // namespace engine
