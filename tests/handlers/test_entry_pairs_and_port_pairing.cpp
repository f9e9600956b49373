// Entry pairs of the 48 entries, values and ports of the 96 entries, port pairing and the small
// per-port settings, keyed on the factory image.
#include <string>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/terminal.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;
using handler_fixture::HookCountingTest;

namespace {

uint8_t* PairNumber(unsigned sub, unsigned pair) {
    // Each sub block holds 24 pairs of 11 bytes (264 bytes). Code 356 keyed on entry 47 lands on
    // pair 24, so entries 47 and 48 share a slot.
    return g_PairNumbers356 + 264 * (sub - 1) + 11 * (pair - 1);
}
uint8_t* Entry96Record(unsigned n) {
    // Twelve-byte record of one of the 96 entries. Byte 0 holds the 643 nibble, byte 6 holds the
    // 654 reference, and bytes 8-9 hold the two 334 ports.
    return g_Entry96Records + 12 * (n - 1);
}
uint8_t* Entry96Nibbles(unsigned n) {
    // Four-byte record of an entry of the 96 entries. Code 365 writes byte 0 and code 734 writes
    // byte 1.
    return g_Entry96Nibbles + 4 * (n - 1);
}
uint8_t* PortRecords12A(unsigned port) {
    return g_PortRecords12A + 12 * (port - 1);
}
uint8_t* PortRecords12B(unsigned port) {
    return g_PortRecords12B + 12 * (port - 1);
}
uint8_t* PortRecords4(unsigned port) {
    return g_PortRecords4 + 4 * (port - 1);
}
uint8_t* PortRecords126(unsigned port) {
    return g_PortRecords126 + 126 * (port - 1);
}
uint8_t* GroupValues(unsigned group) {
    // Four bytes per group. Codes 743 and 744 use the low and the high nibble of byte 0.
    return g_PortGroupValues743 + 4 * (group - 1);
}

// These tests count calls of TableNotifications(), which the fixture this class derives from
// provides.
class PortValueTest : public HookCountingTest {};

// ---- 355 and 356: the flag and the numbers of an entry pair ---------------------------------------

TEST_F(HandlerTest, Code355KeepsOneFlagPerPairOfEntries) {
    // Entry 05 belongs to pair 3, and pair records are 16 bytes apart, so the flag byte sits at
    // offset 32. Setting 1 replaces 0x13 with 0x80, so the flag takes bit 7 and the whole byte is
    // rewritten.
    g_Entry48PairRecords[16 * 2] = 0x13;
    ExpectLines({{"*355051#", "355=05-1P"}, {"*35505#", "355=05-1c"}});
    EXPECT_EQ(g_Entry48PairRecords[16 * 2], 0x80);
    ExpectLines({{"*355470#", "355=47-0P"}, {"*35547#", "355=47-0c"}});
    EXPECT_EQ(g_Entry48PairRecords[16 * 23], 0);
    const uint64_t digest = ImageDigest();
    // Only odd entries 01-47 name a pair, so 02, 48, 49 and 00 are refused, as are value 2 and a
    // READ of the even entry 06.
    ExpectLines({{"*355021#", "--P"},
                 {"*355481#", "--P"},
                 {"*355491#", "--P"},
                 {"*355001#", "--P"},
                 {"*355052#", "--P"},
                 {"*35506#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, Code356KeepsDigitsAsTextAndFiveZerosOrNinesAsFills) {
    // The keyed form is entry, sub number 1-3, then digits. Digits are stored as ASCII characters,
    // and the rest of the 11-byte field is zeroed.
    ExpectLines({{"*35601212345678901#", "356=01,2-12345678901P"},
                 {"*356012#", "356=01,2-12345678901c"},
                 {"*356012"
                  "0000#",
                  "356=01,2-0000P"},  // four zeros are text
                 {"*356012#", "356=01,2-0000c"}});
    EXPECT_EQ(PairNumber(2, 1)[0], '0');
    EXPECT_EQ(PairNumber(2, 1)[4], 0);  // the rest of the field cleared

    // Exactly five zeros store all eleven bytes as 0, and exactly five nines store them as 0xFF. A
    // READ shows each back as its five digits.
    EXPECT_EQ(Key("*35647300000#"), "356=47,3-00000P");
    for (unsigned i = 0; i < 11; ++i) EXPECT_EQ(PairNumber(3, 24)[i], 0) << i;
    EXPECT_EQ(Key("*356473#"), "356=47,3-00000c");
    EXPECT_EQ(Key("*35647399999#"), "356=47,3-99999P");
    for (unsigned i = 0; i < 11; ++i) EXPECT_EQ(PairNumber(3, 24)[i], 0xFF) << i;
    EXPECT_EQ(Key("*356473#"), "356=47,3-99999c");
    EXPECT_EQ(Key("*356473999999#"), "356=47,3-999999P");  // six nines are text
    EXPECT_EQ(Key("*356473#"), "356=47,3-999999c");

    const uint64_t digest = ImageDigest();
    ExpectLines(
        {{"*35602112345#", "--P"}, {"*35601412345#", "--P"}, {"*35601012345#", "--P"}, {"*356021#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 643, 365, 734, 654: nibbles and the 48-entry reference of the 96 entries ---------------------

TEST_F(HandlerTest, EntryNibblesOfThe96EntriesTakeTheirOwnRanges) {
    // High-nibble markers show that each code writes only the low nibble of its byte.
    Entry96Record(1)[0] = 0xA0;
    Entry96Nibbles(1)[0] = 0xB0;
    ExpectLines({{"*64301#15#", "643=01,-15P"},
                 {"*64301##", "643=01,-15c"},
                 {"*36501#00#", "365=01,-00P"},
                 {"*36501##", "365=01,-00c"},
                 {"*73481#07#", "734=81,-07P"},
                 {"*73481##", "734=81,-07c"},
                 {"*6430596"
                  "03#",
                  "643=05,96-03P"},
                 {"*7348196"
                  "09#",
                  "734=81,96-09P"}});
    // Code 643 put 15 in the low nibble. Code 365 wrote 00 into the nibble byte, so 0xB0 keeps its
    // high nibble B.
    EXPECT_EQ(Entry96Record(1)[0], 0xAF);
    EXPECT_EQ(Entry96Nibbles(1)[0], 0xB0);
    for (unsigned n : {5u, 50u, 96u}) EXPECT_EQ(Entry96Record(n)[0] & 0x0F, 3) << n;
    for (unsigned n : {81u, 96u}) EXPECT_EQ(Entry96Nibbles(n)[1] & 0x0F, 9) << n;

    const uint64_t digest = ImageDigest();
    // 643 and 734 refuse value 00, and 365 refuses 16. 734 takes only entries from 81 up, and 643
    // refuses entry 97.
    ExpectLines({{"*64301#00#", "--P"},
                 {"*73481#00#", "--P"},
                 {"*36501#16#", "--P"},
                 {"*73480#05#", "--P"},
                 {"*7347985"
                  "05#",
                  "--P"},
                 {"*73480##", "--P"},
                 {"*64397#05#", "--P"},
                 {"*643011#05#", "--P"},  // a second entry of one digit
                 {"*6430201"
                  "05#",
                  "--P"},
                 {"*6430102#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, Code654RefersToOneOfThe48Entries) {
    ExpectLines({{"*65496#48#", "654=96,-48P"},
                 {"*65496##", "654=96,-48c"},
                 {"*6540110"
                  "01#",
                  "654=01,10-01P"}});
    // Byte 6 holds the referenced entry of the 48 entries as a plain number, 1-48, where 00 and 49
    // are refused.
    EXPECT_EQ(Entry96Record(96)[6], 48);
    EXPECT_EQ(Entry96Record(10)[6], 1);
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*65401#00#", "--P"}, {"*65401#49#", "--P"}, {"*65400#01#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 334: two ports per entry of the 96 entries -------------------------------------------------

TEST_F(HandlerTest, Code334TakesTheFirstPortForABlankSecond) {
    // When no second port is keyed, the SET echoes it blank and the READ shows the first port in
    // both places.
    ExpectLines({{"*33401#101#", "334=01,-101,P"},
                 {"*33401##", "334=01,-101,101c"},
                 {"*33401#301378#", "334=01,-301,378P"},
                 {"*33401##", "334=01,-301,378c"},
                 {"*3340203"
                  "157248#",
                  "334=02,03-157,248P"}});
    // Bytes 8-9 hold the ports' table indices rather than their keyed numbers: 301 is kept as 129
    // and 378 as 206, and 157 and 248 as 105 and 104.
    EXPECT_EQ(Entry96Record(1)[8], 129);
    EXPECT_EQ(Entry96Record(1)[9], 206);
    EXPECT_EQ(Entry96Record(3)[8], 105);
    EXPECT_EQ(Entry96Record(3)[9], 104);
    ExpectLines({{"*33401#000#", "334=01,-000,P"}, {"*33401##", "334=01,-000,000c"}});
    // Port 000 is accepted and stores index 0 in both bytes.
    EXPECT_EQ(Entry96Record(1)[8], 0);
    EXPECT_EQ(Entry96Record(1)[9], 0);
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*33401#379#", "--P"},
                 {"*33401#101161#", "--P"},
                 {"*33401#10112#", "--P"},  // a second port of two digits
                 {"*33401#1011#", "--P"},
                 {"*33497#101#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 831: pairing a port under another ------------------------------------------------------------

class PortPairingTest : public HandlerTest {
protected:
    // Byte 15 of a port's record holds the index of the port it is paired under, or 0 for none.
    static uint8_t& PairedUnder(unsigned port) { return PortRecord(port)[15]; }
    // In the tests below, bits 3-0 of this byte become 12 when a port is paired, and they are
    // cleared on release while bits 7-4 stay.
    static uint8_t& Mode(unsigned port) { return PortRecord(port)[16]; }
    static uint8_t& MasterByte(unsigned port) { return PortRecords12B(port)[2]; }
    // Bit 5 of this state byte is cleared or kept depending on whether the earlier master's byte
    // named the moved port.
    static uint8_t& TerminalState(unsigned port) { return GetTerminalWork(port)->PortState[2]; }
    // Station key records use two bytes per key, so key 33 starts at byte 64.
    static const uint8_t* Key33(unsigned station) { return StationKeyRecord(station) + 2 * 32; }
};

TEST_F(PortPairingTest, PairingMovesAPortAwayFromItsEarlierMaster) {
    PairedUnder(5) = 7;  // 105 under 107
    Mode(5) = 0xAC;
    MasterByte(7) = 9;
    TerminalState(7) = 0x21;
    // Keys 33-36 of station 5 start at 0x1C, so the test can see the pairing rewrite them.
    for (uint8_t key = 33; key <= 36; ++key) StationKeyRecord(5)[2 * (key - 1)] = 0x1C;

    // In "*831AB#", port B is paired under port A: here 105 moves from 107 to 101.
    EXPECT_EQ(Key("*831101105#"), "831=101-105P");
    EXPECT_EQ(PairedUnder(5), 1);
    EXPECT_EQ(Mode(5), 0xAC);  // bits 7-4 kept, bits 3-0 = 12
    EXPECT_EQ(MasterByte(7), 0);
    EXPECT_EQ(TerminalState(7), 0x01);  // the master's byte did not name 105
    for (uint8_t key = 33; key <= 36; ++key) {
        EXPECT_EQ(StationKeyRecord(5)[2 * (key - 1)], 0x0C) << int(key);
        EXPECT_EQ(StationKeyRecord(5)[2 * (key - 1) + 1], 0x00) << int(key);
    }
    EXPECT_EQ(Key("*831101#"), "831=101-105c");
    // A READ of the earlier master 107 shows no port under it after the move.
    EXPECT_EQ(Key("*831107#"), "831=107-000c");
}

TEST_F(PortPairingTest, TheMastersStateBitStaysWhenItsByteNamedThePort) {
    PairedUnder(5) = 7;
    Mode(5) = 0x0C;
    MasterByte(7) = 5;
    TerminalState(7) = 0x20;
    EXPECT_EQ(Key("*831101105#"), "831=101-105P");
    EXPECT_EQ(MasterByte(7), 0);
    // The master's byte named 105, so bit 5 of its terminal state survives while the byte itself
    // is cleared.
    EXPECT_EQ(TerminalState(7), 0x20);
}

TEST_F(PortPairingTest, ALinkedFirstPortLeavesItsLinkEntry) {
    PairedUnder(5) = 7;  // 105 linked to 107 by code 830
    Mode(5) = 0x04;
    // Two link entries name port 5; pairing clears only the first of them, at index 2.
    g_PortLinkEntries[2] = 5;
    g_PortLinkEntries[6] = 5;
    EXPECT_EQ(Key("*831101105#"), "831=101-105P");
    EXPECT_EQ(g_PortLinkEntries[2], 0);
    EXPECT_EQ(g_PortLinkEntries[6], 5);  // only the first entry
    EXPECT_EQ(Mode(5) & 0x0F, 0x0C);
}

TEST_F(PortPairingTest, PairingTakesAPortOutOfItsCode830Link) {
    // Link entry 1 joins 103 and 104. Pairing 103 under 101 empties that entry, so 104 is left
    // with no pair.
    ExpectLines({{"*830111103104#", "830=1-1,1,103,104P"},
                 {"*831101103#", "831=101-103P"},
                 {"*8301#", "830=1-0,0,000,000c"},
                 {"*831101#", "831=101-103c"},
                 {"*831104#", "831=104-000c"}});
    EXPECT_EQ(PairedUnder(3), 1);
    // Bits 3-2 of the mode read 3, which is the low nibble 12 left by pairing.
    EXPECT_EQ(GetBits32(Mode(3)), 3);
}

TEST_F(PortPairingTest, ReleasingAMasterFreesEveryPortUnderIt) {
    PairedUnder(2) = 1;  // 102 paired under 101
    Mode(2) = 0xFC;
    PairedUnder(3) = 1;  // 103 linked to 101
    Mode(3) = 0xF5;
    g_PortLinkEntries[0] = 3;
    g_PortLinkEntries[4] = 3;
    MasterByte(1) = 2;
    TerminalState(1) = 0x20;
    // Port 102 is paired under 101 and 103 is linked to it, so a READ of 101 shows 102.
    EXPECT_EQ(Key("*831101#"), "831=101-102c");

    // Keying B as 000 releases the master. Both dependents get byte 15 back to 0, and bits 3-0 of
    // their mode are cleared, whatever that nibble held.
    EXPECT_EQ(Key("*831101000#"), "831=101-000P");
    for (unsigned port : {2u, 3u}) {
        EXPECT_EQ(PairedUnder(port), 0) << port;
        EXPECT_EQ(Mode(port), 0xF0) << port;
    }
    EXPECT_EQ(g_PortLinkEntries[0], 0);
    EXPECT_EQ(g_PortLinkEntries[4], 0);
    EXPECT_EQ(MasterByte(1), 0);
    EXPECT_EQ(TerminalState(1), 0);
    EXPECT_EQ(Key("*831101#"), "831=101-000c");
}

TEST_F(PortPairingTest, PairingUnderANewMasterReleasesItsEarlierPort) {
    PairedUnder(2) = 1;
    Mode(2) = 0x0C;
    EXPECT_EQ(Key("*831101248#"), "831=101-248P");
    // Port 248 has table index 104. Its pairing under 101 releases 102, the port that was under
    // 101 before.
    EXPECT_EQ(PairedUnder(2), 0);
    EXPECT_EQ(PairedUnder(104), 1);
    EXPECT_EQ(Key("*831101#"), "831=101-248c");
    // Pairing the same port again keeps it.
    EXPECT_EQ(Key("*831101248#"), "831=101-248P");
    EXPECT_EQ(PairedUnder(104), 1);
}

TEST_F(PortPairingTest, TheKeyingTerminalMayBeEitherPort) {
    // Commands are keyed on terminal 1, the terminal of port 101.
    EXPECT_EQ(Key("*831102101#"), "831=102-101P");
    // Port 101 is now paired under 102, even though the command was keyed on 101's own terminal.
    EXPECT_EQ(PairedUnder(1), 2);
    EXPECT_EQ(Key("*831102#"), "831=102-101c");
}

TEST_F(PortPairingTest, RefusalsChangeNothing) {
    PairedUnder(3) = 4;  // 103 is paired under 104
    Mode(3) = 0x0C;
    PairedUnder(9) = 5;  // 109 is paired under 105
    Mode(9) = 0x0C;
    const uint64_t digest = ImageDigest();
    // The SETs are refused when B equals A, when A is itself paired, and when B already has a port
    // under it. The port numbers 000, 157, 301 and 249 are refused, in the places keyed here, as
    // either A or B.
    ExpectLines({{"*831101101#", "--P"},  // B = A
                 {"*831103102#", "--P"},  // A is itself paired
                 {"*831101105#", "--P"},  // B has a port under it
                 {"*831000101#", "--P"},
                 {"*831157101#", "--P"},
                 {"*831101157#", "--P"},
                 {"*831101301#", "--P"},
                 {"*831249101#", "--P"},
                 {"*831000#", "--P"},
                 {"*831157#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(PortPairingTest, AMasterByteOutsideThePortsShowsAsNone) {
    // An earlier master index of 250 lies beyond the ports. The pairing still succeeds, and
    // terminal 250's state byte is left untouched.
    PairedUnder(5) = 250;
    Mode(5) = 0x0C;
    GetTerminalWork(250)->PortState[2] = 0x20;
    EXPECT_EQ(Key("*831101105#"), "831=101-105P");
    EXPECT_EQ(PairedUnder(5), 1);
    EXPECT_EQ(GetTerminalWork(250)->PortState[2], 0x20);
}

// ---- 9301: byte 7 of g_PortRecords12B ---------------------------------------------------------------

TEST_F(HandlerTest, Code9301StoresAByteOverAPortRange) {
    ExpectLines({{"*9301301#15#", "9301=301,-15P"},
                 {"*9301301##", "9301=301,-15c"},
                 {"*930115620107#", "9301=156,201-07P"}});
    EXPECT_EQ(PortRecords12B(129)[7], 15);
    // Range 156-201 follows the code's own port order: 156 (index 56), then 157-160 (indices
    // 105-108), then 201 (index 57).
    for (unsigned port : {56u, 105u, 106u, 107u, 108u, 57u}) EXPECT_EQ(PortRecords12B(port)[7], 7) << port;
    const uint64_t digest = ImageDigest();
    // Refused here: port 000 as either end, 379, value 16, a backwards range, a second port of two
    // digits, and a range with no value.
    ExpectLines({{"*9301000#05#", "--P"},
                 {"*9301101000"
                  "05#",
                  "--P"},
                 {"*9301379#05#", "--P"},
                 {"*9301101#16#", "--P"},
                 {"*9301102101"
                  "05#",
                  "--P"},
                 {"*9301101"
                  "12#05#",
                  "--P"},  // a second port of two digits
                 {"*9301101102#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- The small per-port settings -------------------------------------------------------------------

struct PortSettingCase {
    const char* code;
    // Returns the start of the record for a table index; byte is the offset into it.
    uint8_t* (*record)(unsigned port);
    uint8_t byte;
    // shift and width place the field, so a width of 2 with a shift of 6 gives the mask 0xC0.
    uint8_t shift;
    uint8_t width;
    uint8_t lo, hi;
    const char* port;  // a port the code takes
    // Table index of port, passed to record, for example 104 for port 248 and 129 for port 301.
    unsigned portIndex;
};

// Wraps PortRecord so it can be stored in PortSettingCase::record.
uint8_t* PortRecordOf(unsigned port) {
    return PortRecord(port);
}
uint8_t* GroupOf(unsigned port) {
    // Passes portIndex through unchanged as a group number: port 105 maps to group 2 and 245 to
    // group 26.
    return GroupValues(port);
}  // the "port" of 743 and 744 is a group

const PortSettingCase kPortSettingCases[] = {
    {"829", PortRecords12A, 2, 6, 2, 0, 1, "248", 104},  {"9287", PortRecords12B, 0, 2, 2, 0, 3, "157", 105},
    {"303", PortRecordOf, 3, 6, 2, 0, 2, "160", 108},    {"315", PortRecords12B, 11, 0, 1, 0, 1, "101", 1},
    {"387", PortRecordOf, 44, 2, 2, 0, 2, "378", 206},   {"183", PortRecords126, 0, 1, 2, 0, 3, "201", 57},
    {"818", PortRecordOf, 45, 0, 3, 0, 7, "156", 56},    {"722", PortRecords12A, 2, 4, 2, 0, 3, "301", 129},
    {"805", PortRecordOf, 46, 0, 4, 0, 8, "102", 2},     {"806", PortRecordOf, 46, 4, 4, 0, 8, "102", 2},
    {"421", PortRecordOf, 47, 6, 2, 0, 2, "158", 106},   {"9144", PortRecords12A, 6, 2, 2, 0, 2, "302", 130},
    {"9153", PortRecords12A, 5, 6, 2, 0, 2, "248", 104}, {"743", GroupOf, 0, 0, 4, 1, 7, "105", 2},
    {"744", GroupOf, 0, 4, 4, 1, 7, "245", 26},          {"874", PortRecords4, 0, 0, 4, 1, 8, "148", 48},
    {"875", PortRecords4, 0, 4, 4, 1, 8, "201", 57},     {"876", PortRecords4, 2, 0, 4, 1, 8, "101", 1},
    {"878", PortRecords4, 1, 0, 4, 1, 8, "248", 104},    {"879", PortRecords4, 1, 4, 4, 1, 8, "103", 3},
};

std::string Digit(unsigned v) {
    // Builds one decimal digit. It is only used with values up to 9, and the largest hi here is 8.
    return std::string(1, static_cast<char>('0' + v));
}

TEST_F(HandlerTest, EveryPortSettingStoresItsFieldOnly) {
    ASSERT_EQ(std::size(kPortSettingCases), 20u);
    for (const PortSettingCase& c : kPortSettingCases) {
        const std::string code = c.code, port = c.port;
        uint8_t* byte = c.record(c.portIndex) + c.byte;
        // Filling the byte with ~mask sets every bit outside the field, so any stray write would
        // show in the check of *byte & ~mask.
        const uint8_t mask = static_cast<uint8_t>(((1u << c.width) - 1) << c.shift);
        *byte = static_cast<uint8_t>(~mask);
        for (unsigned v : {unsigned(c.lo), unsigned(c.hi)}) {
            EXPECT_EQ(Key("*" + code + port + "#" + Digit(v) + "#"),
                      code + "=" + port + ",-" + Digit(v) + "P");
            EXPECT_EQ((*byte & mask) >> c.shift, v) << code;
            EXPECT_EQ(*byte & ~mask, static_cast<uint8_t>(~mask)) << code;
            EXPECT_EQ(Key("*" + code + port + "##"), code + "=" + port + ",-" + Digit(v) + "c");
        }
        const uint64_t digest = ImageDigest();
        // These refusals cover a value one above hi, one below lo when lo is above 0, port 000,
        // and a second port of two digits.
        EXPECT_EQ(Key("*" + code + port + "#" + Digit(c.hi + 1) + "#"), "--P") << code;
        if (c.lo > 0) {
            EXPECT_EQ(Key("*" + code + port + "#" + Digit(c.lo - 1) + "#"), "--P") << code;
        }
        EXPECT_EQ(Key("*" + code + "000#" + Digit(c.lo) + "#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + port + "12#" + Digit(c.lo) + "#"), "--P") << code;
        EXPECT_EQ(ImageDigest(), digest) << code;
    }
}

TEST_F(HandlerTest, PortSettingParsersTakeTheirOwnRanges) {
    const uint64_t digest = ImageDigest();
    // Each code refuses ports its own table leaves out, even where another code accepts the same
    // port number.
    for (const char* code : {"829", "315", "818", "805", "806", "874"}) {
        for (const char* port : {"157", "301"})
            EXPECT_EQ(Key(std::string("*") + code + port + "#1#"), "--P") << code << port;
    }
    for (const char* code : {"9287", "303", "743"})
        EXPECT_EQ(Key(std::string("*") + code + "301#1#"), "--P") << code;
    for (const char* port : {"157", "160"})
        EXPECT_EQ(Key(std::string("*9153") + port + "#1#"), "--P") << port;
    for (const char* port : {"149", "156"}) EXPECT_EQ(Key(std::string("*876") + port + "#1#"), "--P") << port;
    ExpectLines({{"*743102#1#", "--P"},
                 {"*743157#1#", "--P"},
                 {"*743101102"
                  "1#",
                  "--P"},
                 {"*744249#1#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, PortSettingRangesPassOverWhatTheirCodesSkip) {
    for (unsigned port = 1; port <= kPortCount; ++port) {
        // Zeroing these fields first lets the checks below tell apart the ports a range wrote from
        // those it skipped.
        PortRecords12A(port)[2] = 0;
        PortRecords12A(port)[5] = 0;
        PortRecords12B(port)[0] = 0;
    }
    ExpectLines({{"*8291562011#", "829=156,201-1P"},
                 {"*91531563012#", "9153=156,301-2P"},
                 {"*92871562013#", "9287=156,201-3P"}});
    for (unsigned port : {56u, 57u}) {
        // Codes 829 and 9287 both wrote ports 156 and 201 (indices 56 and 57).
        EXPECT_EQ(GetBits76(PortRecords12A(port)[2]), 1) << port;
        EXPECT_EQ(GetBits32(PortRecords12B(port)[0]), 3) << port;
    }
    // Code 9153 reached 301 (index 129) over range 156-301.
    EXPECT_EQ(GetBits76(PortRecords12A(129)[5]), 2);
    for (unsigned port = 105; port <= 108; ++port) {
        // Codes 829 and 9153 skip ports 157-160 (indices 105-108) inside their ranges, while 9287
        // writes them.
        EXPECT_EQ(PortRecords12A(port)[2], 0) << port;
        EXPECT_EQ(PortRecords12A(port)[5], 0) << port;
        EXPECT_EQ(GetBits32(PortRecords12B(port)[0]), 3) << port;  // ordinary ports of 9287
    }
}

TEST_F(HandlerTest, Code183RefusesItsMiddleValuesOnA3ddRange) {
    const uint64_t digest = ImageDigest();
    // Values 1 and 2 are refused for any range ending at 301 or higher, and for 301 keyed alone.
    ExpectLines({{"*1832483011#", "--P"}, {"*1833013022#", "--P"}, {"*183301#1#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    ExpectLines({{"*1832483010#", "183=248,301-0P"},
                 {"*1832483013#", "183=248,301-3P"},
                 {"*183248#2#", "183=248,-2P"}});
    // Bits 2-1 of byte 0 hold the value: 3 for 301 and 2 for 248.
    EXPECT_EQ(GetBits21(PortRecords126(129)[0]), 3);
    EXPECT_EQ(GetBits21(PortRecords126(104)[0]), 2);
}

TEST_F(PortValueTest, Codes874To879CoverTheNumbersBetweenTheirEnds) {
    for (unsigned port = 1; port <= 128; ++port) PortRecords4(port)[0] = 0;
    const uint64_t digest = ImageDigest();
    ExpectLines(
        {{"*8741481561#", "--P"}, {"*8741492011#", "--P"}, {"*874148#0#", "--P"}, {"*874148#9#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(TableNotifications(), 0u);

    EXPECT_EQ(Key("*8741482015#"), "874=148,201-5P");
    // Range 148-201 writes ports 148-156 (nine), 157-160 (four) and 201 (one). Port 202 (index 58)
    // stays 0.
    for (unsigned port : {48u, 49u, 56u, 105u, 108u, 57u}) EXPECT_EQ(PortRecords4(port)[0], 5) << port;
    EXPECT_EQ(PortRecords4(58)[0], 0);
    EXPECT_EQ(TableNotifications(), 9u + 4u + 1u);  // one per port written
}

TEST_F(PortValueTest, Codes743And744AddressGroupsOfFourPorts) {
    // Ports 101 and 105 fall in groups 1 and 2, so the range sets the low nibble of both, with one
    // notification each.
    EXPECT_EQ(Key("*7431011053#"), "743=101,105-3P");
    EXPECT_EQ(GroupValues(1)[0] & 0x0F, 3);
    EXPECT_EQ(GroupValues(2)[0] & 0x0F, 3);
    EXPECT_EQ(TableNotifications(), 2u);
    EXPECT_EQ(Key("*743105##"), "743=105,-3c");

    GroupValues(13)[0] = GroupValues(16)[0] = 0;
    // Port 157 and port 201 both map to group 15, so it is written twice. The count of three shows
    // one notification per port keyed, not one per group.
    EXPECT_EQ(Key("*7441532017#"), "744=153,201-7P");  // 153, 157 and 201: groups 14, 15, 15
    EXPECT_EQ(GroupValues(14)[0] >> 4, 7);
    EXPECT_EQ(GroupValues(15)[0] >> 4, 7);
    EXPECT_EQ(GroupValues(13)[0], 0);
    EXPECT_EQ(GroupValues(16)[0], 0);
    EXPECT_EQ(TableNotifications(), 2u + 3u);
    EXPECT_EQ(Key("*744245#1#"), "744=245,-1P");
    EXPECT_EQ(GroupValues(26)[0] >> 4, 1);
}

TEST_F(PortValueTest, Codes805And806NotifyAfterEachPort) {
    EXPECT_EQ(Key("*8051011048#"), "805=101,104-8P");
    // One notification per port of 101-104. The single 806 SET adds one, and 303 adds none.
    EXPECT_EQ(TableNotifications(), 4u);
    EXPECT_EQ(Key("*806101#0#"), "806=101,-0P");
    EXPECT_EQ(TableNotifications(), 5u);
    // Byte 46 holds 805 in its low nibble (8) and 806 in its high nibble (0), giving 0x08.
    EXPECT_EQ(PortRecord(1)[46], 0x08);
    EXPECT_EQ(Key("*303101#2#"), "303=101,-2P");
    EXPECT_EQ(TableNotifications(), 5u);
}

}  // namespace
