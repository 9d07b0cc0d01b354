#pragma once
// Slot files on disk. A save never destroys the previous one: the new bytes
// go to a temporary file in the same folder, are flushed to the disk, and
// only then replace the slot by a rename, so a failed or interrupted save
// leaves the old slot whole.

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace game::savefile {

/// Writes one file atomically: bytes go to TemporaryPathFor(path) as they
/// come, and Commit() flushes them to the disk and renames the temporary
/// file over `path`. Without a successful Commit() the temporary file is
/// removed and `path` stays as it was. Also a pugixml writer, so a document
/// streams straight into the file.
class AtomicFileWriter final : public pugi::xml_writer {
public:
    /// Throws SlotError when the temporary file cannot be created.
    explicit AtomicFileWriter(std::filesystem::path path);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void write(const void* data, size_t size) override;
    /// Throws SlotError (naming the file and the system's reason) when any
    /// write, the flush or the rename failed; `path` is then untouched.
    void Commit();

private:
    void Flush();
    void Abandon();

    std::filesystem::path path_;
    std::filesystem::path tmp_;
    int fd_ = -1;
    int error_ = 0;  // errno of the first failed write
    bool committed_ = false;
    size_t used_ = 0;
    char buffer_[64 * 1024];
};

/// Replaces `path` with `bytes` atomically (see AtomicFileWriter).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// The whole content of `path`. Throws SlotError when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

/// The temporary file a save of `path` writes first (named after this
/// process, created exclusively).
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

}  // namespace game::savefile
