// System dial fields, port lists, the work-state reset of 007, the state queries and the
// per-port flags of slot 68, keyed on the factory image.
#include <cstring>
#include <iterator>
#include <string>

#include "catalogue/command_runner.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/terminal.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Terminals are numbered from 1.
std::string LineOf(unsigned terminal) {
    const char* line = g_TerminalWork[terminal - 1].DisplayLine;
    // Reads the display line up to kLineStorage characters or the first NUL, then trims trailing
    // spaces to match the expected text.
    std::string s(line, strnlen(line, kLineStorage));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// ---- Port lists of 335 and 098, the system port of 850 -------------------------------------------

TEST_F(HandlerTest, PortListsStoreClearAndRefuse) {
    // 335 keeps eight ports at positions 1-8 and 098 keeps eight at 1-8. Each stores the port's
    // PortIndex.
    ExpectLines({
        {"*3351101#", "335=1-101P"},
        {"*3358301#", "335=8-301P"},  // 3dd ports are taken as PortIndex
        {"*3351#", "335=1-101c"},
        {"*3358#", "335=8-301c"},
        {"*0981248#", "098=1-248P"},
        {"*0988156#", "098=8-156P"},
        {"*0981#", "098=1-248c"},
    });
    // 335 positions 1-8 sit in g_SystemValues3[34..41]. Port 101 is stored as 1 and 3dd port 301
    // as 129.
    EXPECT_EQ(g_SystemValues3[34], 1);
    EXPECT_EQ(g_SystemValues3[41], 129);
    // 098 positions 1-8 sit in g_SystemValues80[0..7]. Port 248 is stored as PortIndex 104 and
    // port 156 as 56.
    EXPECT_EQ(g_SystemValues80[0], 104);
    EXPECT_EQ(g_SystemValues80[7], 56);

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*0980000#", "--P"},  // 098 has no position 0
        {"*0981157#", "--P"},  // 1dd 57-60 and 3dd are not ordinary ports
        {"*0981301#", "--P"},
        {"*3359101#", "--P"},
        {"*3350101#", "--P"},  // position 0 only with 000
        {"*3351161#", "--P"},
        {"*3351379#", "--P"},
        {"*3350#", "--P"},  // READ of position 0
        {"*0989#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // 335 position 0 with 000 clears all eight positions. 098 position 1 with 000 clears only that
    // position, so position 8 keeps 56.
    ExpectLines({{"*3350000#", "335=0-000P"}, {"*3358#", "335=8-000c"}, {"*0981000#", "098=1-000P"}});
    for (int i = 34; i <= 41; ++i) EXPECT_EQ(g_SystemValues3[i], 0) << i;
    EXPECT_EQ(g_SystemValues80[0], 0);
    EXPECT_EQ(g_SystemValues80[7], 56);
}

TEST_F(HandlerTest, SystemPortOf850) {
    ExpectLines({{"*850160#", "850=160P"}, {"*850#", "850=160c"}});
    // Port 160 (1dd 60) is stored as PortIndex 108.
    EXPECT_EQ(g_SystemValues55[6], 108);
    ExpectLines({{"*850301#", "--P"}, {"*850249#", "--P"}, {"*850000#", "850=000P"}, {"*850#", "850=000c"}});
    EXPECT_EQ(g_SystemValues55[6], 0);
}

// ---- Code 007 -----------------------------------------------------------------------------------

class WorkStateResetTest : public HandlerTest {
protected:
    void SetUp() override {
        HandlerTest::SetUp();
        // Presets configured modes that the clear must carry over into the work state.
        g_PortRecords12A[12 * 4 + 1] = 0xB5;  // port 5: configured mode bits 6-4 = 3
        g_Entry15Table4[4 * 7 + 2] = 0xE1;    // entry 7
        g_NameDirectoryHead[0] = 9;
    }
    // Checks the first and last of the four markers that the clear writes as FF FF FF 00.
    static bool Cleared() { return g_ValidityMarkers[0] == 0xFF && g_ValidityMarkers[3] == 0x00; }
};

TEST_F(WorkStateResetTest, ClearAnsweredYesOnAMaintenanceTerminal) {
    const std::string line = Key("*00700#1#");
    // Word 00 asks for the clear and the answer 1 confirms it. The reply echoes the prompt and the
    // answer.
    EXPECT_EQ(line, "007=\xB8\xD8\xB1 Y:1/N:0 1P");
    const uint8_t markers[4] = {0xFF, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(std::memcmp(g_ValidityMarkers, markers, 4), 0);
    // The work mode takes bits 6-4 of the configured byte: 0xB5 gives 3 << 4 = 0x30, and 0xE1
    // gives 6 << 4 = 0x60.
    EXPECT_EQ(g_PortWorkModes[4], 0x30);
    EXPECT_EQ(g_Entry15WorkModes[7], 0x60);
    // The clear also empties the name directory head.
    EXPECT_EQ(g_NameDirectoryHead[0], 0);
}

TEST_F(WorkStateResetTest, NoChangeWithoutAYesToTheClear) {
    const uint64_t digest = ImageDigest();
    EXPECT_EQ(Key("*00700#0#"), "007=\xB8\xD8\xB1 Y:1/N:0 0P");
    // Word 99 is answered like the clear but leaves the image unchanged.
    EXPECT_EQ(Key("*00799#1#"), "007=\xD8\xBE\xAF\xC4 Y:1/N:0 1P");  // the reset word changes nothing
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_FALSE(Cleared());
}

TEST_F(WorkStateResetTest, OtherTerminalsMayNotClear) {
    // Page reads: the reset is answered, the clear refused.
    RunCommandKeys(kPageReadTerminal, "*00799#1#");
    EXPECT_EQ(LineOf(kPageReadTerminal), "007=\xD8\xBE\xAF\xC4 Y:1/N:0 1P");
    RunCommandKeys(kPageReadTerminal, "*00700#1#");
    EXPECT_EQ(LineOf(kPageReadTerminal), "--P");
    // Terminal 1 once it is no maintenance terminal.
    g_SystemValues3[42] = 2;
    EXPECT_EQ(Key("*00700#1#"), "--P");
    EXPECT_EQ(Key("*00799#0#"), "--P");
    EXPECT_FALSE(Cleared());
    EXPECT_EQ(g_NameDirectoryHead[0], 9);
    // Either maintenance byte names the terminal.
    g_SystemValues3[43] = 1;
    EXPECT_EQ(Key("*00700#1#"), "007=\xB8\xD8\xB1 Y:1/N:0 1P");
    EXPECT_TRUE(Cleared());
}

// ---- Code 9337 ----------------------------------------------------------------------------------

TEST_F(HandlerTest, NumberWithFlagAndValue) {
    // Preset bits 7-3, so the check can confirm that only the low three bits change.
    g_SystemValues20[19] = 0xF8;  // bits 7-3 are no part of the code
    ExpectLines({{"*933712312#", "9337=123,1,2P"}, {"*9337#", "9337=123,1,2c"}});
    // The number is stored as a little-endian word in bytes 8-9, and the flag and value go into
    // byte 19, here making its low bits 6.
    EXPECT_EQ(g_SystemValues20[8], 123);
    EXPECT_EQ(g_SystemValues20[9], 0);
    EXPECT_EQ(g_SystemValues20[19], 0xFE);
    ExpectLines({{"*933799900#", "9337=999,0,0P"}, {"*9337#", "9337=999,0,0c"}});
    // 999 = 0x03E7, so both bytes hold part of the number.
    EXPECT_EQ(g_SystemValues20[8] | g_SystemValues20[9] << 8, 999);

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*933700010#", "--P"},  // 000 only in the clearing form
        {"*933712323#", "--P"},
        {"*933712320#", "--P"},
        {"*9337123#", "--P"},  // a number without its flag
    });
    EXPECT_EQ(ImageDigest(), digest);

    // 000 alone clears: the number bytes become zero, and byte 19 returns to the preset 0xF8.
    ExpectLines({{"*9337000#", "9337=000,P"}, {"*9337#", "9337=000,0,0c"}});
    EXPECT_EQ(g_SystemValues20[8] | g_SystemValues20[9], 0);
    EXPECT_EQ(g_SystemValues20[19], 0xF8);
}

// ---- Codes 000 and 083 --------------------------------------------------------------------------

TEST_F(HandlerTest, FourCharacterCodes) {
    ExpectLines({
        {"*0001234#", "000=1234P"},
        {"*000#", "000=1234c"},
        {"*0830900#", "083=0900P"},
        {"*083#", "083=0900c"},
        {"*000123#", "--P"},
        {"*0000#", "--P"},
        {"*00001#", "--P"},
        {"*000#", "000=1234c"},
        {"*00000#", "000=00P"},
        {"*000#", "000=c"},  // nothing shown while not set
        {"*083#", "083=0900c"},
    });
    // Clearing 000 zeroes bytes 28-29, while 083's "0900" stays as 0xA9, 0xAA, with 0 packed as
    // the nibble 0xA.
    EXPECT_EQ(g_SystemValues3[28] | g_SystemValues3[29], 0);
    EXPECT_EQ(g_SystemValues3[30], 0xA9);
    EXPECT_EQ(g_SystemValues3[31], 0xAA);
}

// ---- Codes 9300, 164, 163 and 9336 ----------------------------------------------------------------

TEST_F(HandlerTest, AreaNumberOf9300) {
    // Zeroes the flag and change bit, so the accepted store is seen to set both.
    g_SystemFlags125[5] = 0;
    g_ChangeBits[0] = 0;
    const uint64_t digest = ImageDigest();
    // Each of these number forms is refused without any change to the image.
    ExpectLines({
        {"*930000312345678#", "--P"},
        {"*930001201234567#", "--P"},
        {"*930007012345678#", "--P"},
        {"*930008012345678#", "--P"},
        {"*930009012345678#", "--P"},
        {"*930009901234567#", "--P"},
        {"*93001312345678#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    ExpectLines({{"*93000312345678#", "9300=0312345678P"}, {"*9300#", "9300=0312345678c"}});
    EXPECT_EQ(g_SystemFlags125[5], 0x01);
    EXPECT_EQ(g_ChangeBits[0], 0x01);
    // "03" packs as 0xA3, with the 0 stored as 0xA.
    EXPECT_EQ(g_SystemValues20[13], 0xA3);
    EXPECT_EQ(g_SystemValues20[18], 0x00);
    // The eleven-digit number sets 0x80 in byte 18, while the ten-digit one left that byte at 0.
    ExpectLines({{"*930009812345678#", "9300=09812345678P"}, {"*9300#", "9300=09812345678c"}});
    EXPECT_EQ(g_SystemValues20[18], 0x80);
}

TEST_F(HandlerTest, DialNumbersOf164And163) {
    // 164 takes up to four digits and clears with 00000. 163 takes five digits and clears with 0.
    // Neither read shows anything once its number is cleared.
    ExpectLines({
        {"*16412#", "164=12P"},
        {"*164#", "164=12c"},
        {"*1649870#", "164=9870P"},
        {"*164#", "164=9870c"},
        {"*16412345#", "--P"},
        {"*164#", "164=9870c"},
        {"*16400000#", "164=00000P"},
        {"*164#", "164=c"},
        {"*16312345#", "163=12345P"},
        {"*163#", "163=12345c"},
        {"*163012#", "--P"},
        {"*16300#", "--P"},
        {"*163#", "163=12345c"},
        {"*1630#", "163=0P"},
        {"*163#", "163=c"},
    });
    EXPECT_EQ(g_SystemValues99[0] | g_SystemValues99[1], 0);
    EXPECT_EQ(g_SystemValues80[31] | g_SystemValues80[32] | g_SystemValues80[33], 0);
}

TEST_F(HandlerTest, SixDigitNumberOf9336) {
    ExpectLines({{"*9336999999#", "9336=999999P"}, {"*9336#", "9336=999999c"}});
    // 9336 is a 32-bit value at g_SystemValues20[0], so 999999 fits and leading zeros are not
    // kept.
    EXPECT_EQ(GetDword(&g_SystemValues20[0]), 999999u);
    ExpectLines({{"*9336000042#", "9336=000042P"}, {"*9336#", "9336=000042c"}});
    EXPECT_EQ(GetDword(&g_SystemValues20[0]), 42u);
}

// ---- Read-only queries 012, 014, 015, 099 ----------------------------------------------------------

TEST_F(HandlerTest, PortStateOf012) {
    // The port's state shows 0 while byte 0 is nonzero, and 1 once it is zeroed. Setting 0x40 in
    // byte 2 shows 0 again.
    EXPECT_EQ(Key("*012101#"), "012=101-0c");  // start-up leaves 0xA3 in byte 0
    g_TerminalWork[0].PortState[0] = 0;
    // Port 160 uses terminal record 108, which is index 107.
    g_TerminalWork[107].PortState[0] = 0;  // record 108: 1dd 60
    ExpectLines(
        {{"*012101#", "012=101-1c"}, {"*012160#", "012=160-1c"}, {"*012000#", "--P"}, {"*012301#", "--P"}});
    g_TerminalWork[0].PortState[2] = 0x40;
    EXPECT_EQ(Key("*012101#"), "012=101-0c");
}

TEST_F(HandlerTest, EntryStateQueries) {
    g_Entry48Status[12 * 4] = 0x9B;  // entry 05
    g_Entry15PortGrid[24 * 3 + 16] = 0x42;
    ExpectLines({
        {"*01405#", "014=05-Bc"},
        {"*01448#", "014=48-0c"},
        {"*01400#", "--P"},
        {"*01449#", "--P"},
        {"*09903#", "099=03-1,2c"},
        {"*09915#", "099=15-0,0c"},
        {"*09916#", "--P"},
        {"*01501#", "--P"},  // no entry has a terminal
        {"*01548#", "--P"},
    });
    // A mapped terminal shows the port it holds.
    g_EntryTerminalMap[1] = 3;
    // Entry 2 maps to terminal 3, whose PortState[7] of 57 is shown as port 201 (PortIndex 57).
    g_TerminalWork[2].PortState[7] = 57;
    EXPECT_EQ(Key("*01502#"), "015=02-201c");
}

// ---- Slot 68: one flag bit per port ----------------------------------------------------------------

struct PortFlagCase {
    const char* code;
    // Base of the per-port records, with port PortIndex n at table + size * (n - 1).
    uint8_t* table;
    unsigned size;
    // Offset of the flag's byte inside one record, which must be less than `size`.
    unsigned byte;
    // Bit number 0-7 within that byte.
    uint8_t bit;
};

// Every code of slot 68 with its record table, stride, byte and bit.
const PortFlagCase kPortFlagCases[] = {
    {"636", g_PortRecords, 52, 0, 0},     {"633", g_PortRecords, 52, 0, 1},
    {"9207", g_PortRecords, 52, 0, 4},    {"672", g_PortRecords, 52, 0, 5},
    {"800", g_PortRecords, 52, 0, 6},     {"631", g_PortRecords, 52, 1, 0},
    {"326", g_PortRecords, 52, 2, 7},     {"704", g_PortRecords, 52, 16, 4},
    {"500", g_PortRecords, 52, 17, 3},    {"116", g_PortRecords, 52, 3, 4},
    {"523", g_PortRecords, 52, 17, 6},    {"632", g_PortRecords, 52, 1, 1},
    {"635", g_PortRecords, 52, 1, 3},     {"702", g_PortRecords, 52, 1, 4},
    {"114", g_PortRecords, 52, 1, 7},     {"135", g_PortRecords, 52, 3, 5},
    {"634", g_PortRecords, 52, 1, 2},     {"840", g_PortRecords, 52, 0, 2},
    {"735", g_PortRecords12A, 12, 10, 4}, {"9332", g_PortRecords, 52, 0, 7},
    {"501", g_PortRecords12B, 12, 0, 0},  {"620", g_PortRecords, 52, 16, 7},
    {"506", g_PortRecords, 52, 17, 5},    {"414", g_PortRecords4B, 4, 1, 0},
    {"709", g_PortRecords, 52, 2, 6},     {"807", g_PortRecords, 52, 44, 4},
    {"802", g_PortRecords, 52, 45, 4},    {"819", g_PortRecords, 52, 45, 3},
    {"9143", g_PortRecords, 52, 44, 5},   {"139", g_PortRecords12A, 12, 0, 0},
    {"127", g_PortRecords12A, 12, 0, 7},  {"128", g_PortRecords12A, 12, 2, 2},
    {"526", g_PortRecords, 52, 47, 5},    {"715", g_PortRecords, 52, 47, 4},
    {"826", g_PortRecords, 52, 47, 3},    {"520", g_PortRecords12A, 12, 0, 4},
    {"815", g_PortRecords, 52, 48, 7},    {"9166", g_PortRecords12A, 12, 6, 0},
    {"9145", g_PortRecords12A, 12, 6, 1}, {"9147", g_PortRecords12A, 12, 6, 4},
    {"9148", g_PortRecords12A, 12, 6, 5}, {"9151", g_PortRecords12A, 12, 6, 6},
    {"9152", g_PortRecords12A, 12, 6, 7}, {"837", g_PortRecords8, 8, 0, 0},
    {"716", g_PortRecords4C, 4, 1, 0},    {"638", g_PortRecords4C, 4, 1, 2},
    {"9156", g_PortRecords4C, 4, 1, 1},   {"877", g_PortRecords4, 4, 2, 4},
    {"736", g_PortRecords12A, 12, 10, 0}, {"9157", g_PortRecords4C, 4, 2, 0},
    {"147", g_PortRecords4C, 4, 2, 4},
};

TEST_F(HandlerTest, EveryPortFlagCodeSetsItsOwnBit) {
    // Guards the row count, so a dropped or duplicated row fails here.
    ASSERT_EQ(std::size(kPortFlagCases), 51u);
    for (const PortFlagCase& c : kPortFlagCases) {
        const std::string code = c.code;
        // Port 102 (PortIndex 2) is a port of every form.
        uint8_t& byte = c.table[c.size + c.byte];
        const uint8_t mask = static_cast<uint8_t>(1u << c.bit);
        // Every other bit of the byte must keep its value through both stores.
        const uint8_t others = static_cast<uint8_t>(byte & ~mask);
        EXPECT_EQ(Key("*" + code + "102#1#"), code + "=102,-1P");
        EXPECT_EQ(byte, others | mask) << code;
        EXPECT_EQ(Key("*" + code + "102##"), code + "=102,-1c");
        EXPECT_EQ(Key("*" + code + "102#0#"), code + "=102,-0P");
        EXPECT_EQ(byte, others) << code;
        EXPECT_EQ(Key("*" + code + "102##"), code + "=102,-0c");
    }
}

TEST_F(HandlerTest, PortFlagRangesFollowTheForm) {
    for (unsigned p = 1; p <= 108; ++p) {
        // Sets 116's bit (byte 3, bit 4) and 114's bit (byte 1, bit 7) in every port, so each
        // clear shows which ports the range reached.
        PortRecord(p)[3] |= 0x10;
        PortRecord(p)[1] |= 0x80;
    }
    // 116 (form B) includes 1dd 57-60, PortIndex 105-108; 114 (form A) skips them.
    EXPECT_EQ(Key("*1161502100#"), "116=150,210-0P");
    EXPECT_EQ(Key("*1141502100#"), "114=150,210-0P");
    // The range 150-210 covers PortIndex 50-56 and 57-66, and under 116 also 105-108.
    for (unsigned p : {50u, 56u, 57u, 66u, 105u, 108u}) EXPECT_EQ(PortRecord(p)[3] & 0x10, 0) << p;
    for (unsigned p : {50u, 56u, 57u, 66u}) EXPECT_EQ(PortRecord(p)[1] & 0x80, 0) << p;
    for (unsigned p : {105u, 106u, 107u, 108u}) EXPECT_EQ(PortRecord(p)[1] & 0x80, 0x80) << p;
    // 149 and 210 + 1 (PortIndex 49 and 67) lie outside the range and keep their bits.
    for (unsigned p : {49u, 67u}) {
        EXPECT_EQ(PortRecord(p)[3] & 0x10, 0x10) << p;
        EXPECT_EQ(PortRecord(p)[1] & 0x80, 0x80) << p;
    }
    // Form C takes 3dd ports and 1dd 57-60; form D refuses 1dd 57-60 as ends and skips them.
    ExpectLines({
        {"*9332301#0#", "9332=301,-0P"},
        {"*9332157#0#", "9332=157,-0P"},
        {"*3261012010#", "326=101,201-0P"},
        {"*116157##", "116=157,-0c"},
    });
    // 9332 accepted 3dd port 301 (PortIndex 129) and 1dd 157 (PortIndex 105).
    EXPECT_EQ(PortRecord(129)[0] & 0x80, 0);
    EXPECT_EQ(PortRecord(105)[0] & 0x80, 0);
    EXPECT_EQ(PortRecord(56)[2] & 0x80, 0);
    EXPECT_EQ(PortRecord(57)[2] & 0x80, 0);
    EXPECT_EQ(PortRecord(105)[2] & 0x80, 0x80);  // skipped inside the range

    const uint64_t digest = ImageDigest();
    // Refused: 326 on 157 as a key, 114 on 157 and 301, 116 on 301, port 000, a backwards or
    // two-digit range end, value 2, a read of a range, and 877 on 1dd 149 and beyond.
    ExpectLines({
        {"*326157#1#", "--P"},
        {"*326157##", "--P"},
        {"*114157#1#", "--P"},
        {"*114301#1#", "--P"},
        {"*116301#1#", "--P"},
        {"*114000#1#", "--P"},
        {"*1141101011#", "--P"},  // backwards
        {"*11410111#1#", "--P"},  // a last port of two digits
        {"*114101#2#", "--P"},
        {"*114101110#", "--P"},  // READ of a range
        {"*877150#1#", "--P"},   // 877 takes no 1dd port from 49 on
        {"*8771481501#", "--P"},
        {"*877150##", "--P"},
        {"*877149##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    // 877 accepts the range 101-248 and takes ports 148 and 248 within it.
    ExpectLines(
        {{"*8771012481#", "877=101,248-1P"}, {"*877148##", "877=148,-1c"}, {"*877248##", "877=248,-1c"}});
}

}  // namespace
