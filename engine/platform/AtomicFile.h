#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go
// to a temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over the target. A reader (or the next run after a
// crash) sees either the old file or the complete new one.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Writes `bytes` to `path`, creating missing parent folders. Returns false and
/// fills `error` (when given) if any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

/// The same into a folder that must already exist.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* error = nullptr);

/// The temporary file a write of `path` goes through: next to it, named after
/// this process, so two programs writing one file never share one.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

/// Creates `temp` (a TemporaryPathFor name) for writing, exclusively: never
/// through a link and never into a file another writer holds. A leftover of
/// an earlier process with the same id is replaced. Returns the descriptor,
/// or -1 with errno set.
int CreateTemporaryFile(const std::filesystem::path& temp);

/// Reads a whole file. Returns false and fills `error` when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out,
                   std::string* error = nullptr);

}  // namespace engine
