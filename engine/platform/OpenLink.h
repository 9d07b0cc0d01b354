#pragma once
// Opening a web link with the desktop: a browser or the store app. Only http and
// https links are handed over, and never through a shell: the opener
// (xdg-open) is started with posix_spawnp and an argument vector, so nothing
// in a link is ever interpreted as a command.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace engine {

/// Checks that `url` is an http or https link the opener may be given: a
/// scheme of "http" or "https" (any case) followed by "//" and a host, at most
/// 2048 printable ASCII characters, no blanks, quotes or angle brackets.
/// False with the reason in `why` (when given) otherwise.
bool IsOpenableLink(std::string_view url, std::string* why = nullptr);

/// Hands `url` to the system. Refuses (false, a warning on stderr and the
/// reason in `error`) a link IsOpenableLink rejects or an opener that cannot be
/// started. Does not wait for the opener.
bool OpenLink(const std::string& url, std::string* error = nullptr);

/// Starts a program from an argument vector (argv[0] is the program);
/// false with a message when it cannot be started.
using LinkLauncher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

/// Who starts the opener for one world: tests install their own launcher so
/// nothing real is opened.
class LinkOpener : public WorldSystem {
public:
    explicit LinkOpener(World& world);
    ~LinkOpener() override;
    static LinkOpener& Get();

    /// Replaces the launcher; an empty one restores the real posix_spawnp.
    void SetLauncher(LinkLauncher launcher);
    bool Open(const std::string& url, std::string* error);

    /// The real launcher: posix_spawnp with the given argument vector.
    static bool Spawn(const std::vector<std::string>& argv, std::string& error);

    /// Reaps openers that have finished.
    void BeginFrame() override;

private:
    LinkLauncher launcher_;
};

}  // namespace engine
