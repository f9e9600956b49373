// Port lists and nibble matrices (305, 310-313), flagged values of the 48 entries (160, 167),
// numbered dial and text entries (185, 161, 9284), code 349 and the action steps of the fifteen
// entries (616, 614, 601), keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// The port index p counts from 1, with 126 bytes per record. The checks below map port 101 to 1,
// 156 to 56, 201 to 57 and 157-160 to 105-108.
uint8_t* Record126(unsigned p) {
    return &g_PortRecords126[126 * (p - 1)];
}
// Same 1-based port index with 144-byte records; in the checks below port 301 is index 129 and
// port 378 is 206.
uint8_t* Record144(unsigned p) {
    return &g_PortRecords144[144 * (p - 1)];
}
// Entry e counts from 1, with 8 bytes per entry of 185.
uint8_t* Numbers185(unsigned e) {
    return &g_Entry80Numbers185[8 * (e - 1)];
}
// Entry e counts from 1, with 4 bytes per entry of 161: the type in byte 0 and digits from byte 1.
uint8_t* Numbers161(unsigned e) {
    return &g_Entry32Numbers161[4 * (e - 1)];
}
// 15 bytes per entry: the checks below read text from bytes 0-10 and the flag from byte 12.
uint8_t* Text9284(unsigned e) {
    return &g_Entry48Texts9284[15 * (e - 1)];
}
// Unlike the helpers above, e is used without subtracting 1, so entry 1 starts 300 bytes in.
uint8_t* Entry15(unsigned e) {
    return &g_Entry15Records[300 * e];
}
// Also indexed by e directly, with 180 bytes per entry, so entry 1 starts 180 bytes in.
uint8_t* Table180(unsigned e) {
    return &g_Entry15Table180[180 * e];
}

// True when each of the n bytes equals v; n of 0 gives true.
bool AllBytes(const uint8_t* p, unsigned n, uint8_t v) {
    for (unsigned i = 0; i < n; ++i) {
        if (p[i] != v) return false;
    }
    return true;
}

// ---- 305 ------------------------------------------------------------------------------------------

TEST_F(HandlerTest, PortListTakesTenPositions) {
    // Code 305 stores value 45 at position 03 of port 101 in byte 15, so positions 01-10 occupy
    // bytes 13-22. The range 156-201 writes position 10 (byte 22) on every port in between.
    ExpectLines({
        {"*305101#03#", "305=101,,03-00c"},
        {"*305101#0345#", "305=101,,03-45P"},
        {"*305101#03#", "305=101,,03-45c"},
        {"*3051562011096#", "305=156,201,10-96P"},
    });
    EXPECT_EQ(Record126(1)[15], 45);
    for (unsigned p : {56u, 105u, 108u, 57u})
        EXPECT_EQ(Record126(p)[22], 96) << p;  // 157-160 inside the range
    // Index 58, port 202, lies past the range and keeps 0.
    EXPECT_EQ(Record126(58)[22], 0);
    // Positions 1-10 are set to 7 and the bytes on either side marked; position 00 with value 00
    // must then zero bytes 13-22 only.
    std::memset(Record126(1) + 13, 7, 10);
    Record126(1)[12] = 0x55;
    Record126(1)[23] = 0x66;
    ExpectLines({{"*305101#0000#", "305=101,,00-00P"}});
    EXPECT_TRUE(AllBytes(Record126(1) + 13, 10, 0));
    EXPECT_EQ(Record126(1)[12], 0x55);  // the neighbours belong to other codes
    EXPECT_EQ(Record126(1)[23], 0x66);

    const uint64_t digest = ImageDigest();
    // Refused besides the commented keys: position 00 with a nonzero value, position 11, value 97,
    // ports 301 and 000, a reversed range, and a read of position 00.
    ExpectLines({
        {"*305101#0005#", "--P"},
        {"*305101#1101#", "--P"},
        {"*305101#0197#", "--P"},
        {"*305301#0101#", "--P"},
        {"*305000#0101#", "--P"},
        {"*3052011010101#", "--P"},
        {"*30510110#0101#", "--P"},  // a last port of two digits
        {"*305101#00#", "--P"},
        {"*30510110201#", "--P"},  // a READ of the range form
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 310-313 --------------------------------------------------------------------------------------

TEST_F(HandlerTest, PortNibbleMatricesByItemOrAll) {
    // Item 00 of 310 writes the value to every item and reads back only while all items agree.
    // After item 05 gets 02 the item 00 read is refused, and item 06 still shows 07.
    ExpectLines({
        {"*310101#00#", "310=101,,00-01c"},
        {"*310105#00#", "310=105,,00-10c"},
        {"*310301#0007#", "310=301,,00-07P"},
        {"*310301#00#", "310=301,,00-07c"},
        {"*310301#0502#", "310=301,,05-02P"},
        {"*310301#00#", "--P"},
        {"*310301#05#", "310=301,,05-02c"},
        {"*310301#06#", "310=301,,06-07c"},
        {"*312378#9610#", "312=378,,96-10P"},
        {"*312378#96#", "312=378,,96-10c"},
        {"*313160#0103#", "313=160,,01-03P"},
        {"*311248#4809#", "311=248,,48-09P"},
    });
    // The 310 block spans bytes 0-23. Item 5 took the low nibble of byte 2 while every other
    // nibble kept 7.
    EXPECT_TRUE(AllBytes(Record144(129), 2, 0x77));
    EXPECT_EQ(Record144(129)[2], 0x72);  // item 5: the low nibble of byte 2
    EXPECT_TRUE(AllBytes(Record144(129) + 3, 21, 0x77));
    EXPECT_EQ(Record144(129)[24], 0);  // 311 is another block
    // Across these checks, 312 item 96 is the high nibble of byte 95 (10 as 0xA), 313 item 01 is
    // the low nibble of byte 96, and 311 item 48 is the high nibble of byte 47. Odd items here sit
    // in low nibbles and even items in high ones.
    EXPECT_EQ(Record144(206)[95], 0xA0);
    EXPECT_EQ(Record144(108)[96], 0x03);
    EXPECT_EQ(Record144(104)[47], 0x9A);

    // A range visits every terminal, 157-160 and the 3dd ports included.
    ExpectLines({{"*3111563020004#", "311=156,302,00-04P"}});
    // Indices 56, 57, 104, 105, 108, 129 and 130 are ports 156, 201, 248, 157, 160, 301 and 302;
    // the 311 block is bytes 24-47 of each record.
    for (unsigned p : {56u, 57u, 104u, 105u, 108u, 129u, 130u})
        EXPECT_TRUE(AllBytes(Record144(p) + 24, 24, 0x44)) << p;
    // Index 131, port 303, lies past the range end 302.
    EXPECT_EQ(Record144(131)[24], 0);

    const uint64_t digest = ImageDigest();
    // Refused: 311 item 49, 310 value 11, 312 item 97, port 379, a reversed range, a range read,
    // and a 311 read of item 49.
    ExpectLines({
        {"*311101#4901#", "--P"},
        {"*310101#0111#", "--P"},
        {"*312101#9701#", "--P"},
        {"*310379#0101#", "--P"},
        {"*3103023010101#", "--P"},
        {"*31010110201#", "--P"},
        {"*311101#49#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 160, 167 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, FlaggedEntryValues) {
    // Code 160 takes entry, item, a flag digit and a two-digit value; its range form writes one
    // item on every entry from first to last.
    ExpectLines({
        {"*16701#1#", "167=01,,1-0,01c"},
        {"*16003#8116#", "160=03,,8-1,16P"},
        {"*16003#8#", "160=03,,8-1,16c"},
        {"*16001#1000#", "160=01,,1-0,00P"},
        {"*16001485101#", "160=01,48,5-1,01P"},
        {"*16048#5#", "160=48,,5-1,01c"},
        {"*16702404016#", "167=02,40,4-0,16P"},
        {"*16740#4#", "167=40,,4-0,16c"},
    });
    // Entry 03 item 8 with flag 1 and value 16 gives 0x90 in byte 7: the flag in bit 7 and 16 in
    // the bits below.
    EXPECT_EQ(g_Entry48Values160[8 * 2 + 7], 0x90);
    EXPECT_EQ(g_Entry48Values160[8 * 0 + 0], 0x00);
    // The range 01-48 set item 5 (byte 4) to flag 1 and value 01 on every entry.
    for (unsigned e = 1; e <= 48; ++e) EXPECT_EQ(g_Entry48Values160[8 * (e - 1) + 4], 0x81) << e;
    // Code 167 writes g_Entry48Table8 with the same 8-byte layout. Its range 02-40 set byte 3 of
    // entry 02 to 0x10, while entries 01 and 41 kept 0x01.
    EXPECT_EQ(g_Entry48Table8[8 * 0 + 3], 0x01);
    EXPECT_EQ(g_Entry48Table8[8 * 1 + 3], 0x10);
    EXPECT_EQ(g_Entry48Table8[8 * 40 + 3], 0x01);

    const uint64_t digest = ImageDigest();
    // Refused besides the commented keys: 167 item 5 and value 00, which 160 accepts, and for 160
    // item 9, value 17, flag 2, entries 49 and 00, a reversed range and a range to 49.
    ExpectLines({
        {"*16701#5016#", "--P"},
        {"*16701#1000#", "--P"},
        {"*16001#9016#", "--P"},
        {"*16001#1017#", "--P"},
        {"*16001#1201#", "--P"},
        {"*16049#1001#", "--P"},
        {"*16000#1001#", "--P"},
        {"*160015#1001#", "--P"},  // a last entry of one digit
        {"*16005011001#", "--P"},
        {"*16001491001#", "--P"},
        {"*16001051#", "--P"},  // a READ of the range form
        {"*16701#5#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 185, 161, 9284 -------------------------------------------------------------------------------

TEST_F(HandlerTest, NumberedDialEntries) {
    // Code 185 keeps the type in byte 6 and packs up to twelve digits into bytes 0-5 with 0 as
    // nibble A, so "012345678901" gives A1 23 45 67 89 A1.
    ExpectLines({
        {"*18501#", "185=01-0,c"},
        {"*185053012345678901#", "185=05-3,012345678901P"},
        {"*18505#", "185=05-3,012345678901c"},
        {"*18580612#", "185=80-6,12P"},
        {"*18580#", "185=80-6,12c"},
        {"*16101#", "161=01-5,080c"},
        {"*16103#", "161=03-0c"},
        {"*16103612#", "161=03-6,12P"},
        {"*16103#", "161=03-6,12c"},
        {"*161328123456#", "161=32-8,123456P"},
    });
    EXPECT_EQ(Numbers185(5)[6], 3);
    EXPECT_EQ(Numbers185(5)[0], 0xA1);
    EXPECT_EQ(Numbers185(5)[4], 0x89);
    EXPECT_EQ(Numbers185(5)[5], 0xA1);
    // Two digits on entry 80 leave byte 1 zero.
    EXPECT_EQ(Numbers185(80)[0], 0x12);
    EXPECT_EQ(Numbers185(80)[1], 0x00);
    // Code 161 stores its type in byte 0 in another form: type 6 is stored as 2 and type 8 as 4.
    EXPECT_EQ(Numbers161(3)[0], 2);
    EXPECT_EQ(Numbers161(3)[1], 0x12);
    EXPECT_EQ(Numbers161(32)[0], 4);

    const uint64_t digest = ImageDigest();
    // Refused besides the commented keys: for 185, types 2 and 3 without digits, anything on entry
    // 00 but a lone type 0, type 7, entry 81 and a read of entry 00; for 161, types 3, 4 and 9 and
    // entry 33.
    ExpectLines({
        {"*185123#", "--P"},  // a type without digits
        {"*185002#", "--P"},
        {"*185002123#", "--P"},
        {"*185000123#", "--P"},
        {"*185010123#", "--P"},  // type 0 with digits
        {"*185017123#", "--P"},
        {"*185811123#", "--P"},
        {"*18500#", "--P"},
        {"*161033123#", "--P"},
        {"*161034123#", "--P"},
        {"*161039123#", "--P"},
        {"*161336#", "--P"},
        {"*161335123#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // Type 0 without digits empties one record, entry 00 every one; bytes 7 and 4-7 stay.
    Numbers185(5)[7] = 0x5A;
    // Type 0 with no digits zeroes bytes 0-6 of entry 05 and keeps 0x5A in byte 7; entry 80 is
    // untouched.
    ExpectLines({{"*185050#", "185=05-0,P"}, {"*18505#", "185=05-0,c"}});
    EXPECT_TRUE(AllBytes(Numbers185(5), 7, 0));
    EXPECT_EQ(Numbers185(80)[6], 6);
    // Entry 00 with type 0 zeroes bytes 0-6 of all 80 entries.
    ExpectLines({{"*185000#", "185=00-0,P"}});
    for (unsigned e = 1; e <= 80; ++e) EXPECT_TRUE(AllBytes(Numbers185(e), 7, 0)) << e;
    EXPECT_EQ(Numbers185(5)[7], 0x5A);
    // Code 161 clears entry 03 alone and leaves entry 32; entry 00 then zeroes the whole table.
    ExpectLines({{"*161030#", "161=03-0,P"}, {"*16103#", "161=03-0c"}, {"*16132#", "161=32-8,123456c"}});
    ExpectLines({{"*161000#", "161=00-0,P"}, {"*16101#", "161=01-0c"}});
    EXPECT_TRUE(AllBytes(g_Entry32Numbers161, sizeof g_Entry32Numbers161, 0));
}

TEST_F(HandlerTest, EntryTextsTakeFlagAndCharacters) {
    // Code 9284 reads a flag digit and up to eleven characters after the second #. A key ending
    // after the first # shows only the entry, and ## reads flag and text.
    ExpectLines({
        {"*928401#", "9284=01,-"},
        {"*928401##", "9284=01,-1,c"},
        {"*928401#012345#", "9284=01,-0,12345P"},
        {"*928401##", "9284=01,-0,12345c"},
        {"*928401031000001#", "9284=01,03-1,000001P"},
        {"*928403##", "9284=03,-1,000001c"},
        {"*92840203000000#", "9284=02,03-0,00000P"},
        {"*928402##", "9284=02,-0,c"},
        {"*928448#112345678901#", "9284=48,-1,12345678901P"},
        {"*928448##", "9284=48,-1,12345678901c"},
    });
    // The range wrote "000001" over entry 01 as well: six characters, no clear.
    EXPECT_EQ(std::memcmp(Text9284(1), "000001\0\0\0\0\0", 11), 0);
    EXPECT_EQ(Text9284(1)[12], 1);
    // Five zeros on the range 02-03 cleared both texts rather than storing them.
    EXPECT_TRUE(AllBytes(Text9284(2), 11, 0));
    EXPECT_TRUE(AllBytes(Text9284(3), 11, 0));
    // Flag 0 on that range cleared the flag of entry 03, while entry 04, outside it, still holds
    // 1.
    EXPECT_EQ(Text9284(3)[12], 0);
    EXPECT_EQ(Text9284(4)[12], 1);

    const uint64_t digest = ImageDigest();
    // Refused besides the commented keys: flag 2, entries 00 and 49, a reversed range, a range to
    // 49, and a read of entry 49.
    ExpectLines({
        {"*928401#21#", "--P"},
        {"*928400#11#", "--P"},
        {"*928449#11#", "--P"},
        {"*9284013#11#", "--P"},  // a last entry of one digit
        {"*92840301011#", "--P"},
        {"*92840149011#", "--P"},
        {"*92840102#", "--P"},  // a READ of the range form
        {"*928449##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 349 ------------------------------------------------------------------------------------------

TEST_F(HandlerTest, SingleTwoDigitValueOrNotSet) {
    g_SystemValues80[8] = 0xE0;  // bits 7-5 belong to no code
    // Code 349 holds one value from 01 to 15; a lone 0 clears it back to the factory read of 0.
    ExpectLines({
        {"*349#", "349=0c"},
        {"*34905#", "349=05P"},
        {"*349#", "349=05c"},
        {"*34915#", "349=15P"},
        {"*3490#", "349=0P"},
        {"*349#", "349=0c"},
    });
    // After the clear the byte is 0xE0 again, so bits 7-5 survived both the write and the clear.
    EXPECT_EQ(g_SystemValues80[8], 0xE0);
    ExpectLines({{"*34905#", "349=05P"}});
    // Value 05 set bits 4-0 to 0x15: 5 in bits 3-0 and bit 4 set with it.
    EXPECT_EQ(g_SystemValues80[8], 0xF5);
    const uint64_t digest = ImageDigest();
    // Refused: a single digit other than 0, 00, and 16.
    ExpectLines({{"*3495#", "--P"}, {"*34900#", "--P"}, {"*34916#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 616, 614, 601 --------------------------------------------------------------------------------

TEST_F(HandlerTest, ActionStepsFollowTheirGrammar) {
    Entry15(3)[34 + 12 * 4] = 0;  // step 05 of entry 03 never set
    // A read shows type and parameters; step 05 of entry 03, whose type byte is 0, reads as
    // refused. Code 614 addresses separate two-byte steps in the same records.
    ExpectLines({
        {"*6160120#", "616=01,20-11,,c"},
        {"*6160305#", "--P"},
        {"*6140315#", "614=03,15-00,,c"},
        {"*6160120020314#", "616=01,20-02,03,14P"},
        {"*6160120#", "616=01,20-02,03,14c"},
        {"*616012007#", "616=01,20-07,P"},
        {"*6160120#", "616=01,20-07,,c"},
        {"*61615011014#", "616=15,01-10,14,P"},
        {"*6161501#", "616=15,01-10,14,c"},
        {"*614141500#", "614=14,15-00,P"},
        {"*6141415#", "614=14,15-00,,c"},
        {"*61401011201#", "614=01,01-12,01,P"},
        {"*6140101#", "614=01,01-12,01,c"},
    });
    // Code 616 steps are 12 bytes apart from byte 34, type first and parameters after it; step 20
    // of entry 01 sits at 34 + 12 * 19.
    EXPECT_EQ(Entry15(1)[34 + 12 * 19], 0x07);
    EXPECT_EQ(Entry15(1)[35 + 12 * 19], 0x00);  // type 7 cleared the parameters
    // Entry 15 step 01, type 10 with parameter 14, is stored in binary as 0x0A and 0x0E.
    EXPECT_EQ(Entry15(15)[34], 0x0A);
    EXPECT_EQ(Entry15(15)[35], 0x0E);
    // Step 01 of 614 on entry 01 sits at bytes 267-268, type then parameter; with step 03 at 265 +
    // 2 * 3 below, steps lie at 265 + 2 * step.
    EXPECT_EQ(Entry15(1)[267], 0x0C);
    EXPECT_EQ(Entry15(1)[268], 0x01);

    const uint64_t digest = ImageDigest();
    // Refused besides the commented keys: type 00, type 13, type 01 with no or two parameters,
    // parameters 15 or 00 for type 02, step 21, entries 00 and 16, and 614 step 16.
    ExpectLines({
        {"*61601200203#", "--P"},  // a second parameter missing
        {"*616012000#", "--P"},
        {"*616012013#", "--P"},
        {"*61601200701#", "--P"},  // a parameter the type does not take
        {"*616012001#", "--P"},
        {"*6160120010102#", "--P"},
        {"*6160120020115#", "--P"},
        {"*6160120020015#", "--P"},
        {"*6160120011#", "--P"},  // a parameter of one digit
        {"*616012107#", "--P"},
        {"*616002007#", "--P"},
        {"*616162007#", "--P"},
        {"*614141600#", "--P"},
        {"*6141416#", "--P"},
        {"*6160121#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    // Once a type the grammar does not know is stored, the read itself is refused.
    Entry15(2)[265 + 2 * 3] = 0x0D;  // type 13
    ExpectLines({{"*6140203#", "--P"}});
}

TEST_F(HandlerTest, EntryActionKeepsParametersOfTypesWithoutThem) {
    // Code 601 reads type 07 on entry 01 at the factory, and a # inside the digits is refused.
    ExpectLines({
        {"*60101#", "601=01-07,,c"},
        {"*601010203#14#", "--P"},
        {"*60101020314#", "601=01-02,03,14P"},
        {"*60101#", "601=01-02,03,14c"},
        {"*6010107#", "601=01-07,P"},
        {"*60101#", "601=01-07,,c"},
    });
    // Type 07 kept the parameters of the earlier type 02: byte 1 still holds 03 in bits 3-0 and 14
    // in bits 7-4, and byte 172 holds the same copy.
    EXPECT_EQ(Table180(1)[0], 0x07);
    EXPECT_EQ(Table180(1)[1], 0xE3);
    EXPECT_EQ(Table180(1)[172], 0xE3);
    // One parameter replaces bits 3-0 of both bytes only.
    Table180(2)[0] = 0x50;
    ExpectLines({{"*601020409#", "601=02-04,09,P"}, {"*60102#", "601=02-04,09,c"}});
    // Type 04 replaced bits 3-0 of byte 0 and left the 5 above them; parameter 09 went into byte 1
    // and its copy at 172.
    EXPECT_EQ(Table180(2)[0], 0x54);
    EXPECT_EQ(Table180(2)[1], 0x09);
    EXPECT_EQ(Table180(2)[172], 0x09);
    // With 0x79 in byte 1, type 12 with parameter 01 keeps the 7 in bits 7-4.
    Table180(2)[1] = 0x79;
    ExpectLines({{"*601021201#", "601=02-12,01,P"}});
    EXPECT_EQ(Table180(2)[1], 0x71);

    const uint64_t digest = ImageDigest();
    // Refused: types 00 and 13, type 07 with a parameter, type 02 with none or one parameter,
    // entry 16, and a read of entry 00.
    ExpectLines({
        {"*6010100#", "--P"},
        {"*6010113#", "--P"},
        {"*601010701#", "--P"},
        {"*6010102#", "--P"},
        {"*601010203#", "--P"},
        {"*601160203#", "--P"},
        {"*60100#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    // As with 614, a stored type 13 makes the 601 read refused.
    Table180(3)[0] = 0x0D;
    ExpectLines({{"*60103#", "--P"}});
}

}  // namespace
