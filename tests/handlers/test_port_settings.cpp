// Port settings of the ports 1-104 in their own numbering (codes 9500-9520) and of the 3dd ports
// (9521-9530, 9443, 742), keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "engine/terminal.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Returns the 8-byte record of port n, counted from 1, so port 1 starts at offset 0 and port 104
// at offset 824. In the tests, codes 101-156 map to n 1-56 and codes 201-248 to n 57-104, as the
// checks of 248 against Port104(104) show.
uint8_t* Port104(unsigned n) {
    return &g_Port104Records[8 * (n - 1)];
}
// Marks use the same 8-byte stride as the records. A mark of 99 means the port is not used and
// holds no pair; a mark of 0 means it is used.
uint8_t& Mark(unsigned n) {
    return g_Port104Marks[8 * (n - 1)];
}
// Returns the 20-byte record of a 3dd port; code 301 is n 1 and code 378 is n 78.
uint8_t* Port3dd(unsigned n) {
    return &g_Port3ddRecords[20 * (n - 1)];
}
// The work entries of the 3dd ports come after the first 128 entries, so 3dd port 1 is entry 128.
TerminalWork& WorkOf3dd(unsigned n) {
    return g_TerminalWork[128 + n - 1];
}

// Clears the mark so the port counts as used, then sets bytes 0 and 1. Their low five bits form
// the port's pair as (byte 1 bits, byte 0 bits).
void UsePort(unsigned n, uint8_t byte0, uint8_t byte1) {
    Mark(n) = 0;
    Port104(n)[0] = byte0;
    Port104(n)[1] = byte1;
}

// ---- 9500, 9501, 9502 -----------------------------------------------------------------------------

TEST_F(HandlerTest, Port104ValuesStoreAndReadBack) {
    // 0xE0 sets bits 7-5, so the later write of 05 must give 0xE0 | 5 = 0xE5.
    Port104(1)[0] = 0xE0;  // bits 7-5 belong to no code
    ExpectLines({
        {"*9500101#05#", "9500=101,-05P"},
        {"*9500101##", "9500=101,-05c"},
        {"*9500248#31#", "9500=248,-31P"},
        {"*95012012487#", "9501=201,248-7P"},
        {"*9501248##", "9501=248,-7c"},
        {"*950210307#", "9502=103-07P"},
        {"*9502103#", "9502=103-07c"},
        {"*950210399#", "9502=103-99P"},
        {"*9502103#", "9502=103-99c"},
    });
    // 9500 wrote 5 into bits 4-0 and kept the bits set above, giving 0xE0 | 5.
    EXPECT_EQ(Port104(1)[0], 0xE5);
    EXPECT_EQ(Port104(104)[0] & 0x1F, 31);
    // *95012012487# writes 7 into bits 7-5 of byte 1 for ports 57-104, giving 7 << 5 = 0xE0.
    for (unsigned n = 57; n <= 104; ++n) EXPECT_EQ(Port104(n)[1], 0xE0) << n;  // bits 4-0 kept
    // Port 56 lies below that range and keeps its own byte 1.
    EXPECT_EQ(Port104(56)[1], 0x20);
    // Writing 99 through 9502 marks the port as not used instead of storing 99 as a value.
    EXPECT_EQ(Mark(3), 99);
    EXPECT_EQ(Port104(3)[1], 0x20);  // 99 cleared bits 4-0, kept bits 7-5
    // 9500 on a port marked 99 leaves the mark.
    EXPECT_EQ(Mark(1), 99);
}

TEST_F(HandlerTest, Port104EntriesOutsideTheirRangesAreRefused) {
    // A refused line must leave the image unchanged byte for byte, and the digest taken first
    // catches any partial write.
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*9500000#05#", "--P"},
        {"*9500157#05#", "--P"},  // 1dd 57-60 are no port of this numbering
        {"*9500249#05#", "--P"},
        {"*9500301#05#", "--P"},
        {"*9500101#32#", "--P"},
        {"*950010310105#", "--P"},  // backwards
        {"*950010115705#", "--P"},
        {"*9500101103#", "--P"},  // a READ of the range form
        {"*9500157##", "--P"},
        {"*9501101#8#", "--P"},
        {"*9501101103#", "--P"},
        {"*950210132#", "--P"},
        {"*950210198#", "--P"},
        {"*950215707#", "--P"},
        {"*9502157#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// A write is refused when it would give a used port the same pair that another used port holds.
TEST_F(HandlerTest, Port104PairsStayUniqueAmongUsedPorts) {
    UsePort(2, 5, 0x27);  // pair (7, 5)
    Mark(1) = 0;
    Port104(1)[1] = 0x27;
    // Port 1 now has 7 in the low bits of byte 1, so a byte 0 of 5 would copy port 2's pair (7,
    // 5); 6 gives (7, 6), which no port holds.
    ExpectLines({{"*9500101#05#", "--P"}, {"*9500101#06#", "9500=101,-06P"}});
    EXPECT_EQ(Port104(1)[0], 6);
    Mark(2) = 99;  // a port not used holds no pair
    ExpectLines({{"*9500101#05#", "9500=101,-05P"}});

    // 9502 builds the pair from its new byte 1 and the port's byte 0.
    UsePort(3, 4, 0x20);
    // Port 3 now holds pair (0, 4) and port 4 holds (1, 4).
    UsePort(4, 4, 0x21);
    ExpectLines({
        {"*950210301#", "--P"},
        {"*950210302#", "9502=103-02P"},
        {"*950210401#", "9502=104-01P"},  // its own pair does not count
    });
    // The value 02 went into bits 4-0, and bits 7-5 of 0x20 stayed, so byte 1 becomes 0x22.
    EXPECT_EQ(Port104(3)[1], 0x22);
    EXPECT_EQ(Mark(3), 0);
    Mark(5) = 99;
    Port104(5)[0] = 4;
    // Port 5 is unmarked and has byte 0 of 4. Writing 01 would copy port 4's pair (1, 4), so it is
    // refused. 99 is accepted because it only marks the port unused, and 03 then gives (3, 4).
    ExpectLines({{"*950210501#", "--P"}, {"*950210599#", "9502=105-99P"}, {"*950210503#", "9502=105-03P"}});
    // Any value other than 99 clears the mark, so the port is used again.
    EXPECT_EQ(Mark(5), 0);
}

TEST_F(HandlerTest, Port104RangeRefusesAPairThatALowerPortHolds) {
    // Ports 1 and 3 share byte 1; port 1 lies below port 3, so their byte 0 does not matter.
    UsePort(1, 1, 0x29);
    UsePort(3, 2, 0x29);
    // Both ports lie in the range 101-103 and would end with the same pair (9, 4).
    ExpectRefusedUnchanged({"*950010110304#"});
    // A used port above the range takes the pair only with the new byte 0 as well.
    Port104(3)[1] = 0x2A;
    UsePort(6, 4, 0x2A);
    // With 04, port 3 would get (10, 4), which port 6 holds, so the write is refused; 05 is
    // accepted.
    ExpectLines({{"*950010110304#", "--P"}, {"*950010110305#", "9500=101,103-05P"}});
    for (unsigned n = 1; n <= 3; ++n) EXPECT_EQ(Port104(n)[0] & 0x1F, 5) << n;
    // Port 4 lies past 103 and is left as it was.
    EXPECT_EQ(Port104(4)[0], 0);
}

// ---- 9510-9519: blocks of four ports --------------------------------------------------------------

struct BlockFieldCase {
    // The handler code under test, as four digits.
    const char* code;
    // Index of the byte in the 8-byte port record that holds the field.
    unsigned byte;
    // Bits of that byte that belong to the field; shift moves them down to the value.
    uint8_t mask;
    uint8_t shift;
    // The largest value the code accepts; 0 and highest + 1 are refused.
    uint8_t highest;
};

TEST_F(HandlerTest, PortBlockFieldsWriteWholeBlocks) {
    const BlockFieldCase cases[] = {
        {"9510", 2, 0xF0, 4, 3}, {"9511", 2, 0x0F, 0, 3}, {"9512", 3, 0xF0, 4, 3},
        {"9513", 3, 0x0F, 0, 3}, {"9514", 4, 0xF0, 4, 2}, {"9515", 4, 0x0F, 0, 2},
        {"9516", 5, 0xC0, 6, 2}, {"9517", 5, 0x30, 4, 2}, {"9518", 5, 0x0F, 0, 2},
    };
    for (const BlockFieldCase& c : cases) {
        // Each case starts from the factory image, so one code's writes do not show up in the next
        // case.
        InitDataImage();
        const std::string code = c.code;
        const auto field = [&](unsigned n) { return (Port104(n)[c.byte] & c.mask) >> c.shift; };
        // Port 6 shares a block with port 5 and must stay as it was.
        const uint8_t untouched = Port104(6)[c.byte];
        // The bits of the byte outside the field, which the write must keep.
        const uint8_t others = static_cast<uint8_t>(Port104(1)[c.byte] & ~c.mask);
        const std::string top = std::to_string(c.highest);
        // The range ends at the first port of a block, which is written alone of its block.
        EXPECT_EQ(Key("*" + code + "101105" + top + "#"), code + "=101,105-" + top + "P");
        for (unsigned n = 1; n <= 5; ++n) EXPECT_EQ(field(n), c.highest) << code << " " << n;
        EXPECT_EQ(Port104(1)[c.byte] & ~c.mask, others) << code;
        EXPECT_EQ(Port104(6)[c.byte], untouched) << code;
        EXPECT_EQ(Key("*" + code + "105##"), code + "=105,-" + top + "c");
        // A single port is written alone.
        const uint8_t next = Port104(102)[c.byte];
        // Code 245 is port 101, the first port of its block; port 102, in the same block, must not
        // change.
        EXPECT_EQ(Key("*" + code + "245#1#"), code + "=245,-1P");
        EXPECT_EQ(field(101), 1u) << code;
        EXPECT_EQ(Port104(102)[c.byte], next) << code;

        const uint64_t digest = ImageDigest();
        // For example, a highest value of 3 gives "4".
        const std::string tooHigh = std::to_string(c.highest + 1);
        // The refused cases are: ports that do not start a block (102, 248); codes outside the
        // numbering (157, 249, 000); a backwards range; a range ending on a port that does not
        // start a block; value 0 and a value too high; a READ of a port that does not start a
        // block; and a READ of a range.
        const std::string refused[] = {"102#1#",   "157#1#", "249#1#",
                                       "248#1#",   "000#1#", "1051011#",
                                       "1011021#", "101#0#", "101#" + tooHigh + "#",
                                       "102##",    "101105#"};
        for (const std::string& bad : refused) {
            EXPECT_EQ(Key("*" + code + bad), "--P") << code << bad;
        }
        EXPECT_EQ(ImageDigest(), digest) << code;
    }
}

TEST_F(HandlerTest, HexCodesStoreEightDigits) {
    // Index 1 reads eight zeros in the factory image; index 3 is refused for both write and read.
    ExpectLines({
        {"*95201#", "9520=1-00000000c"},
        {"*952020A1B2C3D#", "9520=2-0A1B2C3DP"},
        {"*95202#", "9520=2-0A1B2C3Dc"},
        {"*95201FFFFFFFF#", "9520=1-FFFFFFFFP"},
        {"*95203#", "--P"},
        {"*952030A1B2C3D#", "--P"},
    });
    // Index 1 sits in bytes 0-3 and index 2 in bytes 4-7, two hex digits per byte in reading
    // order, so 0A1B2C3D becomes 0x0A 0x1B 0x2C 0x3D.
    const uint8_t expected[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x1B, 0x2C, 0x3D};
    EXPECT_EQ(std::memcmp(g_SystemValues78, expected, 8), 0);
    EXPECT_EQ(g_SystemValues78[8], 0x15);  // the next setting is untouched
}

// ---- 9521, 9522: values unique among the 3dd ports ------------------------------------------------

TEST_F(HandlerTest, PortIdentifierIsTakenFromItsPreviousHolder) {
    // Port 301 starts with no number and reads empty; 268435455 is accepted here, while 268435456
    // is refused further down.
    ExpectLines({
        {"*9521301#", "9521=301-c"},
        {"*9521301268435455#", "9521=301-268435455P"},
        {"*9521301#", "9521=301-268435455c"},
        {"*9521378000000000#", "9521=378-000000000P"},
        {"*9521378#", "9521=378-000000000c"},
    });
    // Bit 7 of byte 13 marks that the port holds its number.
    EXPECT_EQ(Port3dd(1)[13] & 0x80, 0x80);
    WorkOf3dd(1).PortState[0] = 0xA3;
    WorkOf3dd(1).PortState[1] = 0x00;
    Port3dd(1)[13] |= 0x05;  // bits of other codes
    // Writing port 301's number to port 302 takes it away from 301, which then reads empty.
    ExpectLines({{"*9521302268435455#", "9521=302-268435455P"}, {"*9521301#", "9521=301-c"}});
    // The previous holder loses bytes 0-3 and bit 7 of byte 13 but keeps the other bits of byte
    // 13, and bytes 0 and 1 of its terminal state are set to 0xFF.
    EXPECT_EQ(Port3dd(1)[0] | Port3dd(1)[1] | Port3dd(1)[2] | Port3dd(1)[3], 0);
    EXPECT_EQ(Port3dd(1)[13], 0x05);
    EXPECT_EQ(WorkOf3dd(1).PortState[0], 0xFF);
    EXPECT_EQ(WorkOf3dd(1).PortState[1], 0xFF);
    EXPECT_EQ(WorkOf3dd(2).PortState[0], 0xA3);  // the new holder's terminal keeps its state

    // A number without its set bit is not held; "0" clears the port's own number.
    Port3dd(5)[0] = 0x01;
    ExpectLines({{"*9521303000000001#", "9521=303-000000001P"},
                 {"*95213020#", "9521=302-0P"},
                 {"*9521302#", "9521=302-c"}});
    EXPECT_EQ(Port3dd(5)[0], 0x01);
    EXPECT_EQ(Port3dd(2)[13] & 0x80, 0);
    // Clearing with "0" resets the port's own terminal state, just as taking a number away does.
    EXPECT_EQ(WorkOf3dd(2).PortState[0], 0xFF);

    const uint64_t digest = ImageDigest();
    // The refused cases are: ports outside 301-378, eight digits, a number above 268435455, one
    // digit other than 0, and "00".
    ExpectLines({
        {"*9521101123456789#", "--P"},
        {"*9521201123456789#", "--P"},
        {"*952130112345678#", "--P"},
        {"*9521301268435456#", "--P"},
        {"*9521301999999999#", "--P"},
        {"*95213015#", "--P"},
        {"*952130100#", "--P"},
        {"*9521379000000001#", "--P"},
        {"*9521101#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, PortDialNumberIsTakenFromTheFirstOtherHolder) {
    // Ports 302 and 303 both hold 123, packed two digits per byte from byte 4 on with a trailing
    // zero nibble.
    Port3dd(2)[4] = 0x12;
    Port3dd(2)[5] = 0x30;
    Port3dd(3)[4] = 0x12;
    Port3dd(3)[5] = 0x30;
    ExpectLines(
        {{"*9522302#", "9522=302-123c"}, {"*9522301123#", "9522=301-123P"}, {"*9522301#", "9522=301-123c"}});
    // Port 301 took the number from port 2, the first other holder, whose bytes 4-5 are cleared
    // and whose terminal state is reset.
    EXPECT_EQ(Port3dd(2)[4] | Port3dd(2)[5], 0);
    EXPECT_EQ(WorkOf3dd(2).PortState[0], 0xFF);
    EXPECT_EQ(Port3dd(3)[4], 0x12);  // the search ended at the first holder
    EXPECT_NE(WorkOf3dd(3).PortState[0], 0xFF);

    ExpectLines({
        {"*952230412345#", "9522=304-12345P"},
        {"*9522304#", "9522=304-12345c"},
        {"*95223040#", "9522=304-0P"},
        {"*9522304#", "9522=304-c"},
        {"*952230510#", "9522=305-10P"},
    });
    // "0" clears the number, including the fifth digit in the high nibble of byte 6.
    EXPECT_EQ(Port3dd(4)[6] & 0xF0, 0);
    // A digit 0 is stored as nibble A, so 10 becomes 0x1A.
    EXPECT_EQ(Port3dd(5)[4], 0x1A);
    EXPECT_EQ(WorkOf3dd(4).PortState[1], 0xFF);

    const uint64_t digest = ImageDigest();
    ExpectLines(
        {{"*9522301012#", "--P"}, {"*952230100#", "--P"}, {"*9522101123#", "--P"}, {"*9522379123#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, PortDialNumberStopsWhenAHolderKeepsAStrayNibble) {
    // The low nibble of byte 6 belongs to no code; ClearNibbles reports it and the command ends
    // before the new holder is written.
    Port3dd(2)[4] = 0x12;
    Port3dd(2)[5] = 0x30;
    Port3dd(2)[6] = 0x07;
    ExpectLines({{"*9522301123#", "--c"}});
    // The clearing of the holder's bytes 4-5 stays in place, and port 1 gets nothing.
    EXPECT_EQ(Port3dd(2)[4] | Port3dd(2)[5], 0);
    EXPECT_EQ(Port3dd(2)[6], 0x07);
    EXPECT_EQ(Port3dd(1)[4], 0);
}

// ---- 9530, 742 ------------------------------------------------------------------------------------

TEST_F(HandlerTest, PortDigitPairsAndValues742) {
    // 9530 keeps two digits in byte 15 of the 3dd record, one per nibble; 742 keeps one digit per
    // port in g_Port3ddValues742 at a 4-byte stride.
    ExpectLines({
        {"*9530301##", "9530=301,-00c"},
        {"*953030130311#", "9530=301,303-11P"},
        {"*9530302##", "9530=302,-11c"},
        {"*9530378#64#", "9530=378,-64P"},
        {"*9530378#00#", "9530=378,-00P"},
        {"*742301##", "742=301,-1c"},
        {"*7423013788#", "742=301,378-8P"},
        {"*742340##", "742=340,-8c"},
    });
    // The range 301-303 stored 11 as 0x11, and port 304 kept 0.
    for (unsigned n = 1; n <= 3; ++n) EXPECT_EQ(Port3dd(n)[15], 0x11) << n;
    EXPECT_EQ(Port3dd(4)[15], 0x00);
    // Port 378 is index 77, so its 742 value sits at byte 4 * 77 = 308.
    EXPECT_EQ(g_Port3ddValues742[4 * 77], 0x08);
    const uint64_t digest = ImageDigest();
    // The refused cases are: values 09, 15 and 65 for 9530; 0 and 9 for 742; ports outside
    // 301-378; backwards or overlong ranges; and READs of ranges.
    ExpectLines({
        {"*9530301#09#", "--P"},
        {"*9530301#15#", "--P"},
        {"*9530301#65#", "--P"},
        {"*9530101#11#", "--P"},
        {"*953010130111#", "--P"},
        {"*953030230111#", "--P"},
        {"*9530301379#11#", "--P"},
        {"*9530101##", "--P"},
        {"*9530301302#", "--P"},
        {"*742301#0#", "--P"},
        {"*742301#9#", "--P"},
        {"*742248#1#", "--P"},
        {"*742301302#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9519, 9523, 9443 -----------------------------------------------------------------------------

TEST_F(HandlerTest, PortShortNumbersStoreFourDigits) {
    // The factory reads are 440 for 9519 and 9523, and 0000 for 9443.
    ExpectLines({
        {"*9519101##", "9519=101,-440c"},
        {"*9523301##", "9523=301,-440c"},
        {"*9443301##", "9443=301,-0000c"},
        {"*95191011051234#", "9519=101,105-1234P"},
        {"*9519105##", "9519=105,-1234c"},
        {"*9523301#12#", "9523=301,-12P"},
        {"*9523301##", "9523=301,-12c"},
        {"*9523302#0#", "9523=302,-0P"},
        {"*9523302##", "9523=302,-c"},
        {"*9523303#0#", "9523=303,-0P"},
        {"*9523304#01#", "9523=304,-01P"},
        {"*94433013020123#", "9443=301,302-0123P"},
        {"*9443302##", "9443=302,-0123c"},
    });
    // The range 101-105 of 9519 wrote 1234 into bytes 6-7 of ports 1-5, two digits per byte.
    for (unsigned n = 1; n <= 5; ++n) {
        EXPECT_EQ(Port104(n)[6], 0x12) << n;
        EXPECT_EQ(Port104(n)[7], 0x34) << n;
    }
    // Port 6 keeps the factory 44 in byte 6.
    EXPECT_EQ(Port104(6)[6], 0x44);
    EXPECT_EQ(Port3dd(1)[11], 0x12);
    // For 9523, the 12 pads the unused nibbles with 0, giving 0x12 0x00.
    EXPECT_EQ(Port3dd(1)[12], 0x00);
    // "0" cleared both bytes, so port 302 reads empty.
    EXPECT_EQ(Port3dd(2)[11] | Port3dd(2)[12], 0);
    // The 0 digit of 01 is stored as nibble A, giving 0xA1.
    EXPECT_EQ(Port3dd(4)[11], 0xA1);
    // 9443 keeps four digits in bytes 16-17, so 0123 becomes 0xA1 0x23.
    EXPECT_EQ(Port3dd(2)[16], 0xA1);
    EXPECT_EQ(Port3dd(2)[17], 0x23);

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*9519102#12#", "--P"},
        {"*9519157#12#", "--P"},
        {"*9523101#12#", "--P"},
        {"*9523301#12345", "9523=301,-1234"},  // a fifth digit is not taken
        {"*952330130#12#", "--P"},             // a last port of two digits
        {"*9443101#1234#", "--P"},
        {"*9443301#123#", "9443=301,-123"},  // below the minimum: "#" does nothing
        {"*9523301302#", "--P"},
        {"*9519101105#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

}  // namespace
