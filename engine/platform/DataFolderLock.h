#pragma once
// DataFolderLock: one running game per data folder. Two games saving into one
// folder would each replace the other's slot and preferences with their own
// view of the world, so the app takes this advisory lock at start and holds
// it until it exits; a second copy is told the folder is in use and does not
// start. The lock goes with the process, so a crash never leaves it behind.

#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Creates `folder` if needed and locks it. False, with `error` saying
    /// why, when another process holds it or it cannot be made.
    bool Acquire(const std::filesystem::path& folder, std::string& error);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
