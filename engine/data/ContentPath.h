#pragma once
// Content files are named relative to the content folder and never leave it.

#include <filesystem>
#include <string>

namespace engine {

/// root / relative, refusing absolute paths and paths that climb out of the
/// root (ContentError).
std::filesystem::path ResolveContentPath(const std::filesystem::path& root,
                                         const std::string& relative);
/// The whole file as text (ContentError when it cannot be read).
std::string ReadContentFile(const std::filesystem::path& root, const std::string& relative);

}  // namespace engine
