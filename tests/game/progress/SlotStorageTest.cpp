/*
 * Checks that saving a slot replaces its file as a whole or leaves it untouched. Each test works
 * in its own temporary folder, saves with WriteFileAtomically and looks at the result through
 * ReadWholeFile, while TemporaryPathFor tells where the intermediate file would be. Failures are
 * real ones from the file system, brought about by a size limit or by folders and files standing
 * in the way, and must surface as SlotError.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "game/progress/savefile/SlotFormat.h"
#include "game/progress/savefile/SlotStorage.h"
#include "tests/game/progress/SlotTestData.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using game::savefile::ReadWholeFile;
using game::savefile::SlotError;
using game::savefile::TemporaryPathFor;
using game::savefile::WriteFileAtomically;

using slot_test::FileSizeLimit;

namespace {

// The stream is a temporary that is destroyed at the end of the statement, so the bytes are
// flushed and the file is closed before the caller goes on.
void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST(SlotStorage, ReplacesTheFileWhole) {
    testing_support::TempDir dir;
    fs::path slot = dir.path() / "saveSlot1.3_0";
    WriteFileAtomically(slot, "first");
    EXPECT_EQ(ReadWholeFile(slot), "first");
    // Long after short, then empty after long: a file overwritten in place without being cut would
    // keep its old tail.
    WriteFileAtomically(slot, std::string(100000, 'b'));
    EXPECT_EQ(ReadWholeFile(slot), std::string(100000, 'b'));
    WriteFileAtomically(slot, "");
    EXPECT_EQ(ReadWholeFile(slot), "");
    EXPECT_FALSE(fs::exists(TemporaryPathFor(slot)));
    // The same folder normally means the same file system, which a rename needs.
    EXPECT_EQ(TemporaryPathFor(slot).parent_path(), slot.parent_path());
}

TEST(SlotStorage, FailedSavesLeaveTheOldSlotByteIdentical) {
    testing_support::TempDir dir;
    const std::string old = "\xEF\xBB\xBF<GameSavedInfo>old</GameSavedInfo>";
    const std::string big(64 * 1024, 'n');

    struct Case {
        const char* name;
        const char* reason;  // part of the error
        std::function<void(const fs::path& slot)> failingSave;
    };
    const Case cases[] = {
        {"write error half way", "cannot write",
         [&](const fs::path& slot) {
             // The 64 KiB of data run into the limit after 4096 bytes. The guard goes out of scope
             // when the exception leaves the lambda, so the limit is lifted before the old slot is
             // compared.
             FileSizeLimit limit(4096);
             WriteFileAtomically(slot, big);
         }},
        {"temporary file cannot be made", "cannot create",
         [&](const fs::path& slot) {
             // A non-empty folder on the temporary path can neither be opened as a file for
             // writing nor be removed by a plain remove.
             fs::create_directory(TemporaryPathFor(slot));
             Put(TemporaryPathFor(slot) / "x", "keeps the folder non-empty");
             WriteFileAtomically(slot, big);
         }},
    };
    for (const Case& c : cases) {
        // The reference points into the array, so the subtraction gives the index: slot_0, slot_1.
        // Each case has its own paths and finds nothing left by the one before.
        fs::path slot = dir.path() / (std::string("slot_") + std::to_string(&c - cases));
        Put(slot, old);
        try {
            c.failingSave(slot);
            ADD_FAILURE() << c.name << ": reported success";
        } catch (const SlotError& e) {
            EXPECT_NE(std::string(e.what()).find(slot.filename().string()), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.name << ": " << e.what();
        }
        EXPECT_EQ(ReadWholeFile(slot), old) << c.name;
        // Asks for a regular file, since in the second case the folder made by the test itself is
        // still there.
        if (fs::is_regular_file(TemporaryPathFor(slot)))
            ADD_FAILURE() << c.name << ": temporary file left behind";
    }
}

TEST(SlotStorage, UnwritableFolderIsAnError) {
    testing_support::TempDir dir;
    fs::path notAFolder = dir.path() / "file";
    Put(notAFolder, "x");
    EXPECT_THROW(WriteFileAtomically(notAFolder / "saveSlot_0", "data"), SlotError);
    EXPECT_THROW(WriteFileAtomically(dir.path() / "missing" / "saveSlot_0", "data"), SlotError);
}

TEST(SlotStorage, ASlotThatIsAFolderIsNotReplaced) {
    testing_support::TempDir dir;
    fs::path slot = dir.path() / "saveSlot_0";
    fs::create_directory(slot);
    Put(slot / "inside", "x");
    // After the refusal the folder must still stand, and the temporary file must be cleaned up
    // although the failure may come late in the save.
    EXPECT_THROW(WriteFileAtomically(slot, "data"), SlotError);
    EXPECT_TRUE(fs::is_directory(slot));
    EXPECT_FALSE(fs::exists(TemporaryPathFor(slot)));
    EXPECT_THROW(ReadWholeFile(slot), SlotError);
}

TEST(SlotStorage, ReadingAMissingFileNamesIt) {
    testing_support::TempDir dir;
    try {
        ReadWholeFile(dir.path() / "saveSlot9_0");
        ADD_FAILURE();
    } catch (const SlotError& e) {
        EXPECT_NE(std::string(e.what()).find("saveSlot9_0"), std::string::npos);
    }
}
