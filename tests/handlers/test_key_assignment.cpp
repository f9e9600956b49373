// Key assignment requests of code 030 and the READ of a station's keys, keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Clears the programming context before each test so that every request field starts at 0.
class KeyAssignmentTest : public HandlerTest {
protected:
    void SetUp() override {
        HandlerTest::SetUp();
        std::memset(&g_ProgrammingContext, 0, sizeof g_ProgrammingContext);
    }
    static ProgrammingContext& Ctx() { return g_ProgrammingContext; }
    // The kind sits in bits 2-3 of byte 16 of the port record; kind 3 sets 0x0C and leaves the
    // other bits as they were.
    static void SetKindBits(unsigned port, uint8_t kind) {
        uint8_t& b = PortRecord(port)[16];
        b = static_cast<uint8_t>((b & ~0x0C) | kind << 2);
    }
    // Each key takes two bytes counted from key 1, so key 7 is bytes 12 and 13.
    static void SetKey(unsigned station, unsigned key, uint8_t b0, uint8_t b1) {
        StationKeyRecord(station)[2 * (key - 1)] = b0;
        StationKeyRecord(station)[2 * (key - 1) + 1] = b1;
    }
};

TEST_F(KeyAssignmentTest, ASinglePortLeavesTheRequestForTheCaller) {
    // The store must fill the request and leave the image as it was.
    const uint64_t digest = ImageDigest();
    EXPECT_EQ(Key("*030101#0512#"), "030=101,,05-12P");
    EXPECT_EQ(Ctx().EntryResult, 6);
    EXPECT_EQ(Ctx().RequestStation, 1);
    EXPECT_EQ(Ctx().RequestLastStation, 1);
    EXPECT_EQ(Ctx().RequestKey, 5);
    EXPECT_EQ(Ctx().RequestCode, 12);
    EXPECT_EQ(Ctx().RequestPortSet[0], 0x01);
    EXPECT_EQ(ImageDigest(), digest);  // the station's keys are the caller's to write

    // RequestStation counts terminals in terminal order, so 248 is 108, while its bit in
    // RequestPortSet is that of port index 104.
    EXPECT_EQ(Key("*030248#36999#"), "030=248,,36-999P");
    EXPECT_EQ(Ctx().RequestStation, 108);
    EXPECT_EQ(Ctx().RequestKey, 36);
    EXPECT_EQ(Ctx().RequestCode, 999);
    EXPECT_EQ(Ctx().RequestPortSet[103 / 8], 1 << (103 % 8));  // image order 104
    EXPECT_EQ(Ctx().RequestPortSet[0], 0x01);                  // the set is only added to
}

TEST_F(KeyAssignmentTest, FunctionCodesAndKeys) {
    // Function codes 00-48, 701, 899, 900 and 927 pass, while 700, 708, 916 and 997 do not; keys
    // 00 and 37 and terminals 000, 157, 301 and 249 are refused; 932 is refused on keys 32 and 31
    // but taken on key 30.
    ExpectLines({
        {"*030101#0148#", "030=101,,01-48P"},
        {"*030101#0149#", "--P"},
        {"*030101#0169#", "--P"},
        {"*030101#0100#", "030=101,,01-00P"},
        {"*030101#01701#", "030=101,,01-701P"},
        {"*030101#01700#", "--P"},
        {"*030101#01708#", "--P"},
        {"*030101#01899#", "030=101,,01-899P"},
        {"*030101#01900#", "030=101,,01-900P"},
        {"*030101#01916#", "--P"},
        {"*030101#01927#", "030=101,,01-927P"},
        {"*030101#01997#", "--P"},
        {"*030101#01048#", "--P"},  // three digits name 700-999
        {"*030101#3212#", "030=101,,32-12P"},
        {"*030101#32932#", "--P"},
        {"*030101#31932#", "--P"},
        {"*030101#30932#", "030=101,,30-932P"},
        {"*030101#0012#", "--P"},
        {"*030101#3712#", "--P"},
        {"*030000#0512#", "--P"},
        {"*030157#0512#", "--P"},
        {"*030301#0512#", "--P"},
        {"*030249#0512#", "--P"},
    });
}

TEST_F(KeyAssignmentTest, ARefusedEntryLeavesTheRequestAlone) {
    ASSERT_EQ(Key("*030101#0512#"), "030=101,,05-12P");
    // Copied so the fields can be compared after the refused line.
    const ProgrammingContext before = Ctx();
    EXPECT_EQ(Key("*030102#32932#"), "--P");
    EXPECT_EQ(Ctx().EntryResult, 1);  // the engine's own value: no request waits
    EXPECT_EQ(Ctx().RequestStation, before.RequestStation);
    EXPECT_EQ(Ctx().RequestKey, before.RequestKey);
    EXPECT_EQ(Ctx().RequestCode, before.RequestCode);
    EXPECT_EQ(std::memcmp(Ctx().RequestPortSet, before.RequestPortSet, sizeof before.RequestPortSet), 0);
}

TEST_F(KeyAssignmentTest, PortsOfFixedKindsAndKeysHeldByMemberTables) {
    // Port 101 gets kind 1 and port 103 kind 3.
    SetKindBits(1, 1);
    SetKindBits(3, 3);
    // Kind 1 refuses 932 on key 30 and kind 3 takes it; key 33 on kind 1 and key 35 on kind 3 take
    // only 00.
    ExpectLines({
        {"*030101#30932#", "--P"},  // kind 1
        {"*030103#30932#", "030=103,,30-932P"},
        {"*030103#3512#", "--P"},
        {"*030103#3500#", "030=103,,35-00P"},
        {"*030101#3300#", "030=101,,33-00P"},
        {"*030101#3312#", "--P"},
        {"*030101#3212#", "030=101,,32-12P"},
        {"*030101#0512#", "030=101,,05-12P"},  // kinds 1 and 3 pass the member tables
    });

    g_MemberTable[36 * 1 + 5 - 1] = 3;  // row 1 (every port's row) holds key 5
    // Port 102 keeps its factory kind, so key 5 held in row 1 refuses it.
    EXPECT_EQ(Key("*030102#0512#"), "--P");
    g_MemberTable[36 * 1 + 5 - 1] = 0;
    g_MemberList24[24 * 1 + 7] = 6;  // the member list holds key 6
    EXPECT_EQ(Key("*030102#0612#"), "--P");
    // Key 7 is held by neither table.
    EXPECT_EQ(Key("*030102#0712#"), "030=102,,07-12P");
}

TEST_F(KeyAssignmentTest, ARangeKeepsThePortsThatPass) {
    SetKindBits(2, 3);                  // 102: skipped by a range
    g_MemberTable[36 * 1 + 5 - 1] = 3;  // key 5 held in row 1
    PortRecord(4)[2] = 0x82;            // 104 stands in row 2
    PortRecord(5)[2] = 0x82;            // 105 as well
    // 101 and 103 hold key 5 through row 1 and 102 is of kind 3, so only 104 and 105 pass.
    EXPECT_EQ(Key("*0301011050512#"), "030=101,105,05-12P");
    EXPECT_EQ(Ctx().EntryResult, 6);
    EXPECT_EQ(Ctx().RequestStation, 1);
    EXPECT_EQ(Ctx().RequestLastStation, 5);
    // Bits 3 and 4 are ports 4 and 5: 0x08 | 0x10.
    EXPECT_EQ(Ctx().RequestPortSet[0], 0x18);  // 104 and 105 only

    std::memset(&g_ProgrammingContext, 0, sizeof g_ProgrammingContext);
    ExpectLines({
        {"*0301011030512#", "--P"},  // none passes
        {"*0301051010512#", "--P"},  // backwards
        {"*0301010000512#", "--P"},
        {"*0301013010512#", "--P"},
    });
    // The refused ranges added nothing to the cleared set.
    EXPECT_EQ(Ctx().RequestPortSet[0], 0);

    // The range runs in terminal-number order over the gap between 1dd 56 and 2dd 01.
    EXPECT_EQ(Key("*0301562020612#"), "030=156,202,06-12P");
    EXPECT_EQ(Ctx().RequestPortSet[6], 0x80);   // 156 is image order 56
    EXPECT_EQ(Ctx().RequestPortSet[7], 0x03);   // 201 and 202 are 57 and 58
    EXPECT_EQ(Ctx().RequestPortSet[13], 0x00);  // 157-160 are skipped
    EXPECT_EQ(Ctx().RequestStation, 56);
    EXPECT_EQ(Ctx().RequestLastStation, 62);
}

// The READ shows a function taken from the two bytes of the key; key 5 of 101, not set here, shows
// 05 and key 20 shows 00.
TEST_F(KeyAssignmentTest, TheReadShowsTheKeysFunction) {
    SetKey(1, 7, 0x9C, 0x21);
    SetKey(1, 8, 0x7C, 0x15);
    SetKey(1, 9, 0x1C, 0x03);
    SetKey(1, 10, 0x1C, 0x08);
    SetKey(1, 11, 0x5C, 0x21);
    SetKey(1, 12, 0x0C, 0x48);
    SetKey(58, 1, 0x8C, 0x61);
    ExpectLines({
        {"*030101#05#", "030=101,,05-05c"},
        {"*030101#20#", "030=101,,20-00c"},
        {"*030101#07#", "030=101,,07-921c"},
        {"*030101#08#", "030=101,,08-715c"},
        {"*030101#09#", "030=101,,09-922c"},
        {"*030101#10#", "030=101,,10-00c"},
        {"*030101#11#", "030=101,,11-00c"},
        {"*030101#12#", "030=101,,12-48c"},
        {"*030202#01#", "030=202,,01-861c"},
        {"*030101#37#", "--P"},
        {"*030101#00#", "--P"},
        {"*030000#05#", "--P"},
        {"*030000#35#", "--P"},
        {"*030157#05#", "--P"},
        {"*030101102#05#", "--P"},  // a range is not read
    });

    // On a port of kind 3, keys 35 and 33 read 00 whatever their bytes hold, while key 32 reads
    // like key 7 of 101, which has the same bytes.
    SetKindBits(3, 3);
    SetKey(3, 35, 0x9C, 0x21);
    SetKey(3, 33, 0x9C, 0x21);
    SetKey(3, 32, 0x9C, 0x21);
    ExpectLines({
        {"*030103#35#", "030=103,,35-00c"},
        {"*030103#33#", "030=103,,33-00c"},
        {"*030103#32#", "030=103,,32-921c"},
        {"*030104#33#", "030=104,,33-00c"},  // an empty key of an ordinary port
    });
}

}  // namespace
