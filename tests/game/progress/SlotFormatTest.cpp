/*
 * Checks the slot file format in both directions: numbers to text and back, a record to XML text,
 * and XML text to a record. Most tests turn on one pair, the text kExample and the record from
 * ExampleInfo(), which must convert into each other exactly; refusal tests change one thing in
 * either and expect a SlotError, often with a given piece of message. ExpectSame compares floats
 * by bits, so even a lost minus on zero fails. The random tests use fixed seeds, so a failing run
 * can be repeated.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "game/progress/savefile/SlotFormat.h"
#include "tests/game/progress/SlotTestData.h"

namespace {

// The item kinds the slot files name, with the values the game gives them.
enum class Kind { none, Gun, Shotgun, Machinegun, Bomb_with_a_clock, Silver_Key, Gun_Ammo };

}  // namespace

// The unnamed namespace is closed before this and reopened after it, because a template of
// namespace engine cannot be specialised from inside another namespace. It also has to come before
// the first use of the reader or writer with Kind.
template <>
struct engine::EnumNames<Kind> {
    // These strings are the exact text between the GOTypes tags. A value without an entry cannot
    // be written, and text without an entry cannot be read; the enum's number is no substitute, so
    // "1" is refused although Gun has the value 1.
    static constexpr std::pair<Kind, const char*> values[] = {
        {Kind::none, "none"},
        {Kind::Gun, "Gun"},
        {Kind::Shotgun, "Shotgun"},
        {Kind::Machinegun, "Machinegun"},
        {Kind::Bomb_with_a_clock, "Bomb_with_a_clock"},
        {Kind::Silver_Key, "Silver_Key"},
        {Kind::Gun_Ammo, "Gun_Ammo"},
    };
};

namespace {

using game::savefile::FormatFloat;
using game::savefile::ParseFloat;
using game::savefile::ParseInt;
using game::savefile::ReadSlot;
using game::savefile::SlotError;
using game::savefile::WriteSlot;
using Info = game::savefile::SavedInfo<Kind>;
using slot_test::kBom;
using slot_test::kExample;
using slot_test::kHead;

// The record that kExample spells out, so the two have to be changed together. The inner lists run
// in parallel: list 0 of types and list 0 of counts both belong to the inventory with ID 1, and
// within them Gun pairs with 1 and Gun_Ammo with 30.
Info ExampleInfo() {
    Info info;
    info._player_position = {12.5f, 0.1f, -40.0f};
    info._player_eulerAngles = {0, 270, 0};
    info._inventaresIDs = {1};
    info._inventarAllObjectsTypes = {{Kind::Gun, Kind::Gun_Ammo}};
    info._inventarAllObjectsCounts = {{1, 30}};
    info._interactivObjsIDs = {7};
    info._interactivObjsStatuses = {2};
    return info;
}

// Plain == would not do: it calls 0.0f and -0.0f equal and never matches NaN with NaN. Any NaN
// matches any other, since the text "NaN" cannot carry the payload bits.
bool SameBits(float a, float b) {
    if (std::isnan(a)) return std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Uses EXPECT throughout, so one run reports every field that differs; the number printed with a
// float is its axis, 0 for x to 2 for z.
void ExpectSame(const Info& a, const Info& b) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameBits(a._player_position[i], b._player_position[i])) << i;
        EXPECT_TRUE(SameBits(a._player_eulerAngles[i], b._player_eulerAngles[i])) << i;
    }
    EXPECT_EQ(a._inventaresIDs, b._inventaresIDs);
    EXPECT_EQ(a._inventarAllObjectsTypes, b._inventarAllObjectsTypes);
    EXPECT_EQ(a._inventarAllObjectsCounts, b._inventarAllObjectsCounts);
    EXPECT_EQ(a._interactivObjsIDs, b._interactivObjsIDs);
    EXPECT_EQ(a._interactivObjsStatuses, b._interactivObjsStatuses);
}

// ------------------------------------------------------------------ numbers

TEST(SlotNumbers, FloatsInTheInvariantShortestForm) {
    // The table pins both switches to exponent form: 0.0001 stays plain but 1E-05 does not, and
    // 100000000 stays plain but 1E+09 does not. Digits are the fewest that read back. 123456789.0f
    // is stored as 123456792, for which 12345679 and a padding zero suffice. 1234567890.0f is
    // stored as 1234567936; the text 1.234568E+09 lies exactly halfway between that and the next
    // float, 1234568064, and rounding ties to even leads back to the stored one.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"},
        {-0.25f, "-0.25"},
        {1e-05f, "1E-05"},
        {HUGE_VALF, "INF"},
        {-HUGE_VALF, "-INF"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-0.0f, "-0"},
        {0.0f, "0"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {-40.0f, "-40"},
        {270.0f, "270"},
        {0.3f, "0.3"},
        {1.0f / 3.0f, "0.33333334"},
        {0.0001f, "0.0001"},
        {-0.0001f, "-0.0001"},
        {0.00012345f, "0.00012345"},
        {1.2345e-05f, "1.2345E-05"},
        {1e7f, "10000000"},
        {1e8f, "100000000"},
        {1e9f, "1E+09"},
        {123456789.0f, "123456790"},
        {1234567890.0f, "1.234568E+09"},
        {16777216.0f, "16777216"},
        {1e15f, "1E+15"},
        {FLT_MAX, "3.4028235E+38"},
        {-FLT_MAX, "-3.4028235E+38"},
        {FLT_MIN, "1.1754944E-38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {-7.5e-10f, "-7.5E-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
}

TEST(SlotNumbers, EveryFloatReadsBackToTheSameBits) {
    std::mt19937 rng(7);
    // Edges that random patterns would hardly ever hit: both zeros, both infinities, a quiet NaN,
    // the smallest and largest denormals, the smallest normal, the largest finite value, 1, -1 and
    // 0.1.
    std::vector<uint32_t> patterns = {0x00000000u, 0x80000000u, 0x7f800000u, 0xff800000u,
                                      0x7fc00000u, 0x00000001u, 0x007fffffu, 0x00800000u,
                                      0x7f7fffffu, 0x3f800000u, 0xbf800000u, 0x3dcccccdu};
    // The generator yields full 32-bit values, so any float can come up. About one in 256 has all
    // exponent bits set, nearly always a NaN, which is why SameBits treats NaN apart.
    for (int i = 0; i < 200000; ++i) patterns.push_back(rng());
    for (uint32_t bits : patterns) {
        float v;
        // Copies the bits unchanged. A value conversion would turn 0x3f800000 into about 1.07
        // billion instead of 1.
        std::memcpy(&v, &bits, sizeof v);
        std::string text = FormatFloat(v);
        std::optional<float> back = ParseFloat(text);
        // ASSERT stops at the first bad pattern, which avoids up to 200000 messages and keeps
        // *back from being used while empty.
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_TRUE(SameBits(v, *back)) << std::hex << bits << " -> " << text;
        ASSERT_LE(text.size(), game::savefile::kNumberChars);
    }
}

TEST(SlotNumbers, ParsesWhatTheFileMayHoldAndNothingElse) {
    // An empty optional means the text must be refused. Blanks around a number and one leading
    // plus are fine; a blank inside, a second sign, hex or trailing letters are not. 1E+39 is
    // beyond the float range and must be refused, not turned into infinity.
    const struct {
        const char* text;
        std::optional<float> value;
    } floats[] = {
        {"1.5", 1.5f}, {" 1.5\n", 1.5f}, {"+2", 2.0f},    {"1e-05", 1e-05f}, {"1E-05", 1e-05f},
        {".5", 0.5f},  {"-0", -0.0f},    {"270", 270.0f}, {"", {}},          {"  ", {}},
        {"abc", {}},   {"1.5x", {}},     {"inf", {}},     {"nan", {}},       {"Infinity", {}},
        {"0x10", {}},  {"1E+39", {}},    {"--1", {}},     {"1 2", {}},       {"+-1", {}},
    };
    for (const auto& c : floats) {
        std::optional<float> got = ParseFloat(c.text);
        // Has to be an ASSERT: past this point got and c.value are either both set or both empty,
        // so testing got alone is enough to read both.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_TRUE(SameBits(*got, *c.value)) << c.text;
        }
    }
    // The special values are matched by their exact spelling: "INF" is read here while "inf" is
    // refused above. isinf holds for either sign, so the comparison with zero is what tells the
    // two infinities apart.
    EXPECT_TRUE(std::isinf(*ParseFloat("INF")) && *ParseFloat("INF") > 0);
    EXPECT_TRUE(std::isinf(*ParseFloat("-INF")) && *ParseFloat("-INF") < 0);
    EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));

    // 2147483647 is the largest int and is read; one more is refused instead of wrapping round to
    // a negative number. "1e3" is refused too, although its value is whole.
    const struct {
        const char* text;
        std::optional<int> value;
    } ints[] = {
        {"0", 0},    {"-12", -12}, {" 30 ", 30}, {"+4", 4},          {"2147483647", 2147483647},
        {"", {}},    {"1.5", {}},  {"abc", {}},  {"2147483648", {}}, {"+-1", {}},
        {"++1", {}}, {"1e3", {}},  {"0x1", {}},
    };
    for (const auto& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// ------------------------------------------------------------------ writing

TEST(SlotWrite, ExampleSlotIsByteExact) {
    // Compares the whole string, so the byte order mark, the root's attributes, the element order
    // and the absence of any line break or indent are all part of the format.
    EXPECT_EQ(WriteSlot(ExampleInfo()), kExample);
}

// Zero vectors are still spelled out and empty lists become self-closing tags, so a field is not
// dropped for holding its default.
TEST(SlotWrite, EmptyRecordListsEveryElement) {
    EXPECT_EQ(WriteSlot(Info{}),
              kHead +
                  "<_player_position><x>0</x><y>0</y><z>0</z></_player_position>"
                  "<_player_eulerAngles><x>0</x><y>0</y><z>0</z></_player_eulerAngles>"
                  "<_inventaresIDs/><_inventarAllObjectsTypes/><_inventarAllObjectsCounts/>"
                  "<_interactivObjsIDs/><_interactivObjsStatuses/></GameSavedInfo>");
}

TEST(SlotWrite, EmptyInventoryIsStillListed) {
    Info info;
    info._inventaresIDs = {4, -2};
    // Lists go with IDs by position: inventory 4 is empty and inventory -2 holds 3 Silver_Key. If
    // the empty inner list were left out, the key would slide to position 0 and two IDs would face
    // a single list.
    info._inventarAllObjectsTypes = {{}, {Kind::Silver_Key}};
    info._inventarAllObjectsCounts = {{}, {3}};
    std::string text = WriteSlot(info);
    EXPECT_NE(text.find("<_inventaresIDs><int>4</int><int>-2</int></_inventaresIDs>"
                        "<_inventarAllObjectsTypes><ArrayOfGOTypes/><ArrayOfGOTypes>"
                        "<GOTypes>Silver_Key</GOTypes></ArrayOfGOTypes></_inventarAllObjectsTypes>"
                        "<_inventarAllObjectsCounts><ArrayOfInt/><ArrayOfInt><int>3</int>"
                        "</ArrayOfInt></_inventarAllObjectsCounts>"),
              std::string::npos)
        << text;
    // The second argument is the name the reader puts into its error messages; no file is opened.
    ExpectSame(ReadSlot<Kind>(text, "t"), info);
}

// Each block starts from a fresh valid record and breaks one rule, so the throw can only come from
// that one change.
TEST(SlotWrite, RefusesWhatCouldNotBeReadBack) {
    Info unnamed = ExampleInfo();
    // 99 has no entry in the name table, so there is no text to write for it.
    unnamed._inventarAllObjectsTypes[0][0] = static_cast<Kind>(99);
    EXPECT_THROW(WriteSlot(unnamed), SlotError);

    Info unpaired = ExampleInfo();
    // Now three counts stand against two kinds, and the last count has no item.
    unpaired._inventarAllObjectsCounts[0].push_back(5);
    EXPECT_THROW(WriteSlot(unpaired), SlotError);

    Info twice = ExampleInfo();
    // The list becomes Gun, Gun with the counts 1 and 30. The lengths still match, so only the
    // repeated kind is left to object to.
    twice._inventarAllObjectsTypes[0][1] = Kind::Gun;
    EXPECT_THROW(WriteSlot(twice), SlotError);

    Info manyTwice = ExampleInfo();
    // Both lists get 40 entries to keep their lengths equal. With only seven kinds defined, a list
    // this long must repeat one.
    manyTwice._inventarAllObjectsTypes[0].assign(40, Kind::Gun_Ammo);
    manyTwice._inventarAllObjectsCounts[0].assign(40, 1);
    EXPECT_THROW(WriteSlot(manyTwice), SlotError);

    Info noStatus = ExampleInfo();
    // Object 7 is left without a status, one ID against no entries.
    noStatus._interactivObjsStatuses.clear();
    EXPECT_THROW(WriteSlot(noStatus), SlotError);

    Info negative = ExampleInfo();
    // The limit lies just below zero: a count of 0 is accepted, as AnEditedCountOfZeroIsKept
    // shows.
    negative._inventarAllObjectsCounts[0][1] = -1;
    EXPECT_THROW(WriteSlot(negative), SlotError);
}

TEST(SlotWrite, EveryFiniteFloatFormRoundTripsThroughTheFile) {
    const float forms[] = {1.5f, -0.25f, 1e-05f, -0.0f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN};
    for (float f : forms) {
        Info info;
        // Writing f and -f covers both signs of each form; for -0.0f the second becomes plain 0,
        // and both must keep their sign.
        info._player_position = {f, -f, 0.5f};
        info._player_eulerAngles = {0, f, 360};
        std::string text = WriteSlot(info);
        // The rotation's x is 0 and none of the forms is written as "0", so this text can only
        // have come from the position.
        EXPECT_NE(text.find("<x>" + FormatFloat(f) + "</x>"), std::string::npos);
        ExpectSame(ReadSlot<Kind>(text, "t"), info);
    }
}

TEST(SlotWrite, NoPlayerAtNaNOrInfinityIsWrittenOrRead) {
    // The file can spell these (INF, -INF, NaN), but a slot that puts the
    // player there is refused both ways: a save of one would replace a good
    // slot, a load of one would stand the player nowhere.
    const float bad[] = {HUGE_VALF, -HUGE_VALF, std::numeric_limits<float>::quiet_NaN()};
    for (float f : bad) {
        // 0 puts the bad value into the position and 1 into the rotation, both times in y, so the
        // check is shown to cover both vectors.
        for (int which = 0; which < 2; ++which) {
            Info info = ExampleInfo();
            (which == 0 ? info._player_position : info._player_eulerAngles).y = f;
            // A try block instead of EXPECT_THROW, because the message has to name the right
            // field; ADD_FAILURE is reached only when nothing was thrown.
            try {
                WriteSlot(info);
                ADD_FAILURE() << FormatFloat(f) << " written";
            } catch (const SlotError& e) {
                EXPECT_NE(std::string(e.what()).find(which == 0 ? "_player_position"
                                                                : "_player_eulerAngles"),
                          std::string::npos)
                    << e.what();
            }
            std::string text = kExample;
            // Each of these strings occurs once in kExample, 0.1 in the position and 270 in the
            // rotation, so the find below hits the intended element.
            const std::string element = which == 0 ? "<y>0.1</y>" : "<y>270</y>";
            text.replace(text.find(element), element.size(), "<y>" + FormatFloat(f) + "</y>");
            try {
                ReadSlot<Kind>(text, "slotfile");
                ADD_FAILURE() << FormatFloat(f) << " read";
            } catch (const SlotError& e) {
                // For INF in the position this expects: slotfile:
                // /GameSavedInfo/_player_position/y: "INF" is not a finite coordinate. It holds
                // the file name, the path to the element and the text as found.
                EXPECT_NE(std::string(e.what()).find(
                              std::string("slotfile: /GameSavedInfo/") +
                              (which == 0 ? "_player_position" : "_player_eulerAngles") + "/y: \"" +
                              FormatFloat(f) + "\" is not a finite coordinate"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(SlotRead, AHugeValueIsNotEchoedWhole) {
    std::string text = kExample;
    // 13 is the length of <int>30</int>. The new value has 100 << 20 digits, 104857600 nines, far
    // outside the int range.
    text.replace(text.find("<int>30</int>"), 13, "<int>" + std::string(100 << 20, '9') + "</int>");
    try {
        ReadSlot<Kind>(text, "slotfile");
        ADD_FAILURE();
    } catch (const SlotError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("slotfile: /GameSavedInfo/_inventarAllObjectsCounts/ArrayOfInt/int"),
                  std::string::npos)
            << what.substr(0, 300);
        // The failure output is cut to 300 characters as well, or a message that did echo the
        // value would flood the log.
        EXPECT_NE(what.find("is not an int"), std::string::npos) << what.substr(0, 300);
        // The path and the reason must survive the shortening, yet the whole message stays below
        // 600 characters for a value of about 105 million.
        EXPECT_LT(what.size(), 600u);
    }
}

// ------------------------------------------------------------------ reading

TEST(SlotRead, ExampleReadsBack) {
    ExpectSame(ReadSlot<Kind>(kExample, "t"), ExampleInfo());
}

TEST(SlotRead, UnknownElementsAreSkippedAndMissingOnesKeepDefaults) {
    // No BOM, indented, other order, extra elements and attributes, y of
    // the position and the whole rotation missing.
    const std::string text = R"(<?xml version="1.0"?>
<GameSavedInfo xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" extra="1">
  <_interactivObjsStatuses><int> 5 </int><unknown>9</unknown></_interactivObjsStatuses>
  <_weather>rain</_weather>
  <_player_position><x>1</x><w>8</w><z>3</z></_player_position>
  <_interactivObjsIDs><int>40</int></_interactivObjsIDs>
  <_inventaresIDs><int>2</int></_inventaresIDs>
  <_inventarAllObjectsTypes>
    <ArrayOfGOTypes><GOTypes> Silver_Key </GOTypes><Other>Gun</Other></ArrayOfGOTypes>
    <Something/>
  </_inventarAllObjectsTypes>
  <_inventarAllObjectsCounts><ArrayOfInt><int>3</int></ArrayOfInt></_inventarAllObjectsCounts>
  <!-- a comment -->
</GameSavedInfo>
)";
    Info got = ReadSlot<Kind>(text, "t");
    // What the text must come down to: y of the position stays 0 and w is ignored, blanks around 5
    // and Silver_Key are trimmed, the 9 in <unknown> is no status and the Gun in <Other> no second
    // kind. <Something/> must not count as a list either, or there would be two lists for one
    // inventory.
    Info want;
    want._player_position = {1, 0, 3};
    want._inventaresIDs = {2};
    want._inventarAllObjectsTypes = {{Kind::Silver_Key}};
    want._inventarAllObjectsCounts = {{3}};
    want._interactivObjsIDs = {40};
    want._interactivObjsStatuses = {5};
    ExpectSame(got, want);
}

TEST(SlotRead, MissingListsLeaveEmptyRecord) {
    // A root without children is valid: every list is empty, so the pairing checks compare 0 with
    // 0.
    ExpectSame(ReadSlot<Kind>(kBom + "<GameSavedInfo/>", "t"), Info{});
}

TEST(SlotRead, AnEditedCountOfZeroIsKept) {
    std::string text = kExample;
    // The inventory ID is also written <int>1</int>, and it comes first. The trailing <int> in the
    // search makes it skip the ID and find the count; only 12 characters are replaced, so that tag
    // stays in place.
    text.replace(text.find("<int>1</int><int>"), 12, "<int>0</int>");
    Info got = ReadSlot<Kind>(text, "t");
    EXPECT_EQ(got._inventarAllObjectsCounts, (std::vector<std::vector<int>>{{0, 30}}));
}

TEST(SlotRead, RefusesBrokenOrUntrustworthyFiles) {
    // Works on a fresh copy of the example and changes the first match only. Should the example
    // change so that the text is gone, the expectation names the text that was not found.
    auto replaced = [](std::string from, std::string to) {
        std::string s = kExample;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // Rows go from broken XML, through a root of the wrong name, number or namespace, to values
    // and lists that do not fit together. "wrong root" changes just the start tag, so the end tag
    // no longer matches and the XML itself is broken; "other root" is well formed and fails on its
    // name. The "lowest count" row holds a valid int, so it is refused for being negative, not for
    // failing to parse.
    const struct {
        const char* name;
        std::string text;
        const char* message;  // part of the error
    } cases[] = {
        {"empty file", "", "not a readable XML"},
        {"not XML", "hello", "not a readable XML"},
        {"truncated", kExample.substr(0, kExample.size() / 2), "not a readable XML"},
        {"wrong root", replaced("<GameSavedInfo ", "<Other ") + "", "not a readable XML"},
        {"other root", kBom + "<Other/>", "root element is <Other>"},
        {"two roots", kBom + "<GameSavedInfo/><GameSavedInfo/>", "exactly one root"},
        {"namespaced root", kBom + "<GameSavedInfo xmlns=\"urn:x\"/>", "namespace"},
        {"unknown kind", replaced("<GOTypes>Gun</GOTypes>", "<GOTypes>Laser</GOTypes>"),
         "unknown item kind \"Laser\""},
        {"kind by number", replaced("<GOTypes>Gun</GOTypes>", "<GOTypes>1</GOTypes>"),
         "unknown item kind"},
        {"more counts than kinds", replaced("<int>30</int>", "<int>30</int><int>2</int>"),
         "2 kinds but 3 counts"},
        {"fewer counts than kinds", replaced("<int>1</int><int>30</int>", "<int>1</int>"),
         "2 kinds but 1 counts"},
        {"kind lists missing",
         replaced("<ArrayOfGOTypes><GOTypes>Gun</GOTypes><GOTypes>Gun_Ammo</GOTypes>"
                  "</ArrayOfGOTypes>",
                  ""),
         "_inventarAllObjectsTypes has 0 lists for 1 inventories"},
        {"extra count list", replaced("</ArrayOfInt>", "</ArrayOfInt><ArrayOfInt/>"),
         "_inventarAllObjectsCounts has 2 lists for 1 inventories"},
        {"status missing", replaced("<int>2</int>", ""), "0 entries for 1 objects"},
        {"bad int", replaced("<int>7</int>", "<int>seven</int>"),
         "/GameSavedInfo/_interactivObjsIDs/int: \"seven\" is not an int"},
        {"bad float", replaced("<x>12.5</x>", "<x>12,5</x>"),
         "/GameSavedInfo/_player_position/x: \"12,5\" is not a float"},
        {"empty int", replaced("<int>7</int>", "<int/>"), "is not an int"},
        {"kind twice", replaced("<GOTypes>Gun_Ammo</GOTypes>", "<GOTypes>Gun</GOTypes>"),
         "inventory 0 lists the item kind Gun twice"},
        {"negative count", replaced("<int>30</int>", "<int>-4</int>"),
         "inventory 0 holds -4 of Gun_Ammo"},
        {"lowest count", replaced("<int>1</int><int>30</int>", "<int>-2147483648</int><int>30</int>"),
         "inventory 0 holds -2147483648 of Gun"},
    };
    for (const auto& c : cases) {
        try {
            ReadSlot<Kind>(c.text, "saveSlotX_0");
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const SlotError& e) {
            // Both parts are required: the reason, so that a row cannot pass by failing for
            // something else, and the file name handed to the reader.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("saveSlotX_0"), std::string::npos) << c.name;
        }
    }
}

TEST(SlotRead, EveryTruncationIsRefused) {
    // Starts with the empty text and stops one character short of the full one, which is valid.
    // Even losing just the final > must be refused.
    for (size_t n = 0; n < kExample.size(); ++n)
        EXPECT_THROW(ReadSlot<Kind>(kExample.substr(0, n), "t"), SlotError) << n;
}

// The reader must never crash, whatever the bytes: mutate the example with
// a seeded generator and accept either a record or a SlotError.
TEST(SlotRead, MutatedFilesNeverCrashTheReader) {
    std::mt19937 rng(12345);
    // Mostly characters that mean something to XML or to numbers, plus bytes that do not form
    // valid UTF-8. A zero byte sits in the middle, so the length is taken with sizeof, less the
    // terminator; strlen would stop early.
    const char alphabet[] = "<>/=\"'&;!?-x yzint0123456789.E+-INFaN\n\xEF\xBB\xBF\x00\xff";
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string s = kExample;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // May equal the length, which insert and erase accept as the end of the string;
            // overwriting needs an existing character and so checks first.
            size_t at = rng() % (s.size() + 1);
            switch (rng() % 4) {
                case 0:
                    if (at < s.size()) s[at] = alphabet[rng() % (sizeof alphabet - 1)];
                    break;
                case 1:
                    s.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]);
                    break;
                case 2:
                    s.erase(at, rng() % 16);
                    break;
                default: {  // copy a slice elsewhere: repeats elements
                    // The modulus cannot be zero: at most 8 edits remove up to 15 characters each,
                    // 120 in all, and the example is much longer than that.
                    size_t from = rng() % s.size();
                    s.insert(at, s.substr(from, rng() % 64));
                }
            }
        }
        // Only SlotError is caught. Any other exception leaves the test body and fails the test.
        try {
            Info info = ReadSlot<Kind>(s, "fuzz");
            // What is accepted is consistent: the lists pair up.
            ASSERT_EQ(info._inventarAllObjectsTypes.size(), info._inventaresIDs.size());
            ASSERT_EQ(info._inventarAllObjectsCounts.size(), info._inventaresIDs.size());
            for (size_t i = 0; i < info._inventaresIDs.size(); ++i)
                ASSERT_EQ(info._inventarAllObjectsTypes[i].size(),
                          info._inventarAllObjectsCounts[i].size());
            ASSERT_EQ(info._interactivObjsStatuses.size(), info._interactivObjsIDs.size());
            ++accepted;
        } catch (const SlotError&) {
        }
    }
    // If every mutant were refused, the consistency checks above would never have run and the test
    // would prove little.
    EXPECT_GT(accepted, 0);
}

}  // namespace
