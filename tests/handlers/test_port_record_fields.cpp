// Port record fields, port bit arrays, the clear of 009, port targets and partners and the
// number-to-port table of 351, keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/terminal.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;
using handler_fixture::WordHookCounter;

namespace {

// 12 bytes per port, with the port index counted from 1.
uint8_t* Record12A(unsigned p) {
    return &g_PortRecords12A[12 * (p - 1)];
}
// Entry e counts from 1 with 4 bytes per entry: the number is kept in one table, and the port
// index and flag in the other.
uint8_t* Entry351Number(unsigned e) {
    return &g_Numbers351[4 * (e - 1)];
}
uint8_t* Entry351Port(unsigned e) {
    return &g_Number351Ports[4 * (e - 1)];
}

// ---- 140 ------------------------------------------------------------------------------------------

TEST_F(HandlerTest, ThreeBitPairTakesOneOrTwoValues) {
    // Code 140 takes one or two digits. One value goes to both fields, as the read "3,3" shows;
    // two values go to the low three bits of bytes 18 and 26.
    ExpectLines({
        {"*140101#3#", "140=101,-3,P"},
        {"*140101##", "140=101,-3,3c"},
        {"*140301#45#", "140=301,-4,5P"},
        {"*140301##", "140=301,-4,5c"},
        {"*14010210362#", "140=102,103-6,2P"},
    });
    EXPECT_EQ(PortRecord(1)[18] & 7, 3);
    EXPECT_EQ(PortRecord(1)[26] & 7, 3);
    EXPECT_EQ(PortRecord(129)[18] & 7, 4);
    EXPECT_EQ(PortRecord(129)[26] & 7, 5);
    EXPECT_EQ(PortRecord(3)[18] & 7, 6);
    EXPECT_EQ(PortRecord(3)[26] & 7, 2);
    const uint64_t digest = ImageDigest();
    // Refused: value 7 as first or second digit, a range read, and port 379.
    ExpectLines(
        {{"*140101#7#", "--P"}, {"*140101#37#", "--P"}, {"*140102103#", "--P"}, {"*140379#1#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 351 ------------------------------------------------------------------------------------------

TEST_F(HandlerTest, NumberToPortTableStoresAndReads) {
    // Code 351 takes entry, three-digit port, a flag digit and the number; 1234 is stored as 0x12
    // 0x34 followed by a zero byte.
    ExpectLines({
        {"*35101##", "351=01-000,0,c"},
        {"*3510116111234#", "351=01-161,1,1234P"},
        {"*35101##", "351=01-161,1,1234c"},
        {"*3519630100987#", "351=96-301,0,0987P"},
        {"*35196##", "351=96-301,0,0987c"},
    });
    EXPECT_EQ(Entry351Port(1)[2], 117);  // the special target
    // The flag sits in byte 3 and the port index in byte 2, so port 301 is stored as 129.
    EXPECT_EQ(Entry351Port(1)[3], 0x01);
    EXPECT_EQ(Entry351Number(1)[0], 0x12);
    EXPECT_EQ(Entry351Number(1)[1], 0x34);
    EXPECT_EQ(Entry351Number(1)[2], 0x00);
    EXPECT_EQ(Entry351Port(96)[2], 129);

    // Code 350 sets the digit count; every other count is refused, as are bad keys.
    const uint64_t digest = ImageDigest();
    // With the factory count of four digits, two and six digits are refused, as are entries 00 and
    // 97, port 162, port 000 with a number, and a read of entry 00.
    ExpectLines({
        {"*35102101012#", "--P"},
        {"*351021010123456#", "--P"},
        {"*3510010101234#", "--P"},
        {"*3519710101234#", "--P"},
        {"*3510216201234#", "--P"},
        {"*351020001#", "--P"},  // port 000 only clears
        {"*3510200001234#", "--P"},
        {"*35100##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    // Setting byte 24 to 6 makes six digits the accepted count, so five digits are now refused.
    g_LooseValuesD[24] = 0x06;
    ExpectLines({{"*351021010123456#", "351=02-101,0,123456P"}, {"*35101101012345#", "--P"}});
}

TEST_F(HandlerTest, NumberToPortTableKeepsNumbersAndFlagsUnique) {
    // Flag 1 on entry 04, also port 101, takes it from entry 02. Storing 2222 on entry 05 empties
    // entry 03 entirely, port and number.
    ExpectLines({
        {"*3510210111111#", "351=02-101,1,1111P"},
        {"*3510310102222#", "351=03-101,0,2222P"},
        {"*3510410113333#", "351=04-101,1,3333P"},  // takes the flag of entry 02
        {"*35102##", "351=02-101,0,1111c"},
        {"*35104##", "351=04-101,1,3333c"},
        {"*3510510202222#", "351=05-102,0,2222P"},  // takes 2222 from entry 03
        {"*35103##", "351=03-000,0,c"},
        {"*35105##", "351=05-102,0,2222c"},
    });
    EXPECT_EQ(Entry351Port(3)[2], 0);
    EXPECT_EQ(GetDword(Entry351Number(3)), 0u);

    // Clear forms: one entry, or all of them with entry 00.
    ExpectLines(
        {{"*35104000#", "351=04-000,P"}, {"*35104##", "351=04-000,0,c"}, {"*351020000#", "351=02-000,0,P"}});
    // Port 000 clears one entry with or without a flag digit, and entry 05 keeps port index 2.
    EXPECT_EQ(GetDword(Entry351Number(2)), 0u);
    EXPECT_EQ(Entry351Port(5)[2], 2);
    // Entry 00 with port 000 clears number and port of all 96 entries.
    ExpectLines({{"*35100000#", "351=00-000,P"}, {"*35105##", "351=05-000,0,c"}});
    for (unsigned e = 1; e <= 96; ++e) {
        EXPECT_EQ(GetDword(Entry351Number(e)), 0u) << e;
        EXPECT_EQ(Entry351Port(e)[2], 0) << e;
    }
}

// ---- 113 and 9535 -----------------------------------------------------------------------------------

TEST_F(HandlerTest, PortBitArraysOf113And9535) {
    // Item 0 writes every item, and item k is bit k-1 of byte 4: items 3 and 1 set to 1 give 0x05.
    ExpectLines({
        {"*113101#00#", "113=101,,0-0P"},
        {"*113101#31#", "113=101,,3-1P"},
        {"*113101#3#", "113=101,,3-1c"},
        {"*113101#4#", "113=101,,4-0c"},
        {"*11310110211#", "113=101,102,1-1P"},
    });
    EXPECT_EQ(PortRecord(1)[4], 0x05);
    EXPECT_EQ(PortRecord(2)[4], 0xFF);
    // Item 0 with value 1 and then 0 on the range sets and then clears all items of both ports.
    EXPECT_EQ(Key("*11310110201#"), "113=101,102,0-1P");
    EXPECT_EQ(Key("*11310110200#"), "113=101,102,0-0P");
    EXPECT_EQ(PortRecord(1)[4], 0x00);

    // Code 9535 covers ports 301-378 in records of 20 bytes. Item 00 with value 1 set twelve bits,
    // 0xFF in byte 18 and 0x0F in byte 19, and item 09 is bit 0 of byte 19 (port 378 at 20 * 77).
    ExpectLines({
        {"*9535301#001#", "9535=301,,00-1P"},
        {"*9535301#12#", "9535=301,,12-1c"},
        {"*9535302378090#", "9535=302,378,09-0P"},
        {"*9535378#09#", "9535=378,,09-0c"},
    });
    EXPECT_EQ(g_Port3ddRecords[18], 0xFF);
    EXPECT_EQ(g_Port3ddRecords[19], 0x0F);
    EXPECT_EQ(g_Port3ddRecords[20 * 77 + 19] & 0x01, 0);

    const uint64_t digest = ImageDigest();
    // Refused besides the commented key: 113 item 9 and a range read; 9535 on ports 101 and 160, a
    // range starting at 201, item 13, and a read of item 00.
    ExpectLines({
        {"*113101#91#", "--P"},
        {"*113101#0#", "--P"},  // READ of every item
        {"*113101102#1#", "--P"},
        {"*9535101#011#", "--P"},
        {"*9535160#011#", "--P"},
        {"*9535201301011#", "--P"},
        {"*9535301#131#", "--P"},
        {"*9535101#01#", "--P"},
        {"*9535301#00#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 009 ------------------------------------------------------------------------------------------

TEST_F(HandlerTest, PortValuesClearLeavesARequest) {
    // Four values of 4 bytes per port index and a mark byte are seeded, so the clear can be
    // checked on both.
    const uint8_t values[4] = {1, 22, 255, 4};
    std::memcpy(&g_PortValues009[4 * 56], values, 4);  // 201 is PortIndex 57
    g_PortMarks009[56] = 7;
    std::memcpy(&g_PortValues009[4 * 1], values, 4);  // 102
    EXPECT_EQ(Key("*009201##"), "009=201,-001,022,255,004c");
    // Value 00 clears the four values and the mark and leaves a request in the programming
    // context: result 5 and station 57, the index of port 201.
    EXPECT_EQ(Key("*009201#00#"), "009=201,-00P");
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 5);
    EXPECT_EQ(g_ProgrammingContext.RequestStation, 57);
    EXPECT_EQ(GetDword(&g_PortValues009[4 * 56]), 0u);
    EXPECT_EQ(g_PortMarks009[56], 0);
    EXPECT_EQ(Key("*009201##"), "009=201,-000,000,000,000c");

    // The range 101-156 sets result 8 instead and clears port 102 inside it.
    EXPECT_EQ(Key("*00910115600#"), "009=101,156-00P");
    EXPECT_EQ(g_ProgrammingContext.EntryResult, 8);
    EXPECT_EQ(GetDword(&g_PortValues009[4 * 1]), 0u);

    const uint64_t digest = ImageDigest();
    // Refused: a value other than 00, port 157, port 301, and a range read.
    ExpectLines({
        {"*009101#01#", "--P"},
        {"*009157#00#", "--P"},
        {"*009301#00#", "--P"},
        {"*009101156##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Slot 74: 325, 710, 718, 434 ----------------------------------------------------------------------

TEST_F(HandlerTest, PortLowNibbles) {
    // Code 325 on port 160 (index 108) keeps the high nibble 8 of byte 3. Code 718 on port 301
    // writes the low nibble at 4 * 128, and the 434 range writes port 102 at 4 * 1.
    ExpectLines({
        {"*325160#15#", "325=160,-15P"},
        {"*325160##", "325=160,-15c"},
        {"*718301#09#", "718=301,-09P"},
        {"*718301##", "718=301,-09c"},
        {"*43410110207#", "434=101,102-07P"},
        {"*434102##", "434=102,-07c"},
    });
    EXPECT_EQ(PortRecord(108)[3], 0x8F);
    EXPECT_EQ(g_PortRecords4B[4 * 128] & 0x0F, 9);
    EXPECT_EQ(g_PortRecords4C[4 * 1] & 0x0F, 7);
    const uint64_t digest = ImageDigest();
    // Refused: 325 and 434 on port 301, 325 value 16, 710 values 00 and 16, and a 325 range read.
    ExpectLines({
        {"*325301#01#", "--P"},
        {"*325101#16#", "--P"},
        {"*434301#01#", "--P"},
        {"*710101#00#", "--P"},
        {"*710101#16#", "--P"},
        {"*325101102##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, PortRowChangeLeavesTheRowGrids) {
    // Ports 101-104 stand in row 1 of the grid at the factory; put 102 into the word grid too.
    ASSERT_EQ(g_Entry15PortGrid[24 + 1], 2);
    // Index 2 is also put into the word grid and into row 15 of the byte grid, so moving port 102
    // must clear three places.
    SetWord(2, &g_Entry15PortWords[32 * 2 + 2 * 4]);
    g_Entry15PortGrid[24 * 15 + 15] = 2;
    EXPECT_EQ(Key("*710103#01#"), "710=103,-01P");  // the row it has: the grids stay
    EXPECT_EQ(g_Entry15PortGrid[24 + 2], 3);
    // Moving 102 to row 05 removes index 2 from each grid place set above and leaves 103. The 5
    // goes into the low nibble of byte 2.
    EXPECT_EQ(Key("*710102#05#"), "710=102,-05P");
    EXPECT_EQ(g_Entry15PortGrid[24 + 1], 0);
    EXPECT_EQ(g_Entry15PortGrid[24 * 15 + 15], 0);
    EXPECT_EQ(GetWord(&g_Entry15PortWords[32 * 2 + 2 * 4]), 0);
    EXPECT_EQ(g_Entry15PortGrid[24 + 2], 3);
    EXPECT_EQ(PortRecord(2)[2] & 0x0F, 5);
    EXPECT_EQ(Key("*710102##"), "710=102,-05c");
}

// ---- 642, 366, 180 --------------------------------------------------------------------------------

TEST_F(HandlerTest, FifteenItemBitsOf642) {
    PortRecord(1)[5] = 0x01;  // bit 0 is no item
    PortRecord(1)[6] = 0x00;
    // Item 00 with value 1 sets all 15 items, and item 07 is bit 7 of byte 5, so clearing it gives
    // 0x7F while items 08-15 fill byte 6.
    ExpectLines({
        {"*642101#001#", "642=101,,00-1P"},
        {"*642101#15#", "642=101,,15-1c"},
        {"*642101#070#", "642=101,,07-0P"},
        {"*642101#07#", "642=101,,07-0c"},
        {"*642160201011#", "642=160,201,01-1P"},
    });
    EXPECT_EQ(PortRecord(1)[5], 0x7F);
    EXPECT_EQ(PortRecord(1)[6], 0xFF);
    // Item 01 is bit 1, and the range 160-201 reached indices 108 and 57.
    EXPECT_EQ(PortRecord(108)[5] & 0x02, 0x02);
    EXPECT_EQ(PortRecord(57)[5] & 0x02, 0x02);
    // Refused: a read of item 00, item 16, port 301, and a range read.
    ExpectLines({{"*642101#00#", "--P"},
                 {"*642101#161#", "--P"},
                 {"*642301#011#", "--P"},
                 {"*642101102#01#", "--P"}});
}

TEST_F(HandlerTest, EntryBitsOf366And180ReadAsAWhole) {
    // Byte 0 is saved so the test can show that no item write reaches it.
    const uint8_t byte0 = g_PortRecords126[0];
    // Code 366 item 00 on a range reads 1 only while every bit of both ports agrees, and is
    // refused once they differ.
    ExpectLines({
        {"*366101#001#", "366=101,,00-1P"},
        {"*366102#001#", "366=102,,00-1P"},
        {"*366101102#00#", "366=101,102,00-1c"},
        {"*366101#96#", "366=101,,96-1c"},
        {"*366101102960#", "366=101,102,96-0P"},
        {"*366101102#00#", "--P"},  // mixed
        {"*366101102#96#", "--P"},  // a range reads only item 00
        {"*366101#960#", "366=101,,96-0P"},
        {"*366102#000#", "366=102,,00-0P"},
        {"*366101#00#", "--P"},
        {"*366102#00#", "366=102,,00-0c"},
        {"*366101#971#", "--P"},
    });
    // Port 102 has all bits clear. Port 101 lost only item 96, the top bit of byte 12, which
    // leaves 0x7F.
    EXPECT_EQ(g_PortRecords126[126 + 12], 0);
    EXPECT_EQ(g_PortRecords126[12], 0x7F);
    EXPECT_EQ(g_PortRecords126[0], byte0);  // byte 0 is no item

    // 180: bytes 7-12 are all ones at the factory.
    ExpectLines({
        {"*180101110#00#", "180=101,110,00-1c"},
        {"*180105#480#", "180=105,,48-0P"},
        {"*180101110#00#", "--P"},
        {"*180105#48#", "180=105,,48-0c"},
        {"*180105#000#", "180=105,,00-0P"},
        {"*180105#00#", "180=105,,00-0c"},
        {"*180101#491#", "--P"},
    });
    // Clearing item 48 of port 105 made the range read refused. The item 00 clear stops at byte
    // 12, since byte 13 of port 105 still equals that of port 104.
    EXPECT_EQ(PortRecord(5)[12], 0);
    EXPECT_EQ(PortRecord(5)[13], PortRecord(4)[13]);
}

// ---- Slot 76 --------------------------------------------------------------------------------------

TEST_F(HandlerTest, ListedPortsOf073) {
    // The first word hook is counted: one call per accepted 073 write even for a range, and none
    // for refused keys.
    WordHookCounter hooks;
    uint8_t before[10];
    // Byte 10 of each 12-byte record of ports 101-110 is saved before the range write.
    for (unsigned p = 1; p <= 10; ++p) before[p - 1] = g_PortRecords12B[12 * (p - 1) + 10];
    EXPECT_EQ(Key("*0731011103#"), "073=101,110-3P");
    EXPECT_EQ(hooks.FirstWordCalls(), 1u);
    // Only ports 101, 102, 109 and 110 changed, gaining bits 1-0; ports 103-108 are skipped by the
    // range and refuse single writes and reads below.
    for (unsigned p = 1; p <= 10; ++p) {
        const bool listed = p == 1 || p == 2 || p == 9 || p == 10;
        const uint8_t now = g_PortRecords12B[12 * (p - 1) + 10];
        EXPECT_EQ(now, listed ? (before[p - 1] | 3) : before[p - 1]) << p;
    }
    const uint64_t digest = ImageDigest();
    // Refused: value 1 on the ranges 101-103 and 103-110, port 103 alone or read, and value 4.
    ExpectLines({
        {"*0731011031#", "--P"},
        {"*0731031101#", "--P"},
        {"*073103#1#", "--P"},
        {"*073103##", "--P"},
        {"*073101#4#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(hooks.FirstWordCalls(), 1u);
    // Port 201 takes value 2, and port 110 still reads the 3 from the range.
    ExpectLines({{"*073201#2#", "073=201,-2P"}, {"*073201##", "073=201,-2c"}, {"*073110##", "073=110,-3c"}});
    EXPECT_EQ(hooks.FirstWordCalls(), 2u);
}

TEST_F(HandlerTest, SmallPortFields) {
    // Each code sets a few bits: 9140 bits 6-4 of byte 1 of the 12A record, and 701 its two digits
    // as the nibbles of byte 7. Code 719 sets bits 2-0 and 9253 bits 5-4 of byte 5; 801 sets bits
    // 2-0 of byte 48 and 111 bits 6-5 of byte 1 of the port record.
    ExpectLines({
        {"*9140301#6#", "9140=301,-6P"},
        {"*9140301##", "9140=301,-6c"},
        {"*701101#42#", "701=101,-4,2P"},
        {"*701101##", "701=101,-4,2c"},
        {"*719160#6#", "719=160,-6P"},
        {"*9253160#2#", "9253=160,-2P"},
        {"*719160##", "719=160,-6c"},
        {"*9253160##", "9253=160,-2c"},
        {"*801102#5#", "801=102,-5P"},
        {"*801102##", "801=102,-5c"},
        {"*111378#2#", "111=378,-2P"},
        {"*111378##", "111=378,-2c"},
    });
    EXPECT_EQ(g_PortRecords12A[12 * 128 + 1] & 0x70, 0x60);
    EXPECT_EQ(Record12A(1)[7], 0x42);
    EXPECT_EQ(Record12A(108)[5] & 0x37, 0x26);
    EXPECT_EQ(PortRecord(2)[48] & 7, 5);
    EXPECT_EQ(PortRecord(206)[1] & 0x60, 0x40);

    // 701 and 801 skip 1dd 57-60 inside a range.
    EXPECT_EQ(Key("*70115020103#"), "701=150,201-0,3P");
    EXPECT_EQ(Key("*8011502013#"), "801=150,201-3P");
    // Indices 50 and 57, ports 150 and 201, took the values while indices 105-108 did not.
    EXPECT_EQ(Record12A(50)[7], 0x03);
    EXPECT_EQ(Record12A(57)[7], 0x03);
    EXPECT_EQ(PortRecord(57)[48] & 7, 3);
    for (unsigned p = 105; p <= 108; ++p) {
        EXPECT_NE(Record12A(p)[7], 0x03) << p;
        EXPECT_NE(PortRecord(p)[48] & 7, 3) << p;
    }

    const uint64_t digest = ImageDigest();
    // Refused: 9140 values 0 and 7; 701 with first digit 5, second digit 0 or 4, or port 157; 719
    // value 7; 9253 value 3; 801 value 6 and port 301; 111 value 3 and a range read.
    ExpectLines({
        {"*9140301#0#", "--P"},
        {"*9140301#7#", "--P"},
        {"*701101#52#", "--P"},
        {"*701101#40#", "--P"},
        {"*701101#44#", "--P"},
        {"*701157#12#", "--P"},
        {"*719101#7#", "--P"},
        {"*9253101#3#", "--P"},
        {"*801101#6#", "--P"},
        {"*801301#1#", "--P"},
        {"*111101#3#", "--P"},
        {"*111101102##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 707, 9158, 711 -------------------------------------------------------------------------------

TEST_F(HandlerTest, PortTargetsAndPartners) {
    // Code 707 stores a target per port in byte 14, and 9158 a partner for port 301 in byte 3 of
    // its record. Ports are stored as indices: 378 as 206 and 160 as 108.
    ExpectLines({
        {"*707101#616#", "707=101,-616P"},
        {"*707101##", "707=101,-616c"},
        {"*707102#601#", "707=102,-601P"},
        {"*707103104378#", "707=103,104-378P"},
        {"*707104##", "707=104,-378c"},
        {"*707102#000#", "707=102,-000P"},
        {"*707102##", "707=102,-000c"},
        {"*9158301#160#", "9158=301,-160P"},
        {"*9158301##", "9158=301,-160c"},
    });
    EXPECT_EQ(PortRecord(1)[14], 255);
    EXPECT_EQ(PortRecord(3)[14], 206);
    EXPECT_EQ(g_PortRecords4C[4 * 128 + 3], 108);

    const uint64_t digest = ImageDigest();
    // Refused: targets 617, 600 and 379; 9158 partners 601 and 249; a range read; a 711 port as
    // its own partner, port 000, and partner 379.
    ExpectLines({
        {"*707101#617#", "--P"},
        {"*707101#600#", "--P"},
        {"*707101#379#", "--P"},
        {"*9158101#601#", "--P"},
        {"*9158101#249#", "--P"},
        {"*707101102##", "--P"},
        {"*711101101#", "--P"},
        {"*711000102#", "--P"},
        {"*711101379#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // Code 711 stores the partner index in byte 13, so 301 becomes 129. Partner 000 clears it to
    // 0, and a read of port 000 is refused.
    ExpectLines({{"*711101301#", "711=101-301P"}, {"*711101#", "711=101-301c"}});
    EXPECT_EQ(PortRecord(1)[13], 129);
    ExpectLines({{"*711101000#", "711=101-000P"}, {"*711101#", "711=101-000c"}, {"*711000#", "--P"}});
    EXPECT_EQ(PortRecord(1)[13], 0);
}

}  // namespace
