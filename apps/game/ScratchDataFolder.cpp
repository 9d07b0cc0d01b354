/*
 * Makes a uniquely named directory under the system's temporary path and deletes it with its
 * contents on destruction; path_ is set only once creation succeeds, so an empty one tells the
 * destructor there is nothing to delete.
 */
#include "apps/game/ScratchDataFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace app {

ScratchDataFolder::~ScratchDataFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // A failure lands in ec and is dropped, since an exception leaving a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ec);
}

bool ScratchDataFolder::Create(std::string& error) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder for the scripted run: " + ec.message();
        return false;
    }
    // mkdtemp makes the folder itself, readable by us alone, under a name
    // nobody else holds.
    std::string pattern = (base / "survival-run-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error = "cannot make a data folder for the scripted run in " + base.string() + ": " +
                std::strerror(errno);
        return false;
    }
    path_ = name.data();
    return true;
}

}  // namespace app
