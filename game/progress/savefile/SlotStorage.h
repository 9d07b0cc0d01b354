#pragma once
// Slot files on disk. A save never destroys the previous one: the new bytes
// go to a temporary file in the same folder, are flushed to the disk, and
// only then replace the slot by a rename, so a failed or interrupted save
// leaves the old slot whole.

#include <filesystem>
#include <string>
#include <string_view>

namespace game::savefile {

/// Replaces `path` with `bytes` atomically. Throws SlotError (naming the
/// file and the system's reason) and leaves `path` as it was on failure.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// The whole content of `path`. Throws SlotError when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

/// The temporary file a save of `path` writes first.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

}  // namespace game::savefile
