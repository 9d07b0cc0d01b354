/*
 * Turns a content name into a path under the root folder and reads the file there into memory.
 * ReadContentFile resolves the name first, then opens the result once and checks type and size on
 * the open descriptor, so the checks describe the very file being read. Refusals are thrown as
 * ContentError, with the name as given at the front of the message.
 */
#include "engine/data/ContentPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/World.h"

namespace engine {

namespace {

// Compares whole path components, not characters: /game/content2 is not inside /game/content,
// though its text starts the same. The folder itself counts as inside.
bool IsInside(const std::filesystem::path& p, const std::filesystem::path& folder) {
    auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end();
}

[[noreturn]] void CannotRead(const std::string& relative, const std::filesystem::path& p,
                             const std::string& why) {
    throw ContentError(relative + ": cannot read " + p.string() + ": " + why);
}

}  // namespace

std::filesystem::path ResolveContentPath(const std::filesystem::path& root,
                                         const std::string& relative) {
    namespace fs = std::filesystem;
    fs::path rel(relative);
    if (relative.empty() || rel.is_absolute() || rel.has_root_name())
        throw ContentError(relative + ": content paths are relative to the content folder");
    fs::path normal = rel.lexically_normal();
    // Normalizing folds inner ".." parts, so one that climbs out can only remain at the front:
    // "a/../b" becomes "b", but "a/../../b" becomes "../b".
    if (!normal.empty() && *normal.begin() == "..")
        throw ContentError(relative + ": content paths may not leave the content folder");
    fs::path joined = root / normal;
    // Links are followed to where they really lead; what does not exist yet
    // is left for the caller to find missing.
    std::error_code ec, rootEc;
    fs::path real = fs::weakly_canonical(joined, ec);
    // The root is resolved too: if it were reached through a link, its unresolved form would not
    // be a prefix of the resolved file.
    fs::path realRoot = fs::weakly_canonical(root, rootEc);
    if (ec || rootEc) return joined;
    if (!IsInside(real, realRoot))
        throw ContentError(relative + ": leads outside the content folder (to " + real.string() +
                           ")");
    return real;
}

std::string ReadContentFile(const std::filesystem::path& root, const std::string& relative) {
    std::filesystem::path p = ResolveContentPath(root, relative);
    // Non-blocking, so a FIFO is refused below instead of waited on.
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) CannotRead(relative, p, std::strerror(errno));
    // Closes the descriptor on every way out, the throws of CannotRead included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) CannotRead(relative, p, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) CannotRead(relative, p, "not a regular file");
    const std::string tooLarge =
        "larger than the " + std::to_string(kMaxContentFileBytes >> 20) + " MiB a content file may be";
    if (static_cast<unsigned long long>(st.st_size) > kMaxContentFileBytes)
        CannotRead(relative, p, tooLarge);
    // The size is a hint: the file may change while it is read, but never
    // past the cap.
    std::string out(static_cast<size_t>(st.st_size) + 1, '\0');
    // The spare byte lets a file of the expected size end with a zero read instead of a resize.
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > kMaxContentFileBytes) CannotRead(relative, p, tooLarge);
            // Growth stops one byte past the cap: a file of exactly the cap still fits, and
            // filling that last byte proves the file too large.
            out.resize(std::min(out.size() * 2, kMaxContentFileBytes + 1));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            CannotRead(relative, p, std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

}  // namespace engine
