// Member tables of the 15 rows, port grids and Entry8Records, the numbering plan, small system
// values and port links, keyed on the factory image.
#include <string>

#include "engine/image.h"
#include "engine/packed_fields.h"
#include "handlers/handler_common.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

uint8_t& MemberCell(uint8_t* table, unsigned row, unsigned position) {
    return table[36 * row + position - 1];
}
uint8_t& ListSlot(uint8_t* table, unsigned row, unsigned slot) {
    return table[24 * row + slot - 1];
}
bool MaskBit(unsigned member, unsigned row) {
    return (GetWord(&g_MemberRowMasks[6 * (member - 1) + 4]) >> row) & 1;
}
uint8_t& GridCell(unsigned row, unsigned column) {
    return g_Entry15PortGrid[24 * row + column - 1];
}
uint16_t PortWord(unsigned row, unsigned column) {
    return GetWord(&g_Entry15PortWords[32 * (row - 1) + 2 * (column - 1)]);
}
uint8_t* Entry8(unsigned n) {
    return &g_Entry8Records[68 * (n - 1)];
}
uint8_t* Entry15(unsigned e) {
    return &g_Entry15Records[300 * e];
}

// ---- The two-digit code maps -----------------------------------------------------------------------

TEST(TwoDigitCodeMaps, AcceptTheirListedCodesOnly) {
    const auto accepted = [](const uint8_t(&map)[kTwoDigitCodes]) {
        std::string s;
        for (unsigned v = 0; v < kTwoDigitCodes; ++v) {
            if (map[v] == kNoCode) continue;
            EXPECT_EQ(map[v], v);
            s += std::to_string(v) + " ";
        }
        return s;
    };
    EXPECT_EQ(
        accepted(g_TwoDigitValueMap),
        "0 7 8 9 10 11 12 13 14 20 21 22 23 24 30 31 32 33 34 40 41 42 43 44 50 51 52 53 54 60 61 62 63 64 ");
    EXPECT_EQ(accepted(g_PairCodeMap),
              "0 9 11 12 13 14 21 22 23 24 31 32 33 34 41 42 43 44 51 52 53 54 61 62 63 64 ");
    EXPECT_FALSE(IsMappedCode(g_TwoDigitValueMap, 65));
    EXPECT_FALSE(IsMappedCode(g_TwoDigitValueMap, 255));
}

// ---- Slot 40 and the single values of slots 45 and 46 ---------------------------------------------

TEST_F(HandlerTest, Entry4ValuesAndSystemValues) {
    ExpectLines({
        {"*92341#", "9234=1-0c"},  {"*923427#", "9234=2-7P"},   {"*92342#", "9234=2-7c"},
        {"*92345#", "--P"},  // entries 1-4
        {"*92351#", "9235=1-20c"}, {"*9235109#", "9235=1-09P"}, {"*9235464#", "9235=4-64P"},
        {"*92354#", "9235=4-64c"}, {"*9235115#", "--P"},        {"*9235125#", "--P"},
        {"*9235108#", "--P"},  // in the map, below the range
        {"*9235165#", "--P"},      {"*72411#", "724=11P"},      {"*724#", "724=11c"},
        {"*72400#", "724=00P"},    {"*72410#", "--P"},          {"*72460#", "--P"},
        {"*72415#", "--P"},        {"*503#", "503=3c"},         {"*5034#", "503=4P"},
        {"*5030#", "--P"},         {"*5035#", "--P"},           {"*130#", "130=15c"},
        {"*13042#", "130=42P"},    {"*933542#", "9335=42P"},  // the same value one column further right
        {"*933599#", "9335=99P"},  {"*9335#", "9335=99c"},      {"*62500#", "--P"},
        {"*62516#", "--P"},        {"*62501#", "625=01P"},      {"*625#", "625=01c"},
        {"*9164#", "9164=02c"},    {"*9177#", "9177=03c"},      {"*916415#", "9164=15P"},
        {"*917712#", "9177=12P"},  {"*917713#", "--P"},         {"*916400#", "--P"},
        {"*9164#", "9164=15c"},    {"*9177#", "9177=12c"},
    });
    EXPECT_EQ(g_SystemValues80[40 + 44 + 2] & 0x0F, 7);
    EXPECT_EQ(g_SystemValues80[40 + 34], 0x09);
    EXPECT_EQ(g_SystemValues80[40 + 3 * 44 + 34], 0x64);
    EXPECT_EQ(g_SystemValues55[13], 0x00);
    EXPECT_EQ(g_SystemValues80[36], 0x04);
    EXPECT_EQ(g_SystemValues3[8], 42);
    EXPECT_EQ(GetWord(&g_SystemValues20[4]), 99 * 120);
    EXPECT_EQ(g_SystemValues80[11], 1);
    EXPECT_EQ(g_SystemValues80[485], 0xCF);
}

// ---- Slots 41, 42 and 104: the member tables --------------------------------------------------------

TEST_F(HandlerTest, MemberTableKeepsTheRowMaskWhileTheMemberStandsInTheRow) {
    ExpectLines({
        {"*362020507#", "362=02,05-07P"},
        {"*362020607#", "362=02,06-07P"},
        {"*3620205#", "362=02,05-07c"},
    });
    EXPECT_TRUE(MaskBit(7, 2));
    EXPECT_EQ(Key("*362020500#"), "362=02,05-00P");
    EXPECT_TRUE(MaskBit(7, 2));
    EXPECT_EQ(Key("*362020600#"), "362=02,06-00P");
    EXPECT_FALSE(MaskBit(7, 2));

    // A new member takes the position: the old one loses the row, the new one gains it.
    ExpectLines({{"*362030108#", "362=03,01-08P"}, {"*362030109#", "362=03,01-09P"}});
    EXPECT_FALSE(MaskBit(8, 3));
    EXPECT_TRUE(MaskBit(9, 3));

    // The clear of a row empties every position and every member's bit of that row only.
    ExpectLines({{"*362030296#", "362=03,02-96P"}, {"*362040196#", "362=04,01-96P"}});
    EXPECT_EQ(Key("*362030000#"), "362=03,00-00P");
    EXPECT_EQ(MemberCell(g_MemberTable, 3, 1), 0);
    EXPECT_EQ(MemberCell(g_MemberTable, 3, 2), 0);
    EXPECT_FALSE(MaskBit(9, 3));
    EXPECT_FALSE(MaskBit(96, 3));
    EXPECT_TRUE(MaskBit(96, 4));

    ExpectRefusedUnchanged({"*362030001#", "*362160101#", "*362003701#", "*362010197#", "*362000101#"});
    ExpectLines({{"*3620300#", "--P"}, {"*3620337#", "--P"}, {"*3621601#", "--P"}});
}

TEST_F(HandlerTest, StoringAPositionFreesItInTheOtherTablesOfTheRow) {
    ASSERT_EQ(Key("*362020509#"), "362=02,05-09P");
    MemberCell(g_AltMemberTable, 2, 5) = 11;
    MemberCell(g_AltValueTable, 2, 5) = 3;
    ListSlot(g_MemberList24, 2, 7) = 5;
    ListSlot(g_MemberList24Copy, 2, 1) = 5;
    ListSlot(g_MemberList24, 3, 7) = 5;  // another row keeps it

    EXPECT_EQ(Key("*655020305#"), "655=02,03-05P");
    EXPECT_EQ(ListSlot(g_MemberList24, 2, 3), 5);
    EXPECT_EQ(ListSlot(g_MemberList24, 2, 7), 0);
    EXPECT_EQ(ListSlot(g_MemberList24Copy, 2, 1), 0);
    EXPECT_EQ(ListSlot(g_MemberList24, 3, 7), 5);
    EXPECT_EQ(MemberCell(g_AltMemberTable, 2, 5), 0);
    EXPECT_EQ(MemberCell(g_AltValueTable, 2, 5), 0);
    EXPECT_EQ(MemberCell(g_MemberTable, 2, 5), 0);
    EXPECT_FALSE(MaskBit(9, 2));
    EXPECT_EQ(Key("*6550203#"), "655=02,03-05c");

    // The alternative tables: a value stands once in its row and moves; the position leaves the
    // member list, the other alternative table and the member table.
    ASSERT_EQ(Key("*362020709#"), "362=02,07-09P");
    MemberCell(g_AltValueTable, 2, 7) = 4;
    ListSlot(g_MemberList24, 2, 9) = 7;
    ExpectLines({
        {"*653020410#", "653=02,04-10P"},
        {"*653020710#", "653=02,07-10P"},
        {"*6530204#", "653=02,04-00c"},
        {"*6530207#", "653=02,07-10c"},
    });
    EXPECT_EQ(MemberCell(g_MemberTable, 2, 7), 0);
    EXPECT_FALSE(MaskBit(9, 2));
    EXPECT_EQ(MemberCell(g_AltValueTable, 2, 7), 0);
    EXPECT_EQ(ListSlot(g_MemberList24, 2, 9), 0);
    MemberCell(g_AltMemberTable, 2, 2) = 20;
    ExpectLines({
        {"*652020115#", "652=02,01-15P"},
        {"*652020215#", "652=02,02-15P"},
        {"*6520201#", "652=02,01-00c"},
        {"*652020216#", "--P"},
        {"*653020297#", "--P"},
    });
    EXPECT_EQ(MemberCell(g_AltMemberTable, 2, 2), 0);  // 652 freed the position in 653's table

    // Zero empties a single cell without touching the other tables.
    ListSlot(g_MemberList24, 2, 11) = 2;
    EXPECT_EQ(Key("*652020200#"), "652=02,02-00P");
    EXPECT_EQ(ListSlot(g_MemberList24, 2, 11), 2);
    EXPECT_EQ(Key("*655021100#"), "655=02,11-00P");
    EXPECT_EQ(ListSlot(g_MemberList24, 2, 11), 0);
}

TEST_F(HandlerTest, MemberTablesClearWholeRowsAndRefuseBadKeys) {
    for (unsigned p = 1; p <= 36; ++p) {
        MemberCell(g_AltMemberTable, 5, p) = static_cast<uint8_t>(p);
        MemberCell(g_AltValueTable, 5, p) = 1;
        MemberCell(g_AltMemberTable, 6, p) = static_cast<uint8_t>(p);
    }
    for (unsigned s = 1; s <= 24; ++s) ListSlot(g_MemberList24, 5, s) = static_cast<uint8_t>(s);
    ExpectLines({{"*653050000#", "653=05,00-00P"},
                 {"*652050000#", "652=05,00-00P"},
                 {"*655050000#", "655=05,00-00P"}});
    for (unsigned p = 1; p <= 36; ++p) {
        EXPECT_EQ(MemberCell(g_AltMemberTable, 5, p), 0);
        EXPECT_EQ(MemberCell(g_AltValueTable, 5, p), 0);
        EXPECT_EQ(MemberCell(g_AltMemberTable, 6, p), p);
    }
    for (unsigned s = 1; s <= 24; ++s) EXPECT_EQ(ListSlot(g_MemberList24, 5, s), 0);

    ExpectRefusedUnchanged({"*655020005#", "*655022505#", "*655020137#", "*653000101#", "*653020001#",
                            "*652020001#", "*655160101#"});
    ExpectLines({{"*6550200#", "--P"}, {"*6550225#", "--P"}, {"*6530200#", "--P"}, {"*6520237#", "--P"}});
}

// ---- Slot 43: port grids and Entry8Records ------------------------------------------------------------

TEST_F(HandlerTest, PortGridPlacesAPortOnceAndChecksTheRowType) {
    ExpectLines({
        {"*0840101#", "084=01,01-101c"},
        {"*0840105#", "084=01,05-000c"},
        {"*0840210101#", "084=02,10-101P"},  // moves from row 1, column 1
        {"*0840101#", "084=01,01-000c"},
        {"*0840105301#", "084=01,05-301P"},
        {"*0840105#", "084=01,05-301c"},
        {"*0840102000#", "084=01,02-000P"},
    });
    EXPECT_EQ(GridCell(2, 10), 1);
    EXPECT_EQ(GridCell(1, 1), 0);
    EXPECT_EQ(GridCell(1, 5), 129);
    EXPECT_EQ(GridCell(1, 2), 0);

    Entry15(3)[266] = 0x02;  // another port type
    ExpectRefusedUnchanged({"*0840301103#", "*0841601101#", "*0840117101#", "*0840101379#", "*0840101200#"});
}

TEST_F(HandlerTest, PortWordsTakeTheRowsPortsAnd999InColumnOne) {
    // The factory bytes, given as records of 15, are word 1 = 999 of each of the 15 rows of 16 words.
    for (unsigned row = 1; row <= 15; ++row) {
        const std::string rr = (row < 10 ? "0" : "") + std::to_string(row);
        EXPECT_EQ(Key("*085" + rr + "01#"), "085=" + rr + ",01-999c");
        for (unsigned column = 2; column <= 16; ++column)
            EXPECT_EQ(PortWord(row, column), 0) << row << " " << column;
    }
    ExpectLines({
        {"*0850101#", "085=01,01-999c"},
        {"*0850102999#", "--P"},
        {"*0850102101#", "085=01,02-101P"},
        {"*0850103101#", "085=01,03-101P"},  // once per row
        {"*0850102#", "085=01,02-000c"},
        {"*0850103#", "085=01,03-101c"},
        {"*0850101201#", "085=01,01-201P"},
        {"*0850101#", "085=01,01-201c"},
        {"*0850101999#", "085=01,01-999P"},
        {"*0850103000#", "085=01,03-000P"},
    });
    EXPECT_EQ(PortWord(1, 1), 999);
    EXPECT_EQ(PortWord(1, 3), 0);
    PortRecord(5)[2] = 0x82;  // port 105 stands in row 2
    ExpectLines({{"*0850201105#", "085=02,01-105P"}});
    EXPECT_EQ(PortWord(2, 1), 5);
    ExpectRefusedUnchanged({"*0850101105#", "*0850102301#", "*0850102157#", "*0850117101#", "*0851601101#"});
}

TEST_F(HandlerTest, GroupPortsOfTheEntry8Records) {
    ExpectLines({
        {"*7401#", "740=1-000,00c"},
        {"*740110112#", "740=1-101,12P"},
        {"*7401#", "740=1-101,12c"},
        {"*740220100#", "740=2-201,00P"},
        {"*740310500#", "740=3-105,00P"},  // a value of 00 may repeat
        {"*7401#", "740=1-101,12c"},
        {"*74010#", "740=1-0P"},
        {"*7401#", "740=1-000,00c"},
        {"*740200000#", "740=2-000,00P"},
        {"*7402#", "740=2-000,00c"},
    });
    EXPECT_EQ(Entry8(3)[0], 5);
    ASSERT_EQ(Key("*740110112#"), "740=1-101,12P");
    ExpectRefusedUnchanged({
        "*740410113#",  // the port of record 1
        "*740410912#",  // the value of record 1
        "*740410212#",  // not the first port of a group of four
        "*740415712#",  // 157 is no group's first port
        "*740430112#",
        "*74011011#",  // one digit of value
        "*7401101#",   // no value
        "*7401000#",   // 000 needs the value 00
        "*740100001#",
        "*740101012#",  // begins with 0
        "*74015#",
        "*740110#",
        "*740910112#",
    });
}

TEST_F(HandlerTest, GroupListsOfThe3ddPorts) {
    ExpectLines({
        {"*741105301#", "741=1,05-301P"},
        {"*741105#", "741=1,05-301c"},
        {"*741105301#", "741=1,05-301P"},  // its own port again
        {"*741163378#", "741=1,63-378P"},
        {"*741205301#", "741=2,05-301P"},  // another record may hold it
        {"*741163000#", "741=1,63-000P"},
    });
    EXPECT_EQ(Entry8(1)[2 + 5], 129);
    EXPECT_EQ(Entry8(1)[2 + 63], 0);
    ASSERT_EQ(Key("*741110302#"), "741=1,10-302P");
    ExpectRefusedUnchanged({"*741106301#", "*741164301#", "*741198000#", "*741199301#", "*741105101#",
                            "*741105201#", "*741105379#", "*741905301#"});
    EXPECT_EQ(Key("*741199000#"), "741=1,99-000P");
    for (unsigned i = 0; i < 64; ++i) EXPECT_EQ(Entry8(1)[2 + i], 0) << i;
    EXPECT_EQ(Entry8(2)[2 + 5], 129);
    ExpectLines({{"*741164#", "--P"}, {"*741199#", "--P"}});
}

// ---- Slot 44: the numbering plan ----------------------------------------------------------------------

TEST_F(HandlerTest, NumberPlanStoresNumbersOfTheirLengthAndClearsConflicts) {
    ExpectLines({
        {"*08100#", "081=00-0c"},
        {"*08113#", "081=13-8c"},
        {"*08163#", "081=63-c"},
        {"*081009#", "081=00-9P"},  // 9 leaves code 14
        {"*08114#", "081=14-c"},
        {"*0810170#", "081=01-70P"},
        {"*08101#", "081=01-70c"},
        {"*081600#", "081=60-0P"},  // codes 59-63 are the tail
        {"*08160#", "081=60-0c"},
    });
    EXPECT_EQ(g_NumberPlan[0], 0x90);
    EXPECT_EQ(g_NumberPlan[14], 0x00);
    EXPECT_EQ(g_NumberPlan[1], 0x7A);
    EXPECT_EQ(g_Owner7Numbers[0], 0x00);  // the owner of 70 gave way
    EXPECT_EQ(g_Owner7Numbers[22], 0x77);
    EXPECT_EQ(g_NumberPlanTail[1], 0xA0);

    ExpectRefusedUnchanged({
        "*081079#",
        "*081259#",
        "*081249#",
        "*081289#",
        "*081649#",
        "*081989#",
        "*0810295#",  // 9 takes one digit
        "*081024#",   // 4 takes two
        "*081021#",   // 1 takes three
        "*0819995#",
    });
    ExpectLines({{"*08107#", "--P"}, {"*08125#", "--P"}, {"*08164#", "--P"}, {"*08199#", "--P"}});
}

TEST_F(HandlerTest, NumberPlanCode99ClearsPlanCodesOnly) {
    g_NumberPlan[20] = 0x85;
    g_NumberPlanTail[4] = 0x80;
    g_Owner7Numbers[5] = 0x80;
    EXPECT_EQ(Key("*081998#"), "081=99-8P");
    EXPECT_EQ(g_NumberPlan[13], 0x00);
    EXPECT_EQ(g_NumberPlan[20], 0x00);
    EXPECT_EQ(g_NumberPlanTail[4], 0x00);
    EXPECT_EQ(g_Owner7Numbers[5], 0x80);  // owners are not the plan's
    EXPECT_EQ(g_NumberPlan[0], 0xA0);

    // A code of its own clears the owners as well.
    EXPECT_EQ(Key("*081208#"), "081=20-8P");
    EXPECT_EQ(g_Owner7Numbers[5], 0x00);
}

TEST_F(HandlerTest, NumberPlanClearsExtensionNumbersThatBeginWithTheNewNumber) {
    g_NumberLengthTable[3] = 0x00;  // numbers beginning with 3 take one digit
    EXPECT_EQ(Key("*081203#"), "081=20-3P");
    for (unsigned port = 129; port <= 206; ++port) {
        EXPECT_EQ(g_PortNumbers[8 * (port - 1)], 0) << port;
        EXPECT_EQ(g_PortNumberRecords[10 * (port - 1)], 0) << port;
    }
    EXPECT_EQ(g_PortNumbers[8 * (1 - 1)], 0x1A);  // 101 stays
}

// ---- Slot 49: port links ---------------------------------------------------------------------------------

uint8_t* Port(unsigned p) {
    return PortRecord(p);
}

TEST_F(HandlerTest, PortLinksBindAFirstPortToASecondPort) {
    ExpectLines({
        {"*8301#", "830=1-0,0,000,000c"},
        {"*830112102103#", "830=1-1,2,102,103P"},
        {"*8301#", "830=1-1,2,102,103c"},
    });
    EXPECT_EQ(g_PortLinkEntries[0], 2);
    EXPECT_EQ(Port(2)[15], 3);
    EXPECT_EQ(Port(2)[16], 0x95);

    // The first port moves to the new entry; its old entry empties.
    EXPECT_EQ(Key("*830214102201#"), "830=2-1,4,102,201P");
    EXPECT_EQ(g_PortLinkEntries[0], 0);
    EXPECT_EQ(g_PortLinkEntries[1], 2);
    EXPECT_EQ(Port(2)[15], 57);
    EXPECT_EQ(Port(2)[16], 0x97);
    EXPECT_EQ(Key("*8301#"), "830=1-0,0,000,000c");

    // Another first port with the same second port and value gives way; other values stay.
    ASSERT_EQ(Key("*830313104201#"), "830=3-1,3,104,201P");
    EXPECT_EQ(Key("*830414105201#"), "830=4-1,4,105,201P");
    EXPECT_EQ(g_PortLinkEntries[1], 0);
    EXPECT_EQ(Port(2)[15], 0);
    EXPECT_EQ(Port(2)[16], 0x90);
    EXPECT_EQ(g_PortLinkEntries[2], 4);

    // Releases.
    EXPECT_EQ(Key("*83030#"), "830=3-0,P");
    EXPECT_EQ(g_PortLinkEntries[2], 0);
    EXPECT_EQ(Port(4)[15], 0);
    EXPECT_EQ(Port(4)[16], 0x90);
    EXPECT_EQ(Key("*830400000000#"), "830=4-0,0,000,000P");
    EXPECT_EQ(g_PortLinkEntries[3], 0);
    EXPECT_EQ(Port(5)[16], 0x90);
    EXPECT_EQ(Key("*83050#"), "830=5-0,P");  // an empty entry
}

TEST_F(HandlerTest, PortLinksRefuseBeforeWritingAnything) {
    ASSERT_EQ(Key("*830112102103#"), "830=1-1,2,102,103P");
    ExpectRefusedUnchanged({
        "*830212104102#",  // 102 is a first port already
        "*830212103104#",  // 103 is a second port already
        "*830212104104#",
        "*830212000104#",
        "*830212104000#",
        "*830215104105#",
        "*830210104105#",
        "*830202104105#",
        "*830201104105#",
        "*830200104105#",
        "*830212301104#",
        "*830212157104#",
        "*830912104105#",
    });
}

TEST_F(HandlerTest, PortLinkTakesThePortOfTheKeyingTerminal) {
    // Commands reach the engine on terminal 1, whose port is 101.
    EXPECT_EQ(Key("*830212101104#"), "830=2-1,2,101,104P");
    EXPECT_EQ(Key("*8302#"), "830=2-1,2,101,104c");
}

TEST_F(HandlerTest, PortLinkDissolvesOtherPairingsAndReleasesTheFirstPortsKeys) {
    // Port 105 is paired with 104 by another code (mode 3).
    Port(5)[15] = 4;
    Port(5)[16] = 0x9E;
    g_PortRecords12B[12 * 3 + 2] = 0x01;
    g_TerminalWork[4 - 1].PortState[2] = 0x21;
    uint8_t* keys = StationKeyRecord(2);
    const auto setKey = [keys](unsigned key, uint8_t b0, uint8_t b1) {
        keys[2 * (key - 1)] = b0;
        keys[2 * (key - 1) + 1] = b1;
    };
    setKey(10, 0x9C, 0x50);  // function 950
    setKey(20, 0x9C, 0x50);
    setKey(34, 0x0C, 0x05);
    keys[351] = 7;

    EXPECT_EQ(Key("*830111102104#"), "830=1-1,1,102,104P");
    EXPECT_EQ(Port(5)[15], 0);
    EXPECT_EQ(Port(5)[16], 0x90);
    EXPECT_EQ(g_PortRecords12B[12 * 3 + 2], 0);
    EXPECT_EQ(g_TerminalWork[4 - 1].PortState[2], 0x01);
    EXPECT_EQ(keys[2 * 9], 0x0C);
    EXPECT_EQ(keys[2 * 9 + 1], 0x00);
    EXPECT_EQ(keys[2 * 19], 0x9C);  // only the first
    EXPECT_EQ(keys[2 * 33], 0x0C);
    EXPECT_EQ(keys[2 * 33 + 1], 0x00);
    EXPECT_EQ(keys[351], 0);
    EXPECT_EQ(Port(2)[15], 4);
    EXPECT_EQ(Port(2)[16], 0x94);
}

}  // namespace
