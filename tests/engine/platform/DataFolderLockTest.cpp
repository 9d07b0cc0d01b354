/*
 * Checks that a data folder lock admits one holder, creates its folder when needed and ends with
 * the object that holds it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DataFolderLock.h"
#include "tests/support/TestWorld.h"

using engine::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATime) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "new" / "data";
    std::string error;
    {
        DataFolderLock first;
        ASSERT_TRUE(first.Acquire(folder, error)) << error;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << "made when missing";
        // Both objects live in one process, so the lock has to tell holders apart and not just
        // processes.
        DataFolderLock second;
        EXPECT_FALSE(second.Acquire(folder, error));
        EXPECT_FALSE(second.held());
        EXPECT_NE(error.find("another copy of the game is running on the data folder " +
                             folder.string()),
                  std::string::npos)
            << error;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no lock file left in the folder";
    }
    DataFolderLock later;
    EXPECT_TRUE(later.Acquire(folder, error)) << "released with its holder: " << error;

    // A regular file stands where a parent folder is needed, so creating the folder must fail.
    std::ofstream(dir.path() / "file") << "x";
    DataFolderLock blocked;
    EXPECT_FALSE(blocked.Acquire(dir.path() / "file" / "data", error));
    EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
}
