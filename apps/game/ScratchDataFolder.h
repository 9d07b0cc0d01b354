#pragma once
// A data folder of the run's own, made empty at the start and removed at the
// end. The scripted runs play in one: they start a new game every time,
// whatever the player has saved, and never write over the player's saves or
// settings.

#include <string>

namespace app {

class ScratchDataFolder {
public:
    ScratchDataFolder() = default;
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
    ~ScratchDataFolder();

    /// Makes a new, empty folder in the system's temporary folder; false
    /// with the reason in `error` when it cannot.
    bool Create(std::string& error);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace app
