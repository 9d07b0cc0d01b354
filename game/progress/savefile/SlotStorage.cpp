/*
 * Replaces a file whole or leaves the old one in place, and reads a regular file into a string.
 * Written bytes gather in a buffer, drain to a temporary file, and reach the real path only
 * through Commit, which flushes, syncs, closes and renames in that order. A write failure is held
 * in error_ until Commit throws it as a SlotError; a writer destroyed uncommitted removes its
 * temporary file.
 */
#include "game/progress/savefile/SlotStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/AtomicFile.h"
#include "game/progress/savefile/SlotFormat.h"

namespace game::savefile {

namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    throw SlotError(std::string(what)
                        .append(" ")
                        .append(path.string())
                        .append(": ")
                        .append(std::strerror(error)));
}

}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    return engine::TemporaryPathFor(path);
}

// ------------------------------------------------------------------ writing

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path)
    : path_(std::move(path)), tmp_(TemporaryPathFor(path_)) {
    // Never a fixed name opened with truncation: two games saving into one
    // folder would write into each other's half-finished file.
    fd_ = engine::CreateTemporaryFile(tmp_);
    if (fd_ < 0) Fail("cannot create", tmp_, errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Abandon();
}

// An open fd_ also marks the temporary file as still ours to delete, so a repeated call does
// nothing.
void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(tmp_.c_str());
    }
}

// After an error the remaining bytes are dropped silently; callers learn of it from Commit.
void AtomicFileWriter::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0 && error_ == 0) {
        // A buffer filled exactly stays unflushed until more bytes arrive or Commit runs.
        if (used_ == sizeof buffer_) Flush();
        size_t n = std::min(size, sizeof buffer_ - used_);
        std::memcpy(buffer_ + used_, p, n);
        used_ += n;
        p += n;
        size -= n;
    }
}

void AtomicFileWriter::Write(std::string_view bytes) {
    write(bytes.data(), bytes.size());
}

void AtomicFileWriter::Flush() {
    const char* p = buffer_;
    size_t left = used_;
    while (left > 0 && error_ == 0) {
        ssize_t n = ::write(fd_, p, left);
        // Zero progress counts as a full disk, since retrying could loop forever.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            error_ = n < 0 ? errno : ENOSPC;
            break;
        }
        // A short write continues where it stopped: with 100 bytes left and 60 taken, the next
        // call offers the last 40.
        p += n;
        left -= static_cast<size_t>(n);
    }
    used_ = 0;
}

void AtomicFileWriter::Commit() {
    // A failed Commit also leaves fd_ at -1, so it cannot be retried on the same writer.
    if (fd_ < 0) throw SlotError("cannot write " + path_.string() + " twice");
    Flush();
    // The error is passed by value because the cleanup in Abandon may overwrite errno.
    auto abandon = [&](const char* what, const std::filesystem::path& p, int error) {
        Abandon();
        Fail(what, p, error);
    };
    if (error_ != 0) abandon("cannot write", tmp_, error_);
    // The data must be on the disk before the rename makes it the slot.
    if (::fdatasync(fd_) != 0) abandon("cannot flush", tmp_, errno);
    int fd = fd_;
    // Cleared before closing so the destructor cannot close a reused descriptor number.
    fd_ = -1;
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(tmp_.c_str());
        Fail("cannot close", tmp_, error);
    }
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
        int error = errno;
        ::unlink(tmp_.c_str());
        Fail("cannot replace", path_, error);
    }
    committed_ = true;
    // Make the rename itself durable; a failure here loses nothing the old
    // slot had, so it is not reported.
    std::filesystem::path folder = path_.parent_path();
    // A bare file name has no parent path, and opening an empty path fails.
    if (folder.empty()) folder = ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFileWriter out(path);
    out.Write(bytes);
    out.Commit();
}

// ------------------------------------------------------------------ reading

std::string ReadWholeFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open", path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail("cannot read", path, errno);
    if (!S_ISREG(st.st_mode)) throw SlotError("cannot read " + path.string() + ": not a file");
    // Read straight into the string; it may grow if the file grows meanwhile.
    std::string out(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    for (;;) {
        // A full buffer must grow first, because a zero-length read would look like the end of the
        // file.
        if (got == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path, errno);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

}  // namespace game::savefile
