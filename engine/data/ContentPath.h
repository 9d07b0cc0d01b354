#pragma once
// Content files are named relative to the content folder and never leave it.
//
// A name that climbs out of the folder is refused before anything is opened;
// a link is followed to where it leads and refused when that is outside the
// folder. Only regular files are read (a FIFO or a device would hang or never
// end), and none larger than kMaxContentFileBytes.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// The largest content file the game reads: far above any scene, template,
/// image or sound it ships, far below what would exhaust memory.
inline constexpr size_t kMaxContentFileBytes = 64u << 20;

/// root / relative with links resolved, refusing absolute paths, paths that
/// climb out of the root and links that lead out of it (ContentError).
std::filesystem::path ResolveContentPath(const std::filesystem::path& root,
                                         const std::string& relative);
/// The whole file as bytes (ContentError when it cannot be read, is not a
/// regular file or is larger than kMaxContentFileBytes).
std::string ReadContentFile(const std::filesystem::path& root, const std::string& relative);

}  // namespace engine
