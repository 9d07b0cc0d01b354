#include "game/progress/savefile/SlotStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game/progress/savefile/SlotFormat.h"

namespace game::savefile {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw SlotError(what + " " + path.string() + ": " + std::strerror(error));
}

/// Closes a descriptor on every path out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path tmp = TemporaryPathFor(path);
    FileDescriptor file;
    file.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fd < 0) Fail("cannot create", tmp, errno);
    auto abandon = [&](const char* what, int error) {
        ::close(file.Release());
        ::unlink(tmp.c_str());
        Fail(what, tmp, error);
    };
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(file.fd, p, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            abandon("cannot write", n < 0 ? errno : ENOSPC);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(file.fd) != 0) abandon("cannot flush", errno);
    if (::close(file.Release()) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        Fail("cannot close", tmp, error);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        Fail("cannot replace", path, error);
    }
    // Make the rename itself durable; a failure here loses nothing the old
    // slot had, so it is not reported.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    FileDescriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) ::fsync(dir.fd);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    FileDescriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) Fail("cannot open", path, errno);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) Fail("cannot read", path, errno);
    if (!S_ISREG(st.st_mode)) throw SlotError("cannot read " + path.string() + ": not a file");
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(file.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path, errno);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace game::savefile
