// The 48 entries' bit arrays, values, groups and port pairs, the number assignment of code 082,
// card-slot information and the flags of the 32 entries and of the terminal work records, keyed on
// the factory image.
#include <cstring>
#include <vector>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/terminal.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

uint8_t* Entry48(unsigned n) {
    return Record1<20>(g_Entry48Records, n);
}
uint8_t* Entry48Param(unsigned n) {
    return Record1<16>(g_Entry48Params, n);
}
// Returns port record number `port`'s 8-byte number, held as packed digit nibbles with a zero
// digit written as 0xA and a 0 nibble ending it. Record 1 holds 25 as 0x25 0x00 and 101 as 0x1A
// 0x10; record 129 holds 310 as 0x31 0xA0.
uint8_t* PortNumber(unsigned port) {
    return Record1<8>(g_PortNumbers, port);
}
// The 10-byte record of the same port record number; the tests expect its leading bytes to mirror
// the 8-byte number record.
uint8_t* PortNumberCopy(unsigned port) {
    return Record1<10>(g_PortNumberRecords, port);
}

// A row is in a directory when it is the head or has links.
bool InDirectory(const uint16_t* pairs, uint16_t head, unsigned row) {
    // Each row owns two link words at 2*row and 2*row + 1. So a row that is not the head and has
    // both links zero counts as absent, even if it holds data.
    return head == row || pairs[2 * row] != 0 || pairs[2 * row + 1] != 0;
}
bool InNumberDirectory(unsigned row) {
    return InDirectory(g_NumberDirectory, g_NumberDirectoryHead[0], row);
}
bool InNameDirectory(unsigned row) {
    return InDirectory(g_NameDirectory, g_NameDirectoryHead[0], row);
}

// ---- Slot 90 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, BitArraysOf110SetBothBytesAnd117OnlyTheSecond) {
    // Code 110 writes an item into bytes 4 and 12 of the entry, and 117 writes byte 12 only. Item
    // k is bit k + 1: item 1 is 0x04 and item 6 is 0x80. Item 0 with value 1 sets bits 2 to 7,
    // giving 0xFC.
    ExpectLines({
        {"*11001#01#", "110=01,,0-1P"},  // item 0: all six items
        {"*11001#3#", "110=01,,3-1c"},
        {"*11701#00#", "117=01,,0-0P"},
        {"*11001#3#", "110=01,,3-1c"},  // byte 4 kept
        {"*11701#3#", "117=01,,3-0c"},
    });
    EXPECT_EQ(Entry48(1)[4], 0xFC);
    EXPECT_EQ(Entry48(1)[12], 0x00);
    EXPECT_EQ(Entry48(2)[4], 0x04);  // the factory item 1 only

    // Entries 02 through 05, item 6, value 1. This sets 0x80 in both bytes of entries 2 to 5,
    // while the loop below checks that entry 6 stays clear.
    EXPECT_EQ(Key("*110020561#"), "110=02,05,6-1P");
    for (unsigned n = 2; n <= 6; ++n) {
        const bool inRange = n <= 5;
        EXPECT_EQ((Entry48(n)[4] & 0x80) != 0, inRange) << n;
        EXPECT_EQ((Entry48(n)[12] & 0x80) != 0, inRange) << n;
        EXPECT_EQ(Entry48(n)[12] & 0x04, 0x04) << n;  // the other items kept
    }

    // The whole-image digest is taken before and compared after, so the refused lines are shown to
    // write nothing, not merely to answer "--P".
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*110050261#", "--P"},  // backwards
        {"*110015#61#", "--P"},  // a one-digit range end
        {"*11049#11#", "--P"},
        {"*11001#71#", "--P"},
        {"*11001#0#", "--P"},   // READ of item 0
        {"*11001023#", "--P"},  // READ of a range
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Slots 91 and 92 -------------------------------------------------------------------------

TEST_F(HandlerTest, EntryValuesOf112641And651) {
    // Byte 2 of an entry packs two values. Code 641 puts the group (01 to 15) in the high nibble.
    // Code 112 puts its value (1 to 8) in the low nibble as value - 1, so 112 value 8 reads 0x17
    // beside factory group 1.
    ExpectLines({
        {"*11201#1#", "112=01,-1P"},
        {"*11201##", "112=01,-1c"},
        {"*11203048#", "112=03,04-8P"},
        {"*11204##", "112=04,-8c"},
        {"*11201#0#", "--P"},
        {"*11201#9#", "--P"},
        {"*64101#15#", "641=01,-15P"},
        {"*64101##", "641=01,-15c"},
        {"*64101#00#", "--P"},
        {"*64101#16#", "--P"},
        {"*65101#00#", "651=01,-00P"},
        {"*651024815#", "651=02,48-15P"},
        {"*65148##", "651=48,-15c"},
        {"*65101#16#", "--P"},
    });
    EXPECT_EQ(Entry48(1)[2], 0xF0);  // group 15, value 1 held as 0
    EXPECT_EQ(Entry48(3)[2], 0x17);  // the factory group 1 kept
    EXPECT_EQ(Entry48(4)[2], 0x17);
    EXPECT_EQ(Entry48(5)[2], 0x10);
    // Code 651 stores its value in byte 13 of the 16-byte parameter record: 00 for entry 1, and 15
    // (0x0F) for entries 02 through 48.
    EXPECT_EQ(Entry48Param(1)[13], 0x00);
    EXPECT_EQ(Entry48Param(2)[13], 0x0F);
    EXPECT_EQ(Entry48Param(2)[12], 0xD3);
}

// ---- Slot 95 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, PortPairsOf333And323) {
    // Code 333 stores the first port in byte 9 and the second in byte 17, as record numbers rather
    // than the dialled digits. Port 160 is kept as 108 and port 378 as 206.
    ExpectLines({
        {"*33301#101#", "333=01,-101,P"},  // a blank second port takes the first
        {"*33301##", "333=01,-101,101c"},
        {"*3330203160378#", "333=02,03-160,378P"},
        {"*33303##", "333=03,-160,378c"},
        {"*33301#000#", "333=01,-000,P"},
        {"*33301##", "333=01,-000,000c"},
        {"*33304#161#", "--P"},
        {"*33304#101379#", "--P"},
        {"*3330102##", "--P"},  // READ of a range
    });
    EXPECT_EQ(Entry48(2)[9], 108);
    EXPECT_EQ(Entry48(2)[17], 206);
    EXPECT_EQ(Entry48(3)[9], 108);
    EXPECT_EQ(Entry48(2)[8], 0);  // 323's bytes untouched
}

// A second port of fewer than three digits must be refused whole. Padding "17" with the blank
// would turn it into a different, valid port.
TEST_F(HandlerTest, SecondPortTypedShortIsRefusedNotTakenForAnother) {
    // "17" and the blank after it would read as terminal 154.
    const uint64_t digest = ImageDigest();
    EXPECT_EQ(Key("*33301#10117#"), "--P");
    EXPECT_EQ(Key("*33301#1012#"), "--P");
    EXPECT_EQ(ImageDigest(), digest);
}

// A port's groups are bits of record bytes 5 and 6. Group g is bit g of byte 5 for g up to 7, and
// bit g - 8 of byte 6 above that. Group 3 is 0x08 of byte 5, and group 12 is 0x10 of byte 6.
TEST_F(HandlerTest, Code323TakesOnlyPortsOfTheEntrysGroup) {
    ASSERT_EQ(Key("*64101#03#"), "641=01,-03P");
    ASSERT_EQ(Key("*64102#03#"), "641=02,-03P");
    uint8_t* port101 = PortRecord(1);
    port101[5] = static_cast<uint8_t>(port101[5] & ~0x08);
    const uint64_t digest = ImageDigest();
    EXPECT_EQ(Key("*32301#101#"), "--P");
    EXPECT_EQ(Key("*32301#000101#"), "--P");  // the second port counts too
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(Key("*32301#000#"), "323=01,-000,P");

    port101[5] |= 0x08;
    EXPECT_EQ(Key("*3230102101#"), "323=01,02-101,P");
    // Code 323 writes bytes 8 and 16, which are stored as record number 1 for port 101.
    EXPECT_EQ(Entry48(2)[8], 1);
    EXPECT_EQ(Entry48(2)[16], 1);
    EXPECT_EQ(Entry48(2)[9], 0);  // 333's bytes untouched
    EXPECT_EQ(Key("*32301##"), "323=01,-101,101c");

    // An entry without a group takes any port; a group above 7 is a bit of byte 6.
    Entry48(4)[2] &= 0x0F;
    EXPECT_EQ(Key("*32304#378#"), "323=04,-378,P");
    ASSERT_EQ(Key("*64103#12#"), "641=03,-12P");
    PortRecord(2)[6] = 0x10;
    PortRecord(3)[6] = 0x00;
    EXPECT_EQ(Key("*32303#102#"), "323=03,-102,P");
    EXPECT_EQ(Key("*32303#103#"), "--P");
}

// ---- Slot 94: code 082 -----------------------------------------------------------------------

std::vector<uint16_t> g_NotifiedPorts;

// Records every hardware notification into g_NotifiedPorts, emptied per test. TearDown puts back a
// default observer so the lambda does not reach later tests.
class NumberAssignmentTest : public HandlerTest {
protected:
    void SetUp() override {
        HandlerTest::SetUp();
        g_NotifiedPorts.clear();
        g_HookObserver.NotifyHardware = [](uint16_t port) { g_NotifiedPorts.push_back(port); };
    }
    void TearDown() override { g_HookObserver = HookObserver{}; }
};

TEST_F(NumberAssignmentTest, PortNumberFollowsTheNumberingPlanAndResortsBothDirectories) {
    // The factory plan gives the digit 2 three digits.
    ExpectRefusedUnchanged({"*08210125#"});

    // The length byte is the digit count minus one. Setting 0x01 gives numbers starting with 2 two
    // digits, so "25" fits; 0x02 below makes them three digits and the same key is refused.
    g_NumberLengthTable[2] = 0x01;  // two digits
    // Giving port 101 a name lets the test see record 1 land in the name directory as well as the
    // number directory.
    std::memcpy(ExtensionNameRecord(1), "NAME", 4);
    EXPECT_EQ(Key("*08210125#"), "082=101-25P");
    EXPECT_EQ(PortNumber(1)[0], 0x25);
    EXPECT_EQ(PortNumber(1)[1], 0x00);
    EXPECT_EQ(PortNumberCopy(1)[0], 0x25);
    EXPECT_EQ(PortNumberCopy(1)[1], 0x00);
    EXPECT_TRUE(InNumberDirectory(1));
    EXPECT_TRUE(InNameDirectory(1));
    EXPECT_EQ(g_NotifiedPorts, std::vector<uint16_t>{1});
    EXPECT_EQ(Key("*082101#"), "082=101-25c");

    g_NumberLengthTable[2] = 0x02;
    EXPECT_EQ(Key("*08210125#"), "--P");
}

// Taking a number already held elsewhere clears it from the old holder in both records. Both ports
// are notified, the loser (record 138, port 310) first and then the new holder (record 129).
TEST_F(NumberAssignmentTest, PortKeysTakeTheirNumberFromAnyHolder) {
    ExpectLines({
        {"*082101#", "082=101-101c"},
        {"*082248#", "082=248-c"},  // no factory number
        {"*082301310#", "082=301-310P"},
        {"*082301#", "082=301-310c"},
        {"*082310#", "082=310-c"},  // port 310 held 310 and lost it
    });
    EXPECT_EQ(PortNumber(129)[0], 0x31);
    EXPECT_EQ(PortNumber(129)[1], 0xA0);
    EXPECT_EQ(PortNumber(138)[0], 0);
    EXPECT_EQ(PortNumberCopy(138)[0], 0);
    EXPECT_EQ(g_NotifiedPorts, (std::vector<uint16_t>{138, 129}));

    EXPECT_EQ(Key("*082102101#"), "082=102-101P");
    EXPECT_EQ(PortNumber(1)[0], 0);
    EXPECT_EQ(PortNumber(2)[0], 0x1A);
    EXPECT_EQ(PortNumber(2)[1], 0x10);

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*0821601000#", "--P"},  // four digits where the plan gives three
        {"*082000101#", "--P"},
        {"*082000#", "--P"},  // 000 names no port
        {"*082379101#", "--P"},
        {"*082400101#", "--P"},
        {"*082400#", "--P"},
        {"*082999#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// Owner numbers live in their own tables by the owner's digits, not in port records. 727 and 738
// index the 7xx table at 27 and 38. 616 uses bytes 30 and 31 of the 6xx table, two bytes per
// owner. Owners trigger no hardware notification.
TEST_F(NumberAssignmentTest, OwnerKeys) {
    ExpectLines({
        {"*08272745#", "082=727-45P"},
        {"*082727#", "082=727-45c"},
        {"*0827384#", "--P"},   // the plan gives 4 two digits
        {"*08273880#", "--P"},  // and 8 one
        {"*0827388#", "082=738-8P"},
        {"*082738#", "082=738-8c"},
        {"*08278146#", "082=781-46P"},
        {"*08261647#", "082=616-47P"},
        {"*082616#", "082=616-47c"},
        {"*082601#", "082=601-c"},
        {"*08282148#", "082=821-48P"},
        {"*082821#", "082=821-48c"},
        {"*082800#", "082=800-41c"},
        {"*082161#", "082=161-161c"},
        {"*082161162#", "082=161-162P"},
        {"*082161#", "082=161-162c"},
    });
    EXPECT_EQ(g_Owner7Numbers[27], 0x45);
    EXPECT_EQ(g_Owner7Numbers[38], 0x80);
    EXPECT_EQ(g_Owner6Numbers[30], 0x47);
    EXPECT_EQ(g_Owner6Numbers[31], 0x00);
    EXPECT_TRUE(InNumberDirectory(264));
    EXPECT_EQ(g_Owner8Numbers[21], 0x48);
    EXPECT_EQ(g_Owner161Number[0], 0x16);
    EXPECT_EQ(g_Owner161Number[1], 0x20);
    EXPECT_TRUE(g_NotifiedPorts.empty());

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*08272845#", "--P"},
        {"*08273745#", "--P"},
        {"*08276545#", "--P"},
        {"*08278045#", "--P"},
        {"*082730#", "--P"},
        {"*082770#", "--P"},
        {"*08261745#", "--P"},
        {"*08260045#", "--P"},
        {"*082617#", "--P"},
        {"*08280145#", "--P"},
        {"*082820#", "--P"},
        {"*082461#", "--P"},
        {"*082700101#", "--P"},  // three digits fall through to the terminal keys
        {"*082800101#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// A new holder silently takes the number from an owner. Keying 999 with a number only removes it
// from whoever holds it, and notifies only when that holder is a port.
TEST_F(NumberAssignmentTest, ANewHolderTakesTheNumberAnd999OnlyRemovesIt) {
    ASSERT_EQ(Key("*08272745#"), "082=727-45P");
    EXPECT_EQ(Key("*08261645#"), "082=616-45P");
    EXPECT_EQ(g_Owner7Numbers[27], 0);
    EXPECT_EQ(Key("*082727#"), "082=727-c");

    EXPECT_EQ(Key("*08299945#"), "082=999-45P");
    EXPECT_EQ(g_Owner6Numbers[30], 0);
    EXPECT_EQ(g_Owner6Numbers[31], 0);
    EXPECT_EQ(Key("*082999101#"), "082=999-101P");
    EXPECT_EQ(PortNumber(1)[0], 0);
    EXPECT_EQ(PortNumberCopy(1)[0], 0);
    EXPECT_EQ(g_NotifiedPorts, std::vector<uint16_t>{1});
}

// ---- Slot 96 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, CardSlotInformationOf011) {
    // With no card flags set, every readable slot answers 255. The readings below follow
    // g_CardFlags, g_SlotSubUnits and the four g_SlotInfo bytes stored at 29 * 4.
    ExpectLines({
        {"*01107#", "011=07-255c"},
        {"*01174#", "011=74-255c"},
        {"*01175#", "011=75-255c"},
        {"*01111#", "011=11-255c"},
        {"*01176#", "--P"},
        {"*01102#", "--P"},
        {"*01118#", "--P"},  // no slot column
    });
    g_CardFlags[1] = 1;
    g_CardFlags[3] = 1;
    g_CardFlags[5] = 1;
    g_SlotSubUnits[0] = 21;
    g_SlotSubUnits[29] = 209;
    const uint8_t info[4] = {1, 22, 255, 0};
    std::memcpy(&g_SlotInfo[29 * 4], info, 4);
    ExpectLines({
        {"*01107#", "011=07-003c"},
        {"*01174#", "011=74-013c"},
        {"*01175#", "011=75-128c"},
        {"*01111#", "011=11-021c"},
        {"*01103#", "011=03-001,022,255,000c"},
    });
    g_CardFlags[4] = 1;
    EXPECT_EQ(Key("*01174#"), "011=74-014c");
    g_CardFlags[3] = 0;
    EXPECT_EQ(Key("*01174#"), "011=74-255c");
}

// ---- Slot 97 -------------------------------------------------------------------------------------

TEST_F(HandlerTest, FlagsOfThe32EntriesOf016) {
    // Code 016 keeps its flag in bit 0x80 of byte 2 of each 52-byte record. After "05,32-1" every
    // entry from 5 up carries 0x80, and entries 1 to 4 end cleared.
    ExpectLines({
        {"*01601#1#", "016=01,-1P"},
        {"*01601##", "016=01,-1c"},
        {"*01605321#", "016=05,32-1P"},
        {"*01632##", "016=32,-1c"},
        {"*01604##", "016=04,-0c"},
        {"*01601#0#", "016=01,-0P"},
        {"*01633#1#", "--P"},
        {"*01600#1#", "--P"},
        {"*0160532##", "--P"},
    });
    for (unsigned n = 1; n <= 32; ++n) {
        EXPECT_EQ(Record1<52>(g_Entry32Records, n)[2], n >= 5 ? 0x80 : 0x00) << n;
    }
}

// ---- Slots 98 and 99 -------------------------------------------------------------------------

TEST_F(HandlerTest, TerminalWorkFlagsUseTheScratchRecordOrTheSlotMap) {
    // Entry 00 always works on the handler's scratch terminal record. Any other entry is refused
    // unless g_TerminalSlotMap names a record for it. Code 017 writes bit 0x80 of PortState[2],
    // and 018 reads the low two bits.
    TerminalWork* scratch = GetTerminalWork(kHandlerScratchTerminal);
    ExpectLines({
        {"*017001#", "017=00-1P"},
        {"*01700#", "017=00-1c"},
        {"*01800#", "018=00-00c"},
        {"*017031#", "--P"},  // the map names no record
        {"*01703#", "--P"},
        {"*01803#", "--P"},
        {"*017111#", "--P"},
        {"*01811#", "--P"},
        {"*017002#", "--P"},
    });
    EXPECT_EQ(scratch->PortState[2], 0x80);
    scratch->PortState[2] = 0x03;
    EXPECT_EQ(Key("*01800#"), "018=00-11c");
    EXPECT_EQ(Key("*01700#"), "017=00-0c");

    // The map is indexed by entry minus one, so index 2 serves entry 03 and points it at terminal
    // work record 5.
    g_TerminalSlotMap[2] = 5;
    TerminalWork* mapped = GetTerminalWork(5);
    mapped->PortState[2] = 0x03;
    ExpectLines({
        {"*017031#", "017=03-1P"},
        {"*01703#", "017=03-1c"},
        {"*01803#", "018=03-01c"},  // bit 1 is shown for entry 00 only
    });
    // Only the mapped record gained 0x80; the scratch record keeps the 0x03 written earlier.
    EXPECT_EQ(mapped->PortState[2], 0x83);
    EXPECT_EQ(scratch->PortState[2], 0x03);
}

}  // namespace
