/*
 * Checks the stored settings from first use to file and back. Set and delete calls change the
 * store in memory and mark it dirty; the end of a frame, Save or the end of the world writes it as
 * JSON to prefs.json in the data folder. The file is read at the first use of Prefs, not when the
 * world is built, so the tests prepare the folder first and capture stderr around the first call.
 * A file that cannot be read is renamed, not deleted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/platform/Prefs.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestOptions;

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller goes on.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Prefs, ValuesSurviveARestart) {
    TempDir dir;
    {
        World world(TestOptions(dir.str()));
        // No frame or Save follows, so the values reach the file through the world's end alone.
        Prefs::SetInt("MainQuestProgress", 3);
        Prefs::SetFloat("Player_X", 12.5f);
        Prefs::SetFloat("Tiny", 1e-5f);
        // Floats are compared exactly after the restart, so the text form needs enough digits to
        // give back the same value. Infinity and NaN have no JSON number form and need a form of
        // their own.
        Prefs::SetFloat("Third", 1.0f / 3.0f);
        Prefs::SetFloat("NegZero", -0.0f);
        Prefs::SetFloat("Inf", -INFINITY);
        Prefs::SetFloat("NotANumber", NAN);
        Prefs::SetString("Name", "Вася \"quoted\"\n");
        Prefs::SetInt("Min", INT32_MIN);
    }
    World world(TestOptions(dir.str()));
    EXPECT_EQ(Prefs::GetInt("MainQuestProgress"), 3);
    EXPECT_EQ(Prefs::GetFloat("Player_X"), 12.5f);
    EXPECT_EQ(Prefs::GetFloat("Tiny"), 1e-5f);
    EXPECT_EQ(Prefs::GetFloat("Third"), 1.0f / 3.0f);
    // -0.0 equals 0.0 and NaN equals nothing, so these two need the sign bit and isnan.
    EXPECT_TRUE(std::signbit(Prefs::GetFloat("NegZero")));
    EXPECT_EQ(Prefs::GetFloat("Inf"), -INFINITY);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("NotANumber")));
    EXPECT_EQ(Prefs::GetString("Name"), "Вася \"quoted\"\n");
    EXPECT_EQ(Prefs::GetInt("Min"), INT32_MIN);
}

TEST(Prefs, ChangesAreWrittenAtTheEndOfTheFrame) {
    testing_support::TestWorld w;
    auto& store = w->System<PrefsStore>();
    Prefs::SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(store.path()));
    w.Frames(1);
    EXPECT_FALSE(store.dirty());
    ASSERT_TRUE(std::filesystem::exists(store.path()));
    EXPECT_NE(ReadFile(store.path()).find("\"a\""), std::string::npos);
    // Only the store itself is left behind: the temporary file was renamed.
    EXPECT_EQ(FilesIn(w.dataDir.path()), std::vector<std::string>{"prefs.json"});
}

TEST(Prefs, KeysHaveOneTypeAndDefaultsOtherwise) {
    testing_support::TestWorld w;
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("k", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");

    Prefs::SetString("k", "text");
    EXPECT_TRUE(Prefs::HasKey("k"));
    // Asking for a type other than the stored one gives the default, with no conversion: further
    // down, with the int 4 stored, GetFloat returns 0.5.
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetString("k"), "text");

    Prefs::SetInt("k", 4);  // replaces the string
    EXPECT_EQ(Prefs::GetInt("k"), 4);
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
    EXPECT_EQ(Prefs::GetFloat("k", 0.5f), 0.5f);

    Prefs::SetFloat("other", 2);
    Prefs::DeleteKey("k");
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_TRUE(Prefs::HasKey("other"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("other"));
    // The frame writes the emptied store, so the next world reads a file without the deleted keys.
    w.Frames(1);

    World again(TestOptions(w.dataDir.str()));
    EXPECT_FALSE(Prefs::HasKey("other"));
}

TEST(Prefs, AnUnreadableStoreIsSetAsideAndTheGameStartsEmpty) {
    // One bad entry is enough to refuse the whole file: a root that is no object, another format
    // number, an unknown section, a wrong type or a number out of range. 5000000000 is above the
    // int limit of 2147483647, -2147483649 is one below the lowest int, and 1e300 does not fit a
    // float.
    const char* bad[] = {
        "",
        "not json at all {",
        "[1, 2]",
        R"({"format": 2, "ints": {}})",
        R"({"format": 1, "ints": {"a": "x"}})",
        R"({"format": 1, "ints": {"a": 5000000000}})",
        // Past 64 bits these once wrapped round to -1 and 5.
        R"({"format": 1, "ints": {"a": 18446744073709551615}})",
        R"({"format": 1, "ints": {"a": -2147483649}})",
        R"({"format": 1, "floats": {"a": 1e300}})",
        R"({"format": 1, "floats": {"a": true}})",
        R"({"format": 1, "strings": {"a": 1}})",
        R"({"format": 1, "extra": {}})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        TempDir dir;
        WriteFile(dir.path() / "prefs.json", text);
        World world(TestOptions(dir.str()));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Prefs::HasKey("a"));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("set aside"), std::string::npos) << err;
        // The bad store is kept, byte for byte, for whoever wants to look at it.
        EXPECT_EQ(ReadFile(dir.path() / "prefs.json.corrupt"), text);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json"));

        Prefs::SetInt("a", 1);
        EXPECT_TRUE(Prefs::Save());
        EXPECT_EQ(Prefs::GetInt("a"), 1);
    }
}

TEST(Prefs, ASecondBadStoreDoesNotReplaceTheFirstSetAside) {
    TempDir dir;
    WriteFile(dir.path() / "prefs.json.corrupt", "first");
    WriteFile(dir.path() / "prefs.json", "second");
    World world(TestOptions(dir.str()));
    testing::internal::CaptureStderr();
    // The result does not matter; the call makes the store load.
    Prefs::HasKey("x");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(dir.path() / "prefs.json.corrupt"), "first");
    EXPECT_EQ(ReadFile(dir.path() / "prefs.json.corrupt.1"), "second");
}

TEST(Prefs, AFailedSaveIsReportedAndKeepsTheOldStore) {
    TempDir dir;
    WriteFile(dir.path() / "blocker", "a file where the data folder should be");
    // The path runs through a regular file, so the folder cannot be made. Building the world still
    // works; the failure shows at Save.
    World world(TestOptions((dir.path() / "blocker" / "data").string()));
    Prefs::SetInt("a", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Save());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    // Still dirty, so the value stays in memory and remains due for writing.
    EXPECT_TRUE(world.System<PrefsStore>().dirty());
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(ReadFile(dir.path() / "blocker"), "a file where the data folder should be");
    testing::internal::CaptureStderr();
    world.System<PrefsStore>().DeleteAll();
    world.StepFrame(0.02f);
    testing::internal::GetCapturedStderr();
}

TEST(Prefs, EncodeAndDecodeAgree) {
    std::map<std::string, PrefsStore::Value> in = {
        {"i", 42}, {"f", 0.1f}, {"s", std::string("x")}, {"", 1}};
    std::map<std::string, PrefsStore::Value> out;
    std::string why;
    ASSERT_TRUE(PrefsStore::Decode(PrefsStore::Encode(in), out, why)) << why;
    EXPECT_EQ(in, out);
}
