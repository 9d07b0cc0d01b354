/*
 * Holds an exclusive advisory lock on a folder by keeping the folder's descriptor open in fd_.
 * Acquire stores the descriptor only once the lock is won, so fd_ is either -1 or a locked folder.
 * The destructor closes it.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the data folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // The folder itself is locked: no lock file to leave behind or to
    // mistake for a save.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied before close, which may overwrite errno.
        int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK
                    ? "another copy of the game is running on the data folder " + folder.string()
                    : "cannot lock the data folder " + folder.string() + ": " + std::strerror(why);
        return false;
    }
    // An earlier lock is given up only after the new one is held.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace engine
