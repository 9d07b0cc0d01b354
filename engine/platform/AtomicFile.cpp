/*
 * Replaces a file so that its name leads to either the old content or the complete new content.
 * The bytes go into a temporary file beside the target, which is flushed, closed and then renamed
 * over it; an error before the rename completes leaves the target as it was. WriteFileAtomically
 * creates the parent folder and then takes the same path as ReplaceFileAtomically.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Returns false so that callers can report and leave in one statement; `error` may be null.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string Errno() { return std::strerror(errno); }

}  // namespace

// Stays in the target's folder because rename cannot cross filesystems. For process 42, "save.dat"
// becomes "save.dat.tmp-42".
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid());
    return temp;
}

int CreateTemporaryFile(const std::filesystem::path& temp) {
    for (int attempt = 0;; ++attempt) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // One retry at most, so a name that keeps reappearing cannot loop forever. The caller owns
        // the descriptor returned.
        if (fd >= 0 || errno != EEXIST || attempt > 0) return fd;
        // Only a process with our id writes this name, and we are not
        // writing it: what is there was left behind by a crash. A folder is
        // not ours to remove.
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || ::unlink(temp.c_str()) != 0) {
            // lstat or unlink may have changed errno, and the caller builds its message from it.
            errno = EEXIST;
            return -1;
        }
    }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent, and there is no folder to create.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return Fail(error, "cannot create folder " + folder.string() + ": " + ec.message());
    }
    return ReplaceFileAtomically(path, bytes, error);
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error) {
    namespace fs = std::filesystem;
    fs::path folder = path.parent_path();
    fs::path temp = TemporaryPathFor(path);
    int fd = CreateTemporaryFile(temp);
    if (fd < 0) return Fail(error, "cannot create " + temp.string() + ": " + Errno());
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may take only part of the data: if 4 of 10 bytes go out, the next round sends the
    // other 6. Empty input skips the loop and leaves an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close and unlink, which can overwrite errno.
            std::string why = Errno();
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, "cannot write " + temp.string() + ": " + why);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Must come before the rename, or a power cut could leave the new name on data that never
    // reached the disk.
    if (::fsync(fd) != 0) {
        std::string why = Errno();
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "cannot flush " + temp.string() + ": " + why);
    }
    if (::close(fd) != 0) {
        std::string why = Errno();
        ::unlink(temp.c_str());
        return Fail(error, "cannot close " + temp.string() + ": " + why);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = Errno();
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace " + path.string() + ": " + why);
    }
    // Make the rename itself durable; a failure here loses nothing that was
    // already on disk, so it is not reported.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    // Tests the input, not `s`: an empty file sets the fail bit on `s` yet is a valid, empty
    // result. `out` changes only on success.
    if (in.bad()) return Fail(error, "cannot read " + path.string());
    out = std::move(s).str();
    return true;
}

}  // namespace engine
