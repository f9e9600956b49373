/*
 * Checks how key-assignment lines are stored, read, labelled, rendered and applied. Two kinds of
 * line are covered: i92 lines for station keys and i14 lines for multima keys. Every test starts
 * from InitDataImage with all key marks and telephone-type layouts cleared. ImageDigest snapshots
 * show that a refused line changes nothing. Marks live in g_StationKeyLocks and g_MultimaKeyLocks,
 * apart from the two-byte kind/value entries. The round trip renders the whole i-command buffer,
 * scrambles the image, applies the lines and renders again to compare byte for byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/key_assignments.h"
#include "catalogue/line_buffer.h"
#include "engine/image.h"
#include "engine/startup.h"

namespace {

constexpr const char* kLocked = "\x95\xcf\x8d\x58\x95\x73\x89\xc2 c";  // 変更不可 c

class KeyAssignmentTest : public ::testing::Test {
protected:
    // The marks and layouts are cleared here so that each test starts with no key marked and no
    // key taken by a telephone type, whatever InitDataImage leaves in them.
    void SetUp() override {
        InitDataImage();
        std::memset(g_StationKeyLocks, 0, sizeof g_StationKeyLocks);
        std::memset(g_MultimaKeyLocks, 0, sizeof g_MultimaKeyLocks);
        std::memset(g_FixedKeyLayouts, 0, sizeof g_FixedKeyLayouts);
    }
    // g_FixedKeyLayouts is global and tests fill it through LayoutOf, so it is cleared again here
    // to keep those layouts out of later tests.
    void TearDown() override { std::memset(g_FixedKeyLayouts, 0, sizeof g_FixedKeyLayouts); }

    // Each key is a two-byte entry of kind then value, and keys are 1-based. Key 1 is at offset 0
    // and key 36 at offset 70.
    static uint8_t* Key92(unsigned station, unsigned key) {
        return StationKeyRecord(station) + 2 * (key - 1);
    }
    // Each station has 256 bytes: 8 banks of 32 bytes, each bank holding 16 two-byte keys. For
    // example, station 48, bank 4, key 9 is at 12032 + 96 + 16 = 12144.
    static uint8_t* Key14(unsigned station, unsigned bank, unsigned key) {
        return g_MultimaKeys + 256 * (station - 1) + 32 * (bank - 1) + 2 * (key - 1);
    }
    static void SetEntry(uint8_t* entry, uint8_t kind, uint8_t value) {
        entry[0] = kind;
        entry[1] = value;
    }
    // Packs kind and value into one string, so a single EXPECT_EQ against E compares both and
    // prints both on failure.
    static std::string Entry(const uint8_t* entry) {
        return {static_cast<char>(entry[0]), static_cast<char>(entry[1])};
    }
    static std::string E(uint8_t kind, uint8_t value) {
        return {static_cast<char>(kind), static_cast<char>(value)};
    }

    // Label (as many characters as written) and value text of a store-form line.
    static std::pair<std::string, std::string> Read(const std::string& line) {
        // The '~' fill and the "stale" value show exactly how many label characters
        // ReadKeyAssignmentText wrote (its return value n). They also show whether it replaced the
        // value text.
        char label[16];
        std::memset(label, '~', sizeof label);
        std::string value = "stale";
        const unsigned n = ReadKeyAssignmentText(line, label, value);
        return {std::string(label, n), value};
    }
    static std::string Label(uint8_t kind, uint8_t value) {
        // FormatKeyLabel returns the count of characters it wrote, and only that many are
        // compared.
        char out[16];
        return std::string(out, FormatKeyLabel(kind, value, out));
    }
    // The labels in these tests are 15 characters followed by 'c', so the text must be at most 15
    // characters.
    static std::string Padded(const std::string& text) { return text + std::string(15 - text.size(), ' '); }
    // A first byte of '1' is what makes a speed-dial entry count as in use for
    // StoreKeyAssignmentText, as ValuesThatStoreNothing shows.
    static void UseSpeedDialEntry(unsigned entry) { SpeedDialRecord(entry)[0] = '1'; }
    // The telephone type of key record s, whose layout tests may fill.
    static FixedKeyLayout& LayoutOf(unsigned s) { return g_FixedKeyLayouts[PortRecord(s)[2] & 0x3F]; }
    // Rendered lines are 192 characters. Columns 0, 16, 64 and 96 start the key text, display,
    // value and template fields.
    static std::string LineText(unsigned n, unsigned column, unsigned chars) {
        return std::string(g_ICommandLineBuffer[n].Field(column), chars);
    }
};

// Stations 101-156 map to indexes 1-56 and 301-348 to 57-104. Both 157-160 and 349-352 map to
// 105-108, and 353-378 map to 109-134. The inverse returns 157-160 for 105-108, so the mapping is
// not one-to-one there.
TEST_F(KeyAssignmentTest, StationNumbersAndKeyRecords) {
    const struct {
        uint16_t station;
        uint8_t index;
    } cases[] = {{101, 1},   {156, 56},  {157, 105}, {160, 108}, {301, 57},  {348, 104},
                 {349, 105}, {352, 108}, {353, 109}, {372, 128}, {378, 134}, {100, 0},
                 {161, 0},   {300, 0},   {379, 0},   {201, 0},   {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(MapStationToKeyIndex(c.station), c.index) << c.station;
    const struct {
        uint8_t index;
        uint16_t station;
    } inverse[] = {{0, 0},     {1, 101},   {56, 156},  {57, 301},  {104, 348}, {105, 157},
                   {108, 160}, {109, 353}, {128, 372}, {134, 378}, {135, 0},   {255, 0}};
    for (const auto& c : inverse) EXPECT_EQ(KeyIndexToStation(c.index), c.station) << int(c.index);
}

TEST_F(KeyAssignmentTest, StoreAndReadStationKeys) {
    std::string line = "i92=101#01-B,01";
    // The second argument 0 means the caller does not keep unlisted values, which matters for
    // marking. A return of 1 does not by itself mean anything was stored.
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(Entry(Key92(1, 1)), E(12, 0x01));
    EXPECT_EQ(Read(line), std::make_pair(Padded("\x8a\x4f\x90\xfc"
                                                "01") +
                                             "c",
                                         std::string("B,01")));  // 外線01

    // "A" is the cleared function key, and the caller's text says so.
    line = "i92=101#02-A";
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    // An A value is stored as kind 12 value 0, and the caller's line is rewritten to the text that
    // reads back.
    EXPECT_EQ(line, "i92=101#02-B,00");
    EXPECT_EQ(Entry(Key92(1, 2)), E(12, 0));

    // A letter selects the kind. For C, the first digit picks 0x7C or 0x8C and the last two digits
    // are kept as hex-coded digits (899 gives 0x99). F and H store the key index of the station,
    // so 301 gives 57 and 157 gives 105.
    const struct {
        const char* line;
        std::string entry;
    } stores[] = {
        {"i92=101#03-C,701", E(0x7C, 0x01)}, {"i92=101#04-C,899", E(0x8C, 0x99)},
        {"i92=101#05-E,#", E(15, 12)},       {"i92=101#06-F,301", E(10, 57)},
        {"i92=101#07-F,375", E(10, 131)},    {"i92=101#08-G,920", E(28, 1)},
        {"i92=101#09-H,157", E(13, 105)},    {"i92=101#10-I,05", E(30, 5)},
        {"i92=101#11-J,07", E(46, 7)},       {"i92=101#12-K,12", E(62, 12)},
        {"i92=101#13-L,34", E(78, 34)},
    };
    for (const auto& s : stores) {
        std::string text = s.line;
        EXPECT_EQ(StoreKeyAssignmentText(text, 0), 1) << s.line;
        // The two key digits sit at columns 8-9, and the value text starts at column 11 after the
        // '-'.
        const unsigned key = static_cast<unsigned>(std::stoi(std::string(s.line + 8, 2)));
        EXPECT_EQ(Entry(Key92(1, key)), s.entry) << s.line;
        EXPECT_EQ(Read(s.line).second, std::string(s.line + 11)) << s.line;
    }
}

TEST_F(KeyAssignmentTest, ValuesThatStoreNothing) {
    // A known entry of kind 12 value 5 is placed first, so any store would be visible. Each
    // refused value still returns 1.
    SetEntry(Key92(1, 20), 12, 0x05);
    for (const char* text : {"i92=101#20-F,250", "i92=101#20-F,379", "i92=101#20-H,149", "i92=101#20-H,800",
                             "i92=101#20-1,0123", "i92=101#20-1,12", "i92=101#20-Z,00"}) {
        std::string line = text;
        EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1) << text;
        EXPECT_EQ(Entry(Key92(1, 20)), E(12, 0x05)) << text;
        EXPECT_EQ(g_StationKeyLocks[0][19], 0u) << text;  // an unlisted letter marks only a shorter line
    }
    // A speed-dial entry is stored only while it is in use; it reads back as its entry number.
    UseSpeedDialEntry(123);
    std::string line = "i92=101#20-1,0123";
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(Entry(Key92(1, 20)), E(0xC0, 0x7B));
    EXPECT_EQ(Read(line).second, "1,0123");
}

// i92 covers only indexes 1-48 (stations 101-148) and keys 1-36. i14 covers keys 1-16. A bad
// prefix or a truncated line is also refused.
TEST_F(KeyAssignmentTest, IndexesOutOfRangeStoreNothing) {
    // The digest is taken before both storing and reading each line, so any write into the image
    // by either call would show.
    const uint64_t before = ImageDigest();
    for (const char* text :
         {"i92=100#01-B,01", "i92=373#01-B,01", "i92=201#01-B,01", "i92=101#00-B,01", "i92=101#37-B,01",
          "i14_101_17_1-B,01", "i14_101_00_1-B,01", "i14_373_01_1-B,01", "x92=101#01-B,01", "i9"}) {
        std::string line = text;
        EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1) << text;
        char label[16];
        std::string value;
        ReadKeyAssignmentText(text, label, value);
    }
    EXPECT_EQ(ImageDigest(), before);
    for (const auto& station : g_StationKeyLocks) {
        for (uint32_t lock : station) ASSERT_EQ(lock, 0u);
    }
    // A key outside the tables reads as an empty key.
    EXPECT_EQ(Read("i92=100#01-").second, "A,00");
    EXPECT_EQ(Read("i14_101_17_1").second, "A,00");
}

TEST_F(KeyAssignmentTest, MarksOfEmptyAndUnlistedValues) {
    // An empty value stores nothing but marks the key. It then reads back as the locked label with
    // an empty value, and a later valid store clears the mark.
    std::string line = "i92=101#05-";
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(g_StationKeyLocks[0][4], 1u);
    EXPECT_EQ(Read("i92=101#05-"), std::make_pair(std::string(kLocked), std::string()));
    line = "i92=101#05-B,07";
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(g_StationKeyLocks[0][4], 0u);
    EXPECT_EQ(Entry(Key92(1, 5)), E(12, 7));

    // An unlisted letter marks a short line unless the caller keeps unknown values.
    line = "i92=101#06-Z";
    // With argument 1 the unlisted Z leaves the key unmarked; with 0 the same 12-character line
    // marks it.
    EXPECT_EQ(StoreKeyAssignmentText(line, 1), 1);
    EXPECT_EQ(g_StationKeyLocks[0][5], 0u);
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(g_StationKeyLocks[0][5], 1u);
    // The i14 form is station_key_bank: key 02 of bank 3 is mark [0][2][1].
    line = "i14_101_02_3nZ";  // 14 characters: an i14 line of up to 14 is marked
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(g_MultimaKeyLocks[0][2][1], 1u);
    EXPECT_EQ(Read(line).first, kLocked);
}

TEST_F(KeyAssignmentTest, MultimaKeys) {
    // Key 16 of bank 8 is entry Key14(1, 8, 16).
    std::string line = "i14_101_16_8nB_05";
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(Entry(Key14(1, 8, 16)), E(12, 0x05));
    line = "i14_101_16_8nA_00";
    // On an i14 line, A stores kind 0 value 0, unlike i92 where it becomes kind 12 value 0.
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 1);
    EXPECT_EQ(Entry(Key14(1, 8, 16)), E(0, 0));
    EXPECT_EQ(Read(line),
              std::make_pair(Padded("\x93\x6f\x98\x5e\x82\xc8\x82\xb5") + "c", std::string("A,00")));

    // A bank outside 1-8 with a value that decodes is refused.
    const uint64_t before = ImageDigest();
    for (const char* text : {"i14_101_01_9nB_05", "i14_101_01_0nB_05"}) {
        line = text;
        // Unlike the other refusals, which return 1, a bank of 0 or 9 returns 0.
        EXPECT_EQ(StoreKeyAssignmentText(line, 0), 0) << text;
    }
    EXPECT_EQ(ImageDigest(), before);

    // An entry that refers to a station key shows that key's fixed assignment.
    SetEntry(Key14(1, 2, 3), 0x0E, 7);
    LayoutOf(1).Cli[6] = 12;
    EXPECT_EQ(Read("i14_101_03_2").second, "K,12");
}

TEST_F(KeyAssignmentTest, KeysFixedByTheTelephoneType) {
    // Dil, Cli and Cld entry i take key i+1, with kinds 30, 62 and 78. The Park entry set to 4
    // surfaces as key 4 with kind 46 and value 4.
    FixedKeyLayout& layout = LayoutOf(1);
    layout.Dil[0] = 5;
    layout.Cli[1] = 6;
    layout.Cld[2] = 7;
    layout.Park[10] = 4;
    uint8_t kind = 0, value = 0;
    const struct { uint8_t key, kind, value; } fixed[] = {{1, 30, 5}, {2, 62, 6}, {3, 78, 7}, {4, 46, 4}};
    for (const auto& f : fixed) {
        ASSERT_EQ(GetFixedKeyAssignment(1, f.key, 0, &kind, &value), 1) << int(f.key);
        EXPECT_EQ(kind, f.kind);
        EXPECT_EQ(value, f.value);
    }
    // Key 0, a key with no layout entry, and key 37 all report no fixed assignment.
    for (uint8_t key : {0, 5, 37}) EXPECT_EQ(GetFixedKeyAssignment(1, key, 0, &kind, &value), 0) << int(key);
    // The same lookup also reports nothing when the third argument is nonzero or when the key
    // record index is 0.
    EXPECT_EQ(GetFixedKeyAssignment(1, 1, 1, &kind, &value), 0);
    EXPECT_EQ(GetFixedKeyAssignment(0, 1, 0, &kind, &value), 0);

    const std::string before = Entry(Key92(1, 1));
    std::string line = "i92=101#01-B,09";
    // A store onto a key taken by the layout returns 0 and leaves the entry as it was. Reading
    // shows the layout's assignment instead of the stored one.
    EXPECT_EQ(StoreKeyAssignmentText(line, 0), 0);
    EXPECT_EQ(Entry(Key92(1, 1)), before);
    EXPECT_EQ(Read(line), std::make_pair(Padded("DILIN:05") + "c", std::string("I,05")));
    EXPECT_EQ(Read("i92=101#04-").second, "J,04");
}

TEST_F(KeyAssignmentTest, LabelsOfEveryKind) {
    const struct {
        uint8_t kind, value;
        std::string label;
    } cases[] = {
        {0, 0, Padded("\x93\x6f\x98\x5e\x82\xc8\x82\xb5")},            // 登録なし
        {10, 57, Padded("\x93\xe0\x90\xfc\xdc\xdd\xc0\xaf\xc1:301")},  // 内線ﾜﾝﾀｯﾁ:301
        {0xC0, 0x7B, Padded("\x92\x5a\x8f\x6b :0123")},                // 短縮 :0123
        {0xE7, 0x0F, Padded("\x92\x5a\x8f\x6b :9999")},
        {12, 0x00, Padded("\x8b\x40\x94\x5c\x82\xc8\x82\xb5")},  // 機能なし
        {12, 0x16,
         Padded("\x8a\x4f\x90\xfc"
                "16")},                               // 外線16
        {12, 0x17, Padded("")},                       // beyond table A
        {0x7C, 0x31, Padded("ACD\x90\xd8\x91\xd6")},  // ACD切替
        {0x8C, 0x99,
         Padded("\x96\xe9\x8a\xd4\x90\xd8\x91\xd6"
                "DH")},  // 夜間切替DH
        {0x9C, 0x09,
         Padded("\x96\xe9\x8a\xd4\x90\xd8\x91\xd6"
                "09")},                                 // 夜間切替09
        {13, 105, Padded("\xce\xde\xaf\xb8\xbd:157")},  // ﾎﾞｯｸｽ:157
        {13, 250, Padded("\xce\xde\xaf\xb8\xbd:801")},
        {15, 12, Padded("<\xc0\xde\xb2\xd4\xd9:#>")},    // <ﾀﾞｲﾔﾙ:#>
        {15, 13, Padded("<\x8d\xc4\x94\xad\x90\x4d>")},  // <再発信>
        {15, 20, Padded("<\x93\xe0\x90\xfc>")},          // <内線>
        {15, 0, Padded("")},
        {0x1B, 0xEB, Padded("\x92\x5a\x8f\x6b :1*-")},  // 短縮 :1*-
        {28, 0x01, Padded("\xba\xd2\xdd\xc4-VM")},      // ｺﾒﾝﾄ-VM
        {30, 5, Padded("DILIN:05")},
        {46, 7, Padded("\xca\xdf\xb0\xb8:07")},    // ﾊﾟｰｸ:07
        {62, 12, Padded("\x92\x85\x90\x4dI:12")},  // 着信I:12
        {78, 34,
         Padded("\x92\x85\x90\x4d"
                "D:34")},  // 着信D:34
    };
    // Every label is 15 characters followed by 'c'. A value beyond a kind's table, such as 12/0x17
    // or 15/0, gives an all-blank label.
    for (const auto& c : cases)
        EXPECT_EQ(Label(c.kind, c.value), c.label + "c") << int(c.kind) << "/" << int(c.value);
    // Kinds 14 (also written 0x0E), 1, 0xAC and 0xBF all read as the locked label.
    for (uint8_t kind : {1, 14, 0x0E, 0xAC, 0xBF}) EXPECT_EQ(Label(kind, 0), kLocked) << int(kind);
    // A short label leaves the rest of the caller's 16 characters alone.
    char out[16];
    // The 16 bytes are prefilled so that the returned count of 10 can be checked against the bytes
    // actually written.
    std::memset(out, '~', sizeof out);
    EXPECT_EQ(FormatKeyLabel(0xAC, 0, out), 10u);
    EXPECT_EQ(std::string(out, 16), std::string(kLocked) + "~~~~~~");
}

// FormatKeyFunction writes into g_ICommandWork right after the command text. Its output can differ
// from FormatKeyLabel for the same entry: 0x1B/0xEB ends "1*H" here but "1*-" as a label.
TEST_F(KeyAssignmentTest, ICommandDisplayLabels) {
    const struct {
        const char* command;
        uint8_t kind, value;
        std::string display;
    } cases[] = {
        {"i92=101#01-", 0xC0, 0x7B,
         std::string("\x92\x5a\x8f\x6b:0123") + std::string(5, ' ') + '\0' + "   c"},
        {"i14=101#116-", 0x1B, 0xEB,
         std::string("\x92\x5a\x8f\x6b:1*H") + std::string(6, ' ') + '\0' + "   c"},
        {"i92=101#01-", 15, 0, "<       >" + std::string(9, ' ') + "c"},
        {"i92=101#01-", 0x0E, 0, std::string(18, ' ') + "c"},
    };
    for (const auto& c : cases) {
        // The work area is reset to blanks and refilled with the command, so each case starts
        // alike.
        std::memset(g_ICommandWork, ' ', sizeof g_ICommandWork);
        std::memcpy(g_ICommandWork, c.command, std::strlen(c.command));
        FormatKeyFunction(c.kind, c.value);
        EXPECT_EQ(std::string(g_ICommandWork + std::strlen(c.command), c.display.size()), c.display)
            << c.command;
    }
}

TEST_F(KeyAssignmentTest, ICommandCatalogue) {
    // i92 rows come first: 48 stations × 36 keys gives indexes 0-1727. i14 rows follow: 48
    // stations × 8 banks × 16 keys gives 1728-7871. Row 7872 starts with 0xFF to end both tables.
    EXPECT_EQ(std::string(g_ICommandKeys[0].Text, 12), "i92=101#01-\x10");
    EXPECT_EQ(std::string(g_ICommandTemplates[0].Text, 18), "i92=101#01-      \x10");
    EXPECT_EQ(std::string(g_ICommandKeys[1727].Text, 12), "i92=148#36-\x10");
    EXPECT_EQ(std::string(g_ICommandKeys[1728].Text, 12), "i14=101#11-\x10");
    EXPECT_EQ(std::string(g_ICommandTemplates[1728].Text, 17), "i14=101#11-     \x10");
    EXPECT_EQ(std::string(g_ICommandKeys[1728 + 15].Text, 13), "i14=101#116-\x10");
    EXPECT_EQ(std::string(g_ICommandKeys[7871].Text, 13), "i14=148#816-\x10");
    EXPECT_EQ(static_cast<uint8_t>(g_ICommandKeys[7872].Text[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(g_ICommandTemplates[7872].Text[0]), 0xFF);
}

TEST_F(KeyAssignmentTest, RenderICommands) {
    EXPECT_EQ(RenderICommands(1), 3);
    for (unsigned n : {0u, 7871u, 15999u}) EXPECT_EQ(LineText(n, 0, 192), std::string(192, ' ')) << n;

    SetEntry(Key92(1, 1), 12, 0x01);
    g_StationKeyLocks[0][1] = 1;
    ASSERT_EQ(RenderICommands(146), 0);
    EXPECT_EQ(LineText(0, 0, 16), "i92=101#01-     ");
    EXPECT_EQ(LineText(0, 16, 48), "i92=101#01-" +
                                       Padded("\x8a\x4f\x90\xfc"
                                              "01") +
                                       "   c" + std::string(18, ' '));
    EXPECT_EQ(LineText(0, 64, 32), "B,01" + std::string(28, ' '));
    EXPECT_EQ(LineText(0, 96, 32), "i92=101#01-      " + std::string(15, ' '));
    EXPECT_EQ(LineText(1, 16, 22), "i92=101#02-\x95\xcf\x8d\x58\x95\x73\x89\xc2  c");  // 変更不可  c
    EXPECT_EQ(LineText(1, 64, 32), std::string(32, ' '));
    EXPECT_EQ(LineText(1728, 16, 30), "i14=101#11-" + Padded("\x93\x6f\x98\x5e\x82\xc8\x82\xb5") + "   c");
    EXPECT_EQ(LineText(1728, 64, 4), "A,00");
    EXPECT_EQ(LineText(7871, 0, 12), "i14=148#816-");
    EXPECT_TRUE(g_ICommandLineBuffer[7872].EndsList());
    EXPECT_EQ(LineText(7872, 0, 192), std::string(192, ' '));
}

// Every kind of value survives rendering and applying, the marks included; applying the
// rendering of the factory image changes nothing.
TEST_F(KeyAssignmentTest, RenderAndApplyRoundTrip) {
    // Each kind of entry is set on a different key, together with one mark of each sort, so that
    // the render and apply round trip exercises them all.
    SetEntry(Key92(1, 20), 0xC0, 0x7B);
    SetEntry(Key92(2, 1), 10, 131);
    SetEntry(Key92(2, 2), 13, 249);
    SetEntry(Key92(2, 3), 0x9C, 0x20);
    SetEntry(Key92(2, 4), 15, 17);
    SetEntry(Key92(2, 5), 28, 10);
    SetEntry(Key92(2, 6), 46, 9);
    SetEntry(Key92(2, 7), 0, 0);
    SetEntry(Key14(3, 1, 1), 0xE7, 0x0F);  // 1,9999: six characters in five template blanks
    SetEntry(Key14(3, 8, 16), 62, 3);
    SetEntry(Key14(48, 4, 9), 0x7C, 0x31);
    g_StationKeyLocks[47][35] = 1;
    g_MultimaKeyLocks[47][7][15] = 1;

    const uint64_t image = ImageDigest();
    ASSERT_EQ(RenderICommands(146), 0);
    std::string first(reinterpret_cast<const char*>(g_ICommandLineBuffer), 192u * kICommandRows);
    EXPECT_EQ(LineText(1728 + 2 * 128, 64, 6), "1,9999");
    EXPECT_EQ(LineText(20 - 1, 64, 6), "1,0123");
    EXPECT_EQ(LineText(36 + 1, 64, 5), "H,800");

    // Scramble what the lines carry, then apply them.
    SetEntry(Key92(2, 1), 12, 0);
    SetEntry(Key14(3, 1, 1), 0, 0);
    g_StationKeyLocks[47][35] = 0;
    g_MultimaKeyLocks[47][7][15] = 0;
    // The call with argument 1 returns 3, like RenderICommands(1).
    EXPECT_EQ(ApplyICommands(1), 3);
    ASSERT_EQ(ApplyICommands(146), 0);
    EXPECT_EQ(ImageDigest(), image);
    EXPECT_EQ(g_StationKeyLocks[47][35], 1u);
    EXPECT_EQ(g_MultimaKeyLocks[47][7][15], 1u);

    ASSERT_EQ(RenderICommands(146), 0);
    // Rendering again after applying must reproduce the first rendering byte for byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_ICommandLineBuffer), first.size()), first);
}

// Applying is more permissive than storing. F accepts any three digits (250 gives index 0), an
// unused speed-dial entry is stored (456 gives 0xC1/0xC8), and H,800 stores 249. Blank and
// unlisted values mark the key, while H,807 stores nothing and leaves the key unmarked.
TEST_F(KeyAssignmentTest, ApplyDiffersFromStore) {
    BlankICommandLineBuffer();
    const auto apply = [](unsigned line, const char* value) {
        // Values are written at the value column of an otherwise blank line; line n is key n+1 of
        // station 101.
        std::memcpy(g_ICommandLineBuffer[line].Field(kLineValueColumn), value, std::strlen(value));
    };
    apply(0, "A,00");    // kind 0 for i92 as well
    apply(1, "1,0456");  // an entry not in use
    apply(2, "F,250");   // any three digits
    apply(3, "H,800");   // box 800
    apply(4, "Q,12");    // unlisted: marked
    LayoutOf(1).Dil[5] = 9;
    g_StationKeyLocks[0][5] = 1;
    apply(5, "B,03");   // a fixed key is left alone, its mark cleared
    apply(7, "H,807");  // no box beyond 806
    const std::string key7 = Entry(Key92(1, 7));
    const std::string key8 = Entry(Key92(1, 8));
    ASSERT_EQ(ApplyICommands(146), 0);
    EXPECT_EQ(Entry(Key92(1, 1)), E(0, 0));
    EXPECT_EQ(Entry(Key92(1, 2)), E(0xC1, 0xC8));
    EXPECT_EQ(Entry(Key92(1, 3)), E(10, 0));
    EXPECT_EQ(Entry(Key92(1, 4)), E(13, 249));
    EXPECT_EQ(g_StationKeyLocks[0][4], 1u);
    EXPECT_EQ(Entry(Key92(1, 6)), E(12, 0x06));
    EXPECT_EQ(g_StationKeyLocks[0][5], 0u);
    // A blank value marks the key and stores nothing.
    EXPECT_EQ(Entry(Key92(1, 7)), key7);
    EXPECT_EQ(g_StationKeyLocks[0][6], 1u);
    EXPECT_EQ(Entry(Key92(1, 8)), key8);
    EXPECT_EQ(g_StationKeyLocks[0][7], 0u);
}

}  // namespace
