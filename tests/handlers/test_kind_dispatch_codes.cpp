// The 22 codes that share one handler pair and reach their own sub-handlers by Kind: 3dd port
// values, the 15 entries' tables, a time of day, per-port values and the terminal words.
#include <array>
#include <string>

#include "engine/descriptors.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "engine/terminal_ordinals.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Fixture for the codes whose handler is picked by the descriptor's Kind. One test points
// g_CommandDescriptors at a modified copy of the table, so TearDown points it back at the built-in
// rows; without that, later tests would run against the altered Kind.
class KindDispatchTest : public HandlerTest {
protected:
    // Restoring here rather than at the end of the test still happens when an ASSERT stops the
    // test early.
    void TearDown() override { g_CommandDescriptors = g_BuiltInCommandDescriptors.data(); }
};

// Takes the entry number with no minus one, so entry 9 starts at byte 144 and entry 1 at byte 16.
// The port helpers below do subtract one.
uint8_t* Entry15Table16(unsigned entry) {
    return g_Entry15Table16 + 16 * entry;
}
// Ports count from 1 here: record 1 is terminal 101 at offset 0, and record 57 starts at byte 448.
uint8_t* PortRecords8(unsigned port) {
    return g_PortRecords8 + 8 * (port - 1);
}
// Uses the same 1-based records of 12 bytes, so record 105 starts at byte 1248.
uint8_t* PortRecords12A(unsigned port) {
    return g_PortRecords12A + 12 * (port - 1);
}
// Records of 20 bytes for the 3dd ports, n counting from 1. Code 9529 over 301-303 lands in
// records 1-3, so record n is terminal 300 + n.
uint8_t* Port3ddRecord(unsigned n) {
    return g_Port3ddRecords + 20 * (n - 1);
}
// Entry counts from 1 and each word takes 2 bytes. Entry 3, word 4 is read at row offset 2 *
// kEntry15TerminalRowSize + 8.
uint16_t TerminalWord(unsigned entry, unsigned k) {
    return GetWord(g_Entry15TerminalWords + kEntry15TerminalRowSize * (entry - 1) + 2 * k);
}
// Word n sits at bytes 2n and 2n+1. Item 4 of code 9527 is therefore read from bytes 8-9.
uint16_t Word9527(unsigned n) {
    return GetWord(&g_SystemValues130[2 * n]);
}

// ---- The dispatch ------------------------------------------------------------------------------

TEST_F(KindDispatchTest, AKindOutsideTwoToTwentyThreeIsRefusedBothWays) {
    // A static copy of the built-in rows, so one row's Kind can be changed without touching the
    // built-in table. The global pointer aims at storage that outlives the test body.
    static std::array<CommandDescriptor, kDescriptorRows> table;
    table = g_BuiltInCommandDescriptors;
    g_CommandDescriptors = table.data();
    const uint16_t row = LookupDescriptorRowByCode("9538");
    // The test only proves something if 9538 really runs through the shared handler slot 138.
    ASSERT_EQ(table[row].HandlerSlot, 138);
    // Every refused key below must leave the image byte-for-byte as it was.
    const uint64_t digest = ImageDigest();
    // 0 and 1 lie just below 2-23, 24 just above it, and 255 far above. Both the write form and
    // the read form must answer "--P" for each.
    for (uint8_t kind : {0, 1, 24, 255}) {
        table[row].Kind = kind;
        EXPECT_EQ(Key("*95381#"), "--P") << int(kind);
        EXPECT_EQ(Key("*9538#"), "--P") << int(kind);
    }
    EXPECT_EQ(ImageDigest(), digest);
    // With a Kind inside 2-23, the same write goes through. This shows the refusals came from the
    // Kind alone.
    table[row].Kind = 7;
    EXPECT_EQ(Key("*95381#"), "9538=1P");
}

// ---- 9524: a value and two flags per 3dd port --------------------------------------------------

TEST_F(KindDispatchTest, Code9524TakesItsValueListAnd3ddPortsOnly) {
    // Port 301 is 3dd port 1, so its value lands in byte 25 + 1 = 26. The echo lists the port, an
    // empty second port, the value and the two flags.
    for (const char* v : {"00", "05", "10", "11", "20", "30", "99"}) {
        EXPECT_EQ(Key(std::string("*9524301#") + v + "10#"), std::string("9524=301,-") + v + ",1,0P");
        EXPECT_EQ(g_SystemValues130[25 + 1], std::stoi(v)) << v;
    }
    const uint64_t digest = ImageDigest();
    // The refusals cover values between the accepted ones (06, 12, 21, 98), a flag digit of 2,
    // ports outside 301-378, a backwards range and a range starting in the 1dd ports.
    ExpectLines({{"*9524301#0610#", "--P"},
                 {"*9524301#1210#", "--P"},
                 {"*9524301#2110#", "--P"},
                 {"*9524301#9810#", "--P"},
                 {"*9524301#0520#", "--P"},  // flags 0-1
                 {"*9524101#0510#", "--P"},  // a port of the 1dd range
                 {"*9524248#0510#", "--P"},
                 {"*9524000#0510#", "--P"},
                 {"*9524379#0510#", "--P"},
                 {"*9524305301"
                  "0510#",
                  "--P"},  // backwards
                 {"*9524101301"
                  "0510#",
                  "--P"}});  // one end outside the 3dd range
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(KindDispatchTest, Code9524FlagsOwnTheirWholeByte) {
    // Byte 151 + 3 holds the flags of port 303. It is preset to 0xFF to show that a write replaces
    // the whole byte: flags 0,1 give 0x20 and flags 1,0 give 0x10.
    g_SystemValues130[151 + 3] = 0xFF;
    EXPECT_EQ(Key("*9524303#0501#"), "9524=303,-05,0,1P");
    EXPECT_EQ(g_SystemValues130[151 + 3], 0x20);
    EXPECT_EQ(Key("*9524303#1110#"), "9524=303,-11,1,0P");
    EXPECT_EQ(g_SystemValues130[151 + 3], 0x10);
    // A read ("##") answers with 'c' in place of 'P' and shows the last stored value and flags.
    EXPECT_EQ(Key("*9524303##"), "9524=303,-11,1,0c");

    // A range from 307 to 378 with value 20 and both flags set. The loop below checks that every
    // port in between got 20 and 0x30.
    EXPECT_EQ(Key("*952430737820"
                  "11#"),
              "9524=307,378-20,1,1P");
    for (unsigned n = 7; n <= 78; ++n) {
        EXPECT_EQ(g_SystemValues130[25 + n], 20) << n;
        EXPECT_EQ(g_SystemValues130[151 + n], 0x30) << n;
    }
    EXPECT_EQ(Key("*9524378##"), "9524=378,-20,1,1c");
    EXPECT_EQ(Key("*9524307378#"), "--P");  // the READ takes a single port
}

// ---- 9525, 9526, 9528: the 15 entries' table of 16 bytes ----------------------------------------

TEST_F(KindDispatchTest, Code9525KeepsEachPairWithOneEntry) {
    // Entry 9 is preset to hold the same pair 05,3 that entry 2 then takes. Reading entry 09
    // afterwards shows 31,7, so the pair was moved out of entry 9, and only the low half of byte
    // 13 changes, from 0xA3 to 0xA7.
    Entry15Table16(9)[12] = 5;
    Entry15Table16(9)[13] = 0xA3;
    ExpectLines(
        {{"*952502053#", "9525=02-05,3P"}, {"*952509#", "9525=09-31,7c"}, {"*952502#", "9525=02-05,3c"}});
    EXPECT_EQ(Entry15Table16(9)[13], 0xA7);  // bits 7-4 kept

    const uint64_t digest = ImageDigest();
    // Refused: entry 16, entry 00, a first value of 32 and a second value of 8, plus the read of
    // entry 16.
    ExpectLines({{"*952516053#", "--P"},
                 {"*952500053#", "--P"},
                 {"*952502323#", "--P"},
                 {"*952502058#", "--P"},
                 {"*952516#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(KindDispatchTest, Code9526KeepsEachValueOncePerEntry) {
    // Writing 07 at position 3 takes it from position 8 of the same entry, so the read of 08 then
    // shows 00. Entry 2 may still hold 48 at position 12 while entry 1 holds it.
    ExpectLines({{"*9526010807#", "9526=01,08-07P"},
                 {"*9526010307#", "9526=01,03-07P"},  // takes 07 away from position 8
                 {"*95260108#", "9526=01,08-00c"},
                 {"*95260103#", "9526=01,03-07c"},
                 {"*9526011248#", "9526=01,12-48P"},
                 {"*9526021248#", "9526=02,12-48P"},  // another entry may hold it
                 {"*95260112#", "9526=01,12-48c"}});
    const uint64_t digest = ImageDigest();
    // Refused: position 13, value 49 and entry 16.
    ExpectLines({{"*9526010005#", "--P"},  // position 00 only clears
                 {"*9526011349#", "--P"},
                 {"*9526010349#", "--P"},
                 {"*9526160305#", "--P"},
                 {"*95260100#", "--P"},
                 {"*95260113#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    // The clear form 00-00 zeroes positions 1-12 of entry 1, which are bytes 0-11. Entry 2,
    // position 12, byte 11 keeps its 48.
    EXPECT_EQ(Key("*9526010000#"), "9526=01,00-00P");
    for (unsigned i = 0; i < 12; ++i) EXPECT_EQ(Entry15Table16(1)[i], 0) << i;
    EXPECT_EQ(Entry15Table16(2)[11], 48);
}

TEST_F(KindDispatchTest, Code9528StoresARangeOfEntries) {
    // "02,04-15" writes value 15 to byte 14 of entries 2-4. "##" reads entry 3. "#01#" is the
    // single-entry form with an empty second entry.
    ExpectLines(
        {{"*9528020415#", "9528=02,04-15P"}, {"*952803##", "9528=03,-15c"}, {"*952805#01#", "9528=05,-01P"}});
    for (unsigned e = 2; e <= 4; ++e) EXPECT_EQ(Entry15Table16(e)[14], 15) << e;
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*9528040215#", "--P"},  // backwards
                 {"*9528021#15#", "--P"},  // a second entry of one digit
                 {"*952802#00#", "--P"},
                 {"*952802#16#", "--P"},
                 {"*952816#05#", "--P"},
                 {"*95280204#", "--P"}});  // the READ takes a single entry
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9527: twelve words of accepted numbers ----------------------------------------------------

TEST_F(KindDispatchTest, Code9527AcceptsItsListAndHoldsANumberOnce) {
    // Writing 861 to item 4 takes it from item 9, so the read of 09 then shows 000.
    ExpectLines({{"*952709861#", "9527=09-861P"},
                 {"*952704861#", "9527=04-861P"},
                 {"*952709#", "9527=09-000c"},
                 {"*952704#", "9527=04-861c"},
                 {"*952712700#", "9527=12-700P"},
                 {"*952701998#", "9527=01-998P"}});
    EXPECT_EQ(Word9527(4), 861);
    EXPECT_EQ(Word9527(12), 700);
    const uint64_t digest = ImageDigest();
    // None of these values is accepted for item 4. The accepted ones in this test are 861, 700,
    // 998 and 000.
    for (const char* v : {"876", "701", "860", "881", "999", "001"}) {
        EXPECT_EQ(Key(std::string("*952704") + v + "#"), "--P") << v;
    }
    // Items 13 and 00 are refused for both write and read.
    ExpectLines({{"*952713700#", "--P"}, {"*952700700#", "--P"}, {"*952713#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(Key("*952704000#"), "9527=04-000P");  // 000 removes nothing else
    EXPECT_EQ(Word9527(12), 700);
}

// ---- 9538, 9539: two flags; 9534: four 3dd ports ----------------------------------------------

TEST_F(KindDispatchTest, FlagsAndPortsOfByte147On) {
    // Byte 147 holds 9538 in bit 0 and 9539 in bit 1. Setting 9538 gives 0x01; then 9539=1 with
    // 9538=0 gives 0x02.
    g_SystemValues130[147] = 0;
    ExpectLines({{"*95381#", "9538=1P"}, {"*9538#", "9538=1c"}, {"*9539#", "9539=0c"}});
    EXPECT_EQ(g_SystemValues130[147], 0x01);
    ExpectLines({{"*95391#", "9539=1P"}, {"*95380#", "9538=0P"}, {"*9539#", "9539=1c"}});
    EXPECT_EQ(g_SystemValues130[147], 0x02);
    EXPECT_EQ(Key("*95382#"), "--P");

    // Code 9534 keeps four 3dd ports. Items 1 and 4 land in bytes 148 and 151, next to the flag
    // byte 147, which stays 0x02. Writing 000 clears an item to 0.
    ExpectLines({{"*95341305#", "9534=1-305P"},
                 {"*95344378#", "9534=4-378P"},
                 {"*95341#", "9534=1-305c"},
                 {"*95344000#", "9534=4-000P"},
                 {"*95344#", "9534=4-000c"}});
    EXPECT_EQ(g_SystemValues130[148], 133);
    EXPECT_EQ(g_SystemValues130[151], 0);
    EXPECT_EQ(g_SystemValues130[147], 0x02);
    const uint64_t digest = ImageDigest();
    // Refused: 1dd and 2dd ports, item 5 and item 0.
    ExpectLines({{"*95341101#", "--P"}, {"*95341248#", "--P"}, {"*95345305#", "--P"}, {"*95340305#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9529, 9442: flags of the Port3ddRecords ---------------------------------------------------

TEST_F(KindDispatchTest, Codes9529And9442SetTheirBitOverA3ddRange) {
    // Byte 13 of the records for 301-304 starts at zero. Code 9529 sets bit 0 and 9442 sets bit 2,
    // so record 2 ends at 0x05. Record 4 stays 0 because the range stopped at 303.
    for (unsigned n = 1; n <= 4; ++n) Port3ddRecord(n)[13] = 0;
    ExpectLines({{"*95293013031#", "9529=301,303-1P"},
                 {"*9442302#1#", "9442=302,-1P"},
                 {"*9529302##", "9529=302,-1c"},
                 {"*9442301##", "9442=301,-0c"}});
    EXPECT_EQ(Port3ddRecord(1)[13], 0x01);
    EXPECT_EQ(Port3ddRecord(2)[13], 0x05);
    EXPECT_EQ(Port3ddRecord(3)[13], 0x01);
    EXPECT_EQ(Port3ddRecord(4)[13], 0x00);
    const uint64_t digest = ImageDigest();
    // Refused: a 1dd port, a flag of 2, port 000, a backwards range, a second port of two digits
    // and a range given without its flag.
    ExpectLines({{"*9529101#1#", "--P"},
                 {"*9529301#2#", "--P"},
                 {"*9529000#1#", "--P"},
                 {"*9529303301"
                  "1#",
                  "--P"},
                 {"*9529301"
                  "30#1#",
                  "--P"},  // a second port of two digits
                 {"*9529301303#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9417: a flag and a time of day ----------------------------------------------------------------

TEST_F(KindDispatchTest, Code9417StoresTheTimeAsDialDigits) {
    // The flag goes to bit 3 of byte 482. Each pair of time digits fills one byte with the first
    // digit in the high nibble: "08" becomes 0xA8 and "30" becomes 0x3A.
    EXPECT_EQ(Key("*941710830#"), "9417=1,0830P");
    EXPECT_EQ(g_SystemValues80[482] & 0x08, 0x08);
    EXPECT_EQ(g_SystemValues80[486], 0xA8);  // "0" is nibble 0xA
    EXPECT_EQ(g_SystemValues80[487], 0x3A);
    EXPECT_EQ(Key("*9417#"), "9417=1,0830c");
    EXPECT_EQ(Key("*941702359#"), "9417=0,2359P");
    EXPECT_EQ(Key("*9417#"), "9417=0,2359c");
    const uint64_t digest = ImageDigest();
    // Refused: hour 24, minute 60 and a flag digit of 2.
    ExpectLines({{"*941712400#", "--P"}, {"*941710060#", "--P"}, {"*941720830#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 120 and 121: values whose second half only the import writes -------------------------------

TEST_F(KindDispatchTest, Code120ShowsItsValueAndTheImportedOne) {
    // Entry 3 keeps its imported value in g_Entry15Values120[2], which counts from 0. The typed
    // value goes into g_LooseValuesD[3], indexed by the entry number itself, changing 0xF8 to
    // 0xFD. The read shows the typed value first, then the imported one.
    g_Entry15Values120[2] = 4;
    g_LooseValuesD[3] = 0xF8;
    ExpectLines({{"*12003#5#", "120=03,-5P"}, {"*12003##", "120=03,-5-4c"}});
    EXPECT_EQ(g_LooseValuesD[3], 0xFD);  // bits 7-3 kept
    EXPECT_EQ(g_Entry15Values120[2], 4);
    // Range 01-15 with value 7. The loop confirms that every entry's low bits now read 7.
    EXPECT_EQ(Key("*12001157#"), "120=01,15-7P");
    for (unsigned n = 1; n <= 15; ++n) EXPECT_EQ(GetBits210(g_LooseValuesD[n]), 7) << n;
    const uint64_t digest = ImageDigest();
    // Refused: values 0 and 8, entry 16, a second entry of one digit, entry range 05-03 and a
    // range without its value.
    ExpectLines({{"*12003#0#", "--P"},
                 {"*12003#8#", "--P"},
                 {"*12016#1#", "--P"},
                 {"*120011#5#", "--P"},  // a second entry of one digit
                 {"*12005035#", "--P"},
                 {"*1200105#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(KindDispatchTest, Code121ShowsItsValueAndTheImportedOne) {
    // Record 1 is port 101. Byte 5 holds the imported value, whose low bits read 3 from 0xFB. Byte
    // 2 takes the typed 4, turning 0xF8 into 0xFC.
    PortRecords8(1)[5] = 0xFB;
    PortRecords8(1)[2] = 0xF8;
    ExpectLines({{"*121101#4#", "121=101,-4P"}, {"*121101##", "121=101,-4-3c"}});
    EXPECT_EQ(PortRecords8(1)[2], 0xFC);
    EXPECT_EQ(PortRecords8(1)[5], 0xFB);
    // One write over 156-301 reaches every sampled record, from 56 (156) to 129 (301).
    EXPECT_EQ(Key("*1211563012#"), "121=156,301-2P");
    for (unsigned port : {56u, 57u, 104u, 105u, 108u, 129u})
        EXPECT_EQ(GetBits210(PortRecords8(port)[2]), 2) << port;
    EXPECT_EQ(Key("*121378#1#"), "121=378,-1P");
    const uint64_t digest = ImageDigest();
    // Refused: values 0 and 5, port 000 and a read over the range 101-102.
    ExpectLines(
        {{"*121101#0#", "--P"}, {"*121101#5#", "--P"}, {"*121000#1#", "--P"}, {"*121101102#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9425, 368, 9536, 146: values over ranges ------------------------------------------------------

TEST_F(KindDispatchTest, Code9425StoresSixBitsPerPort) {
    // Record 129 is port 301. The value fills the low six bits of byte 1, so 0xC0 with 62 becomes
    // 0xFE.
    PortRecords8(129)[1] = 0xC0;
    ExpectLines({{"*9425301#62#", "9425=301,-62P"}, {"*9425301##", "9425=301,-62c"}});
    EXPECT_EQ(PortRecords8(129)[1], 0xFE);
    EXPECT_EQ(Key("*942510120107#"), "9425=101,201-07P");
    EXPECT_EQ(PortRecords8(57)[1] & 0x3F, 7);
    EXPECT_EQ(PortRecords8(105)[1] & 0x3F, 7);  // 157-160 are ports of this code
    const uint64_t digest = ImageDigest();
    // 63 is refused, so 62 is the largest value accepted.
    ExpectLines({{"*9425301#63#", "--P"},
                 {"*9425000#05#", "--P"},
                 {"*9425379#05#", "--P"},
                 {"*9425101"
                  "12#05#",
                  "--P"}});  // a second port of two digits
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(KindDispatchTest, Code368StoresTwoFieldsPerEntry) {
    // Four bytes per entry, counted from 1, so entry 96 starts at 4 * 95. The first field goes to
    // byte 0's low bits (0xFC becomes 0xFE). The second goes to byte 1's low nibble (0xF0 becomes
    // 0xFF).
    g_Entry96Values368[4 * 95] = 0xFC;
    g_Entry96Values368[4 * 95 + 1] = 0xF0;
    ExpectLines({{"*36896#215#", "368=96,-2,15P"},
                 {"*36896##", "368=96,-2,15c"},
                 {"*3680110009#", "368=01,10-0,09P"}});
    EXPECT_EQ(g_Entry96Values368[4 * 95], 0xFE);
    EXPECT_EQ(g_Entry96Values368[4 * 95 + 1], 0xFF);
    // The range 01-10 wrote 09 into the low nibble of entry 10's second byte.
    EXPECT_EQ(g_Entry96Values368[4 * 9 + 1] & 0x0F, 9);
    const uint64_t digest = ImageDigest();
    // Refused: a first field of 3, a second field of 16, entry 97 and a second entry of one digit.
    ExpectLines(
        {{"*36801#300#", "--P"}, {"*36801#016#", "--P"}, {"*36897#000#", "--P"}, {"*368011#000#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(KindDispatchTest, Code9536KeepsBitThree) {
    // Entries 00-31 index the array directly. The two-digit field goes to the high nibble and the
    // one-digit field to the low three bits, keeping bit 3. So 15,7 turns 0x08 into 0xFF, and 03,0
    // turns it into 0x38.
    g_Values9536[0] = g_Values9536[31] = 0;
    g_Values9536[5] = 0x08;
    ExpectLines({{"*953605#157#", "9536=05,-15,7P"}, {"*953605##", "9536=05,-15,7c"}});
    EXPECT_EQ(g_Values9536[5], 0xFF);
    EXPECT_EQ(Key("*95360031030#"), "9536=00,31-03,0P");
    EXPECT_EQ(g_Values9536[0], 0x30);
    EXPECT_EQ(g_Values9536[31], 0x30);
    EXPECT_EQ(g_Values9536[5], 0x38);
    const uint64_t digest = ImageDigest();
    // Refused: a first field of 02 or 16, a second field of 8 and entry 32.
    ExpectLines(
        {{"*953605#020#", "--P"}, {"*953605#160#", "--P"}, {"*953605#038#", "--P"}, {"*953632#030#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(KindDispatchTest, Code146TakesOneDigitKeys) {
    // Key k uses the low nibble of byte 4 * (k - 1). Key 2 is byte 4, so 0xA0 becomes 0xAF. Range
    // 4-7 with 00 clears bytes 12, 16, 20 and 24.
    g_Values146[4] = 0xA0;
    ExpectLines({{"*1462#15#", "146=2,-15P"}, {"*1462##", "146=2,-15c"}, {"*1464700#", "146=4,7-00P"}});
    EXPECT_EQ(g_Values146[4], 0xAF);
    for (unsigned i = 4; i <= 7; ++i) EXPECT_EQ(g_Values146[4 * (i - 1)] & 0x0F, 0) << i;
    const uint64_t digest = ImageDigest();
    // Refused: value 16, keys 8 and 0, a range 3-1 and a read with a range.
    ExpectLines({{"*1462#16#", "--P"},
                 {"*1468#01#", "--P"},
                 {"*1460#01#", "--P"},
                 {"*1463101#", "--P"},
                 {"*14624#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 419 and 737: a value and the Mask flag per ordinary port -------------------------------------

TEST_F(KindDispatchTest, Code419FollowsTheLimitOfCode418) {
    // Bits 7-6 of byte 482 set code 418's limit. Limit 0 accepts value 2 but not 3, limit 1
    // accepts 3 but not 4, and limits 2 and 3 accept 4 but not 5.
    SetBits76(0, &g_SystemValues80[482]);
    PortRecord(1)[47] = 0xC0;
    ExpectLines({{"*419101#31#", "--P"}, {"*419101#21#", "419=101,-2,1P"}, {"*419101##", "419=101,-2,1c"}});
    EXPECT_EQ(PortRecord(1)[47], 0xC3);  // bits 7-6 are code 421's
    SetBits76(1, &g_SystemValues80[482]);
    ExpectLines({{"*419101#41#", "--P"}, {"*419101#30#", "419=101,-3,0P"}});
    SetBits76(2, &g_SystemValues80[482]);
    EXPECT_EQ(Key("*419101#41#"), "419=101,-4,1P");
    SetBits76(3, &g_SystemValues80[482]);
    EXPECT_EQ(Key("*419101#41#"), "419=101,-4,1P");
    EXPECT_EQ(Key("*419101#51#"), "--P");
}

TEST_F(KindDispatchTest, PortValueAndFlagCodesPassOver157To160) {
    // Limit 3 lets 419 take value 4. Records 1-108 are cleared first so every later byte is known.
    SetBits76(3, &g_SystemValues80[482]);
    for (unsigned port = 1; port <= 108; ++port) {
        PortRecord(port)[47] = 0;
        PortRecords12A(port)[11] = 0;
    }
    // Both ranges run from 156 to 201. Records 105-108, which 9425 writes for 157-160, must stay
    // zero because these codes skip those ports.
    ExpectLines({{"*41915620141#", "419=156,201-4,1P"}, {"*73715620151#", "737=156,201-5,1P"}});
    for (unsigned port : {56u, 57u}) {
        EXPECT_EQ(PortRecord(port)[47], 0x07) << port;
        EXPECT_EQ(PortRecords12A(port)[11], 0x51) << port;
    }
    for (unsigned port = 105; port <= 108; ++port) {
        EXPECT_EQ(PortRecord(port)[47], 0) << port;
        EXPECT_EQ(PortRecords12A(port)[11], 0) << port;
    }
    ExpectLines(
        {{"*737201##", "737=201,-5,1c"}, {"*737201#30#", "737=201,-3,0P"}, {"*737201##", "737=201,-3,0c"}});
    const uint64_t digest = ImageDigest();
    // Refused: value 6 and value 0 for 737, a flag of 2, port 157, a 3dd port, port 000, a second
    // port of two digits and a read over a range.
    ExpectLines({{"*737101#61#", "--P"},
                 {"*737101#01#", "--P"},
                 {"*737101#12#", "--P"},
                 {"*737157#11#", "--P"},
                 {"*737301#11#", "--P"},
                 {"*737000#11#", "--P"},
                 {"*419157#11#", "--P"},
                 {"*419101"
                  "10#11#",
                  "--P"},  // a second port of two digits
                 {"*737101102#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 726: a dial number per port -------------------------------------------------------------------

TEST_F(KindDispatchTest, Code726StoresAndClearsDialNumbers) {
    // Each port owns 22 bytes of dial digits, up to 16 digits in this test. The digit 0 is stored
    // as nibble 0xA with the first digit high, so "03..." starts with 0xA3.
    ExpectLines({{"*7261010312345678#", "726=101-0312345678P"},
                 {"*726101#", "726=101-0312345678c"},
                 {"*7263781234567890123456#", "726=378-1234567890123456P"},
                 {"*726378#", "726=378-1234567890123456c"},
                 {"*726248555#", "726=248-555P"}});
    EXPECT_EQ(g_PortNumbers726[0], 0xA3);
    // Port 248 is record 104. The odd count of "555" leaves the second byte as 0x50.
    EXPECT_EQ(g_PortNumbers726[22 * 103 + 1], 0x50);
    // A lone "0" clears the number, and the read then shows nothing after the dash.
    EXPECT_EQ(Key("*7261010#"), "726=101-0P");
    EXPECT_EQ(Key("*726101#"), "726=101-c");
    EXPECT_EQ(Key("*726378#"), "726=378-1234567890123456c");

    const uint64_t digest = ImageDigest();
    // Refused: port 000 with digits other than the single clear "0", a read of 000 and port 379.
    ExpectLines({{"*7260005#", "--P"}, {"*72600000#", "--P"}, {"*726000#", "--P"}, {"*726379#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    // Every record's first byte is set to 0x11. Then 000-0 clears records 1-108 and 129-206 and
    // leaves the others at 0x11.
    for (unsigned port = 1; port <= kPortCount; ++port) g_PortNumbers726[22 * (port - 1)] = 0x11;
    EXPECT_EQ(Key("*7260000#"), "726=000-0P");
    for (unsigned port = 1; port <= kPortCount; ++port) {
        const bool cleared = port <= 108 || (port >= 129 && port <= 206);
        EXPECT_EQ(g_PortNumbers726[22 * (port - 1)], cleared ? 0 : 0x11) << port;
    }
}

// ---- 836: five bytes per port of 1-104, 0xFF when cleared -----------------------------------------

TEST_F(KindDispatchTest, Code836ClearsAndCountsItsEntries) {
    // Records lie 8 bytes apart, and each port uses five of them. The read prints the first three
    // bytes as six digits, then the last two as "789A".
    const uint8_t bytes[5] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    for (unsigned i = 0; i < 5; ++i) g_Port104Values836[i] = bytes[i];
    EXPECT_EQ(Key("*836101#"), "836=101-123456,789Ac");
    const uint64_t digest = ImageDigest();
    // Refused: digits other than the clear "0", and ports 157 and 301.
    ExpectLines({{"*8361011#", "--P"}, {"*8361571#", "--P"}, {"*8363010#", "--P"}, {"*836157#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);

    // The global clear writes 0xFF into all five bytes of each of the 104 records.
    EXPECT_EQ(Key("*8360000#"), "836=000-0P");
    for (unsigned n = 0; n < 104; ++n) {
        for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(g_Port104Values836[8 * n + i], 0xFF) << n;
    }
    // Reading 000 shows a count and a terminal. With nothing set it shows 000,000; with entries 3
    // and 60 set it shows 002,103; once 204 is cleared it shows 001,103.
    ExpectLines({{"*836000#", "836=000-000,000c"}, {"*836101#", "836=101-,c"}});
    g_Port104Values836[8 * 59] = 0;  // entry 60: terminal 204
    g_Port104Values836[8 * 2] = 0;   // entry 3: terminal 103
    EXPECT_EQ(Key("*836000#"), "836=000-002,103c");
    EXPECT_EQ(Key("*8362040#"), "836=204-0P");
    EXPECT_EQ(Key("*836000#"), "836=000-001,103c");
}

// ---- 9541: the terminal words of the 15 entries ---------------------------------------------------

TEST_F(KindDispatchTest, Code9541MovesAValueWithinItsEntry) {
    // Writing 120 at 105 in entry 3 clears the earlier 110 of that entry, while entry 4 keeps its
    // own 110. An empty word is 0xFFFF: word 4 is terminal 105 and word 9 is terminal 110.
    ExpectLines({{"*954103#110120#", "9541=03,,110-120P"},
                 {"*954104#110120#", "9541=04,,110-120P"},
                 {"*954103#105120#", "9541=03,,105-120P"},
                 {"*954103#110#", "9541=03,,110-c"},  // an empty word shows no value
                 {"*954103#105#", "9541=03,,105-120c"},
                 {"*954104#110#", "9541=04,,110-120c"}});
    EXPECT_EQ(TerminalWord(3, 4), 120);
    EXPECT_EQ(TerminalWord(3, 9), 0xFFFF);

    // Terminals 601-616 map to words 186-201. 378 maps to the word of port index 206. Values 000
    // to 299 are stored.
    ExpectLines({{"*954103#601007#", "9541=03,,601-007P"},
                 {"*954103#616299#", "9541=03,,616-299P"},
                 {"*954103#378000#", "9541=03,,378-000P"},
                 {"*954103#601#", "9541=03,,601-007c"}});
    EXPECT_EQ(TerminalWord(3, 186), 7);
    EXPECT_EQ(TerminalWord(3, 201), 299);
    EXPECT_EQ(TerminalWord(3, PortIndexToTerminalOrdinal(206)), 0);
    // 999 stores no value; it empties the word back to 0xFFFF.
    EXPECT_EQ(Key("*954103#601999#"), "9541=03,,601-999P");
    EXPECT_EQ(TerminalWord(3, 186), 0xFFFF);

    // An entry range 01-15 writes 200 for terminal 315 in every entry.
    EXPECT_EQ(Key("*95410115315200#"), "9541=01,15,315-200P");
    for (unsigned e = 1; e <= 15; ++e) EXPECT_EQ(TerminalWord(e, PortIndexToTerminalOrdinal(143)), 200) << e;

    const uint64_t digest = ImageDigest();
    // Refused: terminal 000 with a value, values 300 and 998, terminals 617, 600 and 379, entry
    // 16, a backwards range, a second entry of one digit, a read of terminal 000 and a read over a
    // range.
    ExpectLines({{"*954103#000120#", "--P"},
                 {"*954103#105300#", "--P"},
                 {"*954103#105998#", "--P"},
                 {"*954103#617001#", "--P"},
                 {"*954103#600001#", "--P"},
                 {"*954103#379001#", "--P"},
                 {"*954116#105001#", "--P"},
                 {"*95410301105001#", "--P"},  // backwards
                 {"*9541035#105001#", "--P"},  // a second entry of one digit
                 {"*954103#000#", "--P"},
                 {"*95410305105#", "--P"}});  // the READ takes one entry
    EXPECT_EQ(ImageDigest(), digest);

    // Terminal 000 with 999 empties all 202 words of entry 3 only, so entry 4 keeps 120 at word 9.
    EXPECT_EQ(Key("*954103#000999#"), "9541=03,,000-999P");
    for (unsigned k = 0; k < 202; ++k) EXPECT_EQ(TerminalWord(3, k), 0xFFFF) << k;
    EXPECT_EQ(TerminalWord(4, 9), 120);
}

}  // namespace
