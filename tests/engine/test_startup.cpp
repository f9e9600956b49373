// Start-up initialisation, the factory image, the field repair and the command-file reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/factory_defaults.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/startup.h"
#include "engine/terminal.h"
#include "files/user_info.h"

namespace {

// Digest of the whole image after start-up. Recorded after comparing the image byte for byte,
// table by table, with the factory content: every area of the directory (port, entry, numbering,
// dial-number, system-value and schedule tables, the validity markers, capacity mode and slot
// table), every table outside the directory that has factory content (port IP and LAN tables,
// port numbers, entry tables, loose values, prefix and schedule tables, name-index records), the
// station key records with their companion bytes, and the zero content of all other tables.
// Bytes 28-31 of g_SystemValues3 hold the chosen codes 000 and 083, bytes 28-32 of
// g_SystemValues114 the fixed default bytes.
constexpr uint64_t kFactoryImageDigest = 0xa707213549f61c25ull;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { InitDataImage(); }
};

bool AllBytes(const uint8_t* p, size_t n, uint8_t v) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != v) return false;
    }
    return true;
}

TEST_F(StartupTest, FactoryImageDigest) {
    EXPECT_EQ(ImageDigest(), kFactoryImageDigest);
}

TEST_F(StartupTest, SecondStartUpAfterChangesGivesTheSameState) {
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        const ImageTable& table = g_ImageTables[t];
        for (uint32_t i = 0; i < table.Size; i += 97) table.Start[i] ^= 0x5A;
        table.Start[table.Size - 1] ^= 0xA5;
    }
    g_TerminalWork[0].EntryState = 9;
    g_TerminalWork[247].DisplayLine[3] = 'x';
    std::memset(&g_ProgrammingContext, 0x33, 96);
    std::memcpy(g_UserName, "someone", 8);
    g_UserMemo[72] = 'z';
    InitDataImage();
    EXPECT_EQ(ImageDigest(), kFactoryImageDigest);
    EXPECT_EQ(g_TerminalWork[0].EntryState, 0);
    EXPECT_EQ(g_TerminalWork[247].DisplayLine[3], 0);
    EXPECT_TRUE(AllBytes(reinterpret_cast<uint8_t*>(&g_ProgrammingContext), 96, 0));
    EXPECT_EQ(std::string(g_UserName), std::string(24, ' '));
    EXPECT_EQ(g_UserMemo[72], 0);
}

TEST_F(StartupTest, WorkRecordsContextAndUserInformation) {
    for (unsigned t = 1; t <= 248; ++t) {
        const uint8_t* r = reinterpret_cast<const uint8_t*>(GetTerminalWork(t));
        ASSERT_EQ(r[0], 0xA3) << t;
        ASSERT_TRUE(AllBytes(r + 1, sizeof(TerminalWork) - 1, 0)) << t;
    }
    EXPECT_TRUE(AllBytes(reinterpret_cast<const uint8_t*>(GetTerminalWork(249)), sizeof(TerminalWork), 0));

    struct Store {
        const char* text;
        size_t size;
        size_t blanks;
    };
    for (const Store& s :
         {Store{g_UserName, sizeof g_UserName, 24}, Store{g_UserPerson, sizeof g_UserPerson, 24},
          Store{g_UserPhone, sizeof g_UserPhone, 24}, Store{g_UserAreaCode, sizeof g_UserAreaCode, 10},
          Store{g_UserInstallDate, sizeof g_UserInstallDate, 24}, Store{g_UserMemo, sizeof g_UserMemo, 72}}) {
        EXPECT_EQ(s.size, s.blanks + 1);
        EXPECT_EQ(std::string(s.text), std::string(s.blanks, ' '));
        EXPECT_EQ(s.text[s.blanks], '\0');
    }
}

TEST_F(StartupTest, KeyDefaults) {
    // Terminal numbers: 101 for terminal 1, 148 for 48, none for 49; 157 at PortIndex 105, 378 at 206.
    const struct {
        unsigned port;
        uint8_t b0, b1;
    } numbers[] = {{1, 0x1A, 0x10},   {48, 0x14, 0x80},  {49, 0, 0},        {56, 0, 0},
                   {57, 0, 0},        {105, 0x15, 0x70}, {106, 0x15, 0x80}, {107, 0, 0},
                   {129, 0x3A, 0x10}, {206, 0x37, 0x80}, {207, 0, 0}};
    for (const auto& n : numbers) {
        const uint8_t* e = Record1<8>(g_PortNumbers, n.port);
        EXPECT_EQ(e[0], n.b0) << n.port;
        EXPECT_EQ(e[1], n.b1) << n.port;
    }
    EXPECT_EQ(GetWord(Record1<8>(g_PortIpTable, 1) + 6), 50101);
    EXPECT_EQ(GetWord(Record1<8>(g_PortIpTable, 56) + 6), 50156);
    EXPECT_EQ(GetWord(Record1<8>(g_PortIpTable, 57) + 6), 50201);
    EXPECT_EQ(GetWord(Record1<8>(g_PortIpTable, 105) + 6), 0);
    EXPECT_TRUE(AllBytes(g_PrefixTable, sizeof g_PrefixTable, 0xFF));
    EXPECT_EQ(GetWord(g_LanFixedPort), 8080);
    EXPECT_TRUE(AllBytes(g_SpeedDialPackedNumbers, sizeof g_SpeedDialPackedNumbers, 0));
    EXPECT_TRUE(AllBytes(g_SpeedDialArea, sizeof g_SpeedDialArea, 0));
    EXPECT_EQ(g_CapacityMode[0], 1);
    EXPECT_TRUE(AllBytes(g_SlotValues, 32, 0xFF));
    EXPECT_TRUE(AllBytes(g_SlotSubUnits, 32, 0xFF));
    EXPECT_EQ(g_Area126[0], 1);

    const uint8_t markers[4] = {0x00, 0x5A, 0xA5, 0xFF};
    for (unsigned e : {0u, 159u, 160u}) EXPECT_EQ(std::memcmp(g_AreaDirectory.Start[e], markers, 4), 0) << e;

    // Schedules 1-15 carry 1 in bytes 5 and 6 of every entry; schedules 0 and 16 are empty.
    EXPECT_TRUE(AllBytes(g_ScheduleTable, kScheduleSize, 0));
    EXPECT_TRUE(AllBytes(g_ScheduleTable + 16 * kScheduleSize, kScheduleSize, 0));
    EXPECT_EQ(g_ScheduleTable[kScheduleSize + 5], 1);
    EXPECT_EQ(g_ScheduleTable[15 * kScheduleSize + 6 * 32 + 3 * 8 + 6], 1);
    EXPECT_EQ(g_ScheduleTable[15 * kScheduleSize + 6 * 32 + 3 * 8 + 7], 0);

    // Station keys: functions 1-16 on keys 1-16, keys 17-36 empty, markers 0x80-0x8F.
    for (unsigned s : {1u, 128u}) {
        const uint8_t* r = StationKeyRecord(s);
        EXPECT_EQ(r[0], 0x0C);
        EXPECT_EQ(r[1], 0x01);
        EXPECT_EQ(r[30], 0x0C);
        EXPECT_EQ(r[31], 0x16);
        EXPECT_EQ(r[32], 0x0C);
        EXPECT_EQ(r[33], 0x00);
        EXPECT_EQ(r[72], 0x80);
        EXPECT_EQ(r[87], 0x8F);
        EXPECT_EQ(r[88], 0);
        EXPECT_EQ(r[419], 0xA4);
        EXPECT_EQ(r[422], 0xA7);
    }

    // Codes 000 and 083 hold their four factory characters, never blank. Compared without
    // printing the password.
    const uint16_t password = PackFourDialDigits(kFactoryMaintenancePassword);
    EXPECT_TRUE(g_SystemValues3[28] == (password >> 8) && g_SystemValues3[29] == (password & 0xFF));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(((password >> (4 * i)) & 0x0F) != 0);
    EXPECT_EQ(g_SystemValues3[30], 0xAA);
    EXPECT_EQ(g_SystemValues3[31], 0xAA);
    EXPECT_EQ(std::memcmp(g_SystemValues114 + 28, kFixedDefaultBytes, 5), 0);
}

// Fields that only the repair gives their factory value come back from zero.
TEST_F(StartupTest, RepairRestoresFactoryFieldsFromZero) {
    for (const auto& [p, n] : {std::pair{g_Entry4Values, sizeof g_Entry4Values},
                               {g_Value9434, 1},
                               {g_Value9438, 1},
                               {g_ByteTable90, sizeof g_ByteTable90},
                               {g_Entry15Values120, 15},
                               {g_LooseValuesD + 1, 15},
                               {g_LooseValuesD + 33, 1},
                               {g_PortRecords8, sizeof g_PortRecords8},
                               {g_PortRecords4, sizeof g_PortRecords4},
                               {g_Port3ddValues742, sizeof g_Port3ddValues742},
                               {g_Entry48Extra, sizeof g_Entry48Extra},
                               {g_PortGroupValues743, sizeof g_PortGroupValues743},
                               {g_Values9536, sizeof g_Values9536},
                               {g_Entry9Nibbles749, sizeof g_Entry9Nibbles749},
                               {g_Entry96Nibbles, sizeof g_Entry96Nibbles},
                               {g_Entry15TerminalWords, sizeof g_Entry15TerminalWords},
                               {g_Entry15Modes9167, 15},
                               {g_PortModes9167, 248},
                               {g_Entry6Records, sizeof g_Entry6Records}}) {
        std::memset(p, 0, n);
    }
    for (unsigned p = 1; p <= 248; ++p) Record1<12>(g_PortRecords12A, p)[11] = 0;
    for (unsigned n = 1; n <= 5; ++n) Record1<4>(g_Entry5Values9203, n)[1] = 0;
    for (unsigned n = 1; n <= 15; ++n) {
        uint8_t* r = Record1<4>(g_Entry15Values438, n);
        r[1] = 0x01;
        r[2] = 0x65;
        r[3] = 0x99;
    }
    for (unsigned e = 0; e < 16; ++e) {
        Record0<4>(g_Entry15Table4, e)[2] = 0x01;
        if (e >= 2) Record0<4>(g_Entry15Table4, e)[3] = 0;
    }
    g_SystemValues80[485] = 0xD2;
    for (unsigned p = 117; p <= 128; ++p) PortRecord(p)[1] = 0x9E;
    for (unsigned p = 105; p <= 108; ++p) Record1<8>(g_PortIpTable, p)[4] = 0x77;

    RepairImageFields();
    EXPECT_EQ(ImageDigest(), kFactoryImageDigest);
}

TEST_F(StartupTest, RepairRules) {
    // A terminal-word row with a single zero word stays; two zero words reset the whole row.
    uint8_t* row1 = Record1<kEntry15TerminalRowSize>(g_Entry15TerminalWords, 1);
    uint8_t* row2 = Record1<kEntry15TerminalRowSize>(g_Entry15TerminalWords, 2);
    SetWord(0, row1 + 10);
    SetWord(0, row2 + 10);
    SetWord(0, row2 + 402);
    SetWord(0x1234, row2 + 20);
    row1[404] = 0;
    // Rows of the two 15-entry tables that differ after the bit fix: the loose row wins.
    g_LooseValuesD[3] = 0x05;
    g_Entry15Values120[2] = 0x0B;
    // Any port with byte 5 differing from byte 2 makes every port's byte 5 take byte 2.
    Record1<8>(g_PortRecords8, 9)[2] = 0xF3;
    Record1<8>(g_PortRecords8, 200)[2] = 0x02;
    // Byte 2 of g_Entry15Values438 also accepts 0x99, byte 3 does not; 0x65 is refused.
    Record1<4>(g_Entry15Values438, 1)[2] = 0x99;
    Record1<4>(g_Entry15Values438, 1)[3] = 0x99;
    Record1<4>(g_Entry15Values438, 2)[2] = 0x65;
    Record1<4>(g_Entry15Values438, 2)[3] = 0x64;
    // Class bytes: each nibble is judged on the byte as it was.
    Record1<4>(g_Entry9Nibbles749, 1)[0] = 0x47;  // high nibble fine, low out
    Record1<4>(g_Entry9Nibbles749, 2)[1] = 0x54;  // high out, low fine
    Record1<4>(g_Entry9Nibbles749, 9)[2] = 0x00;
    // Mode bytes below 0x40 gain bit 7 (entries) or bit 6 (ports); bits 5-4 of 0 become 1.
    g_Entry15Modes9167[0] = 0x21;
    g_PortModes9167[0] = 0x01;
    g_PortModes9167[1] = 0xC0;

    RepairImageFields();

    EXPECT_EQ(GetWord(row1 + 10), 0);
    EXPECT_EQ(row1[404], 1);
    for (unsigned w = 0; w < 202; ++w) ASSERT_EQ(GetWord(row2 + 2 * w), 0xFFFF) << w;
    EXPECT_EQ(g_Entry15Values120[2], 0x05);
    EXPECT_EQ(g_LooseValuesD[3], 0x05);
    EXPECT_EQ(Record1<8>(g_PortRecords8, 9)[5], 0x03);
    EXPECT_EQ(Record1<8>(g_PortRecords8, 9)[2], 0xF3);
    EXPECT_EQ(Record1<8>(g_PortRecords8, 200)[5], 0x02);
    EXPECT_EQ(Record1<8>(g_PortRecords8, 1)[5], 0x04);
    EXPECT_EQ(Record1<4>(g_Entry15Values438, 1)[2], 0x99);
    EXPECT_EQ(Record1<4>(g_Entry15Values438, 1)[3], 0x10);
    EXPECT_EQ(Record1<4>(g_Entry15Values438, 2)[2], 0x20);
    EXPECT_EQ(Record1<4>(g_Entry15Values438, 2)[3], 0x64);
    EXPECT_EQ(Record1<4>(g_Entry9Nibbles749, 1)[0], 0x43);
    EXPECT_EQ(Record1<4>(g_Entry9Nibbles749, 2)[1], 0x14);
    EXPECT_EQ(Record1<4>(g_Entry9Nibbles749, 9)[2], 0x22);
    EXPECT_EQ(g_Entry15Modes9167[0], 0xA1);
    EXPECT_EQ(g_PortModes9167[0], 0x51);
    EXPECT_EQ(g_PortModes9167[1], 0xD0);
}

TEST_F(StartupTest, PackSpeedDialDigitsDropsSeparatorsAndStopsAtTheEnd) {
    uint8_t* number = SpeedDialRecord(7);
    number[0] = 0xE1;  // 1, 14
    number[1] = 0x02;  // 2, 0
    number[2] = 0x03;  // 3 after the end
    PackSpeedDialDigits(7);
    const uint8_t* packed = g_SpeedDialPackedNumbers + 7 * 12;
    EXPECT_EQ(packed[0], 0x21);
    EXPECT_TRUE(AllBytes(packed + 1, 11, 0));

    // 24 nibbles without an end, separators in between.
    uint8_t* full = SpeedDialRecord(999);
    for (unsigned b = 0; b < 12; ++b) full[b] = 0x9E;
    PackSpeedDialDigits(999);
    const uint8_t* p999 = g_SpeedDialPackedNumbers + 999 * 12;
    EXPECT_TRUE(AllBytes(p999, 6, 0x99));
    EXPECT_TRUE(AllBytes(p999 + 6, 6, 0));

    // Entries past the packed table write nothing.
    SpeedDialRecord(1000)[0] = 0x11;
    const uint64_t before = ImageDigest();
    PackSpeedDialDigits(1000);
    PackSpeedDialDigits(0xFFFF);
    EXPECT_EQ(ImageDigest(), before);
}

TEST_F(StartupTest, ResetForCommandFileClearsTheReplayedTables) {
    // Fill the image with a pattern, then check what the reset leaves.
    for (unsigned t = 0; t < g_ImageTableCount; ++t) {
        std::memset(g_ImageTables[t].Start, 0x77, g_ImageTables[t].Size);
    }
    EXPECT_EQ(ResetForCommandFile(), 1);

    struct Span {
        const char* what;
        const uint8_t* table;
        unsigned recordSize, first, last, b0, b1;
        uint8_t value;
    };
    const Span spans[] = {
        {"station keys map", g_StationKeys, 423, 1, 128, 152, 221, 0},
        {"area 151", g_Area151, 12, 1, 99, 0, 7, 0},
        {"values 148", g_SystemValues148, 944, 1, 1, 4, 19, 0},
        {"values 122", g_SystemValues122, 160, 1, 1, 84, 111, 0},
        {"table 180", g_Entry15Table180, 180, 1, 16, 2, 73, 0},
        {"texts 9284", g_Entry48Texts9284, 15, 1, 48, 0, 9, 0},
        {"numbers 103", g_Numbers103, 8, 1, 20, 0, 7, 0},
        {"numbers 166", g_Numbers166, 4, 1, 16, 0, 3, 0},
        {"area 87 low bits", g_Area087, 196, 1, 1, 0, 3, 0x60},
        {"dial numbers 168", g_DialNumbers168, 6, 1, 16, 0, 1, 0},
        {"port number records", g_PortNumberRecords, 10, 1, 264, 4, 7, 0},
        {"port 104 records", g_Port104Records, 8, 1, 32, 0, 0, 0},
        {"port numbers", g_PortNumbers, 8, 1, 248, 0, 3, 0},
        {"number plan", g_NumberPlan, 60, 1, 1, 0, 54, 0},
        {"owner 7", g_Owner7Numbers, 200, 1, 1, 0, 103, 0},
        {"owner 6", g_Owner6Numbers, 2, 1, 48, 0, 1, 0},
        {"owner 8", g_Owner8Numbers, 100, 1, 1, 0, 99, 0},
        {"numbers 162", g_Numbers162, 4, 1, 32, 0, 2, 0},
        {"link entries", g_PortLinkEntries, 8, 1, 1, 0, 7, 0},
        {"numbers 9210", g_Numbers9210, 18, 1, 5, 0, 15, 0},
        {"port records 12B", g_PortRecords12B, 12, 1, 248, 5, 6, 0},
        {"3dd records", g_Port3ddRecords, 20, 1, 120, 0, 14, 0},
        {"port records byte 15", g_PortRecords, 52, 1, 248, 15, 15, 0},
        {"port records byte 16", g_PortRecords, 52, 1, 248, 16, 16, 0x90},
        {"dial numbers 089", g_DialNumbers089, 12, 1, 60, 0, 7, 0},
        {"dial numbers 142", g_DialNumbers142, 8, 1, 64, 0, 7, 0},
        {"entry 64 records", g_Entry64Records, 20, 1, 64, 1, 16, 0},
        {"numbers 165", g_Numbers165, 4, 1, 16, 0, 3, 0},
        {"values 99", g_SystemValues99, 4, 1, 1, 0, 1, 0},
        {"dial numbers 423", g_DialNumbers423, 8, 1, 80, 0, 7, 0},
        {"numbers 141", g_Numbers141, 8, 1, 32, 0, 4, 0},
        {"number pairs 361", g_NumberPairs361, 12, 1, 96, 0, 11, 0},
        {"values 80", g_SystemValues80, 492, 1, 1, 31, 33, 0},
        {"entry 4 byte 1", g_Entry4Records, 44, 1, 4, 1, 1, 0x50},
        {"entry 4 byte 2", g_Entry4Records, 44, 1, 4, 2, 2, 0x10},
        {"entry 4 bytes 6-29", g_Entry4Records, 44, 1, 4, 6, 29, 0},
        {"values 40", g_SystemValues40, 56, 1, 1, 38, 53, 0},
    };
    for (const Span& s : spans) {
        for (unsigned r = s.first; r <= s.last; ++r) {
            const uint8_t* rec = s.table + (r - 1) * s.recordSize;
            for (unsigned b = s.b0; b <= s.b1; ++b) ASSERT_EQ(rec[b], s.value) << s.what << " record " << r;
        }
    }
    // Neighbours stay.
    for (unsigned r = 1; r <= 32; ++r) EXPECT_EQ(Record1<8>(g_Port104Records, r)[1], 0x20 + r - 1);
    EXPECT_EQ(Record1<8>(g_Port104Records, 33)[0], 0x77);
    EXPECT_EQ(Record1<8>(g_Port104Records, 33)[1], 0x77);
    EXPECT_EQ(g_DialNumbers168[16 * 6], 0x77);
    EXPECT_EQ(g_Area087[6], 0x77);  // byte 2 of dial number 168 record 1
    EXPECT_EQ(g_SystemValues80[30], 0x77);
    EXPECT_EQ(g_SystemValues80[34], 0x77);
    EXPECT_EQ(g_NumberPlan[55], 0x77);
    EXPECT_EQ(g_Numbers162[3], 0x77);
    EXPECT_EQ(Record1<20>(g_Entry64Records, 1)[0], 0x77);
    EXPECT_EQ(Record1<20>(g_Entry64Records, 1)[17], 0x77);
    EXPECT_EQ(g_Entry4Records[0], 0x77);
    EXPECT_EQ(g_Entry4Records[30], 0x77);
    EXPECT_EQ(g_SystemValues40[54], 0x77);
    // Key defaults are written again; bytes 222-418 of the key records are kept.
    EXPECT_EQ(StationKeyRecord(5)[0], 0x0C);
    EXPECT_EQ(StationKeyRecord(5)[72], 0x80);
    EXPECT_EQ(StationKeyRecord(5)[222], 0x77);
    EXPECT_EQ(StationKeyRecord(5)[418], 0x77);
    EXPECT_EQ(StationKeyRecord(5)[419], 0xA4);
    EXPECT_EQ(Record1<16>(g_PortRecords16, 5)[10], 9);
    // Tables the reset does not name stay.
    EXPECT_EQ(g_PrefixTable[0], 0x77);
    EXPECT_EQ(g_SpeedDialArea[0], 0x77);
}

TEST_F(StartupTest, ResetTwiceEqualsResetOnce) {
    std::memset(g_PortNumbers, 0x31, sizeof g_PortNumbers);
    std::memset(g_Entry4Records, 0x42, kEntry4RecordsBytes);
    std::memset(g_StationKeys, 0x13, sizeof g_StationKeys);
    ResetForCommandFile();
    const uint64_t once = ImageDigest();
    ResetForCommandFile();
    EXPECT_EQ(ImageDigest(), once);
}

}  // namespace
