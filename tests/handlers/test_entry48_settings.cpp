// Flags and small values of the 48 entries (slots 13, 83, 86, 89 and 152), keyed on the factory image.
#include <string>
#include <vector>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "handlers/entry48_settings.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HookCountingTest;

namespace {

// Entries passed to SendPortGroupStatus, in call order.
std::vector<uint8_t> g_GroupStatusCalls;

class Entry48Test : public HookCountingTest {
protected:
    // The recorder is cleared and installed after the base SetUp, so every test starts with an
    // empty list and the hook in place.
    void SetUp() override {
        HookCountingTest::SetUp();
        g_GroupStatusCalls.clear();
        g_HookObserver.SendPortGroupStatus = [](uint8_t entry) { g_GroupStatusCalls.push_back(entry); };
    }
};

// A two-digit entry number: 3 gives "03" and 48 gives "48".
std::string Entry(unsigned n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// ---- Slot 83 ---------------------------------------------------------------------------------------

struct FlagCase {
    const char* code;
    // Accessor that gives entry n's block.
    uint8_t* (*record)(unsigned n);
    // Offset within that block.
    unsigned byte;
    // The one bit the code owns.
    uint8_t mask;
};

// Each row pairs a flag code with the single bit it owns for any entry.
const FlagCase kFlagCases[] = {
    {"013", Entry48Status, 0, 0x80},  {"145", Entry48Record, 0, 0x10},  {"9302", Entry48Record, 0, 0x08},
    {"320", Entry48Record, 5, 0x10},  {"068", Entry48Params, 11, 0x80}, {"102", Entry48Params, 0, 0x01},
    {"9362", Entry48Params, 0, 0x04}, {"041", Entry48Params, 9, 0x04},  {"9261", Entry48Params, 9, 0x08},
    {"072", Entry48Params, 12, 0x80}, {"069", Entry48Params, 11, 0x08}, {"410", Entry48Flags, 0, 0x01},
    {"327", Entry48Links, 3, 0x10},   {"9142", Entry48Links, 3, 0x40},  {"191", Entry48Mark, 0, 0x01},
    {"9295", Entry48Params, 0, 0x10}, {"9297", Entry48Extra, 1, 0x01},
};

TEST_F(Entry48Test, EveryFlagCodeSetsAndClearsItsBitOnly) {
    for (const FlagCase& c : kFlagCases) {
        for (unsigned n : {3u, 48u}) {  // entries that the restricted codes take too
            const std::string code = c.code, e = Entry(n);
            // before is read fresh for each entry, so setting must add just the mask bit and
            // clearing must remove just that bit, whatever the other bits hold.
            uint8_t* byte = c.record(n) + c.byte;
            const uint8_t before = *byte;
            EXPECT_EQ(Key("*" + code + e + "#1#"), code + "=" + e + ",-1P");
            EXPECT_EQ(*byte, before | c.mask) << code;
            EXPECT_EQ(Key("*" + code + e + "##"), code + "=" + e + ",-1c");
            EXPECT_EQ(Key("*" + code + e + "#0#"), code + "=" + e + ",-0P");
            EXPECT_EQ(*byte, before & ~c.mask) << code;
            EXPECT_EQ(Key("*" + code + e + "##"), code + "=" + e + ",-0c");
        }
    }
}

// The expected digest is made by setting bit 7 of entry 5's status byte by hand and then restoring
// it; the one-entry range 05-05 must then give exactly that image.
TEST_F(Entry48Test, FlagOfOneEntryChangesNothingElse) {
    uint8_t* byte = Entry48Status(5);
    const uint8_t before = *byte;
    *byte = static_cast<uint8_t>(before | 0x80);
    const uint64_t expected = ImageDigest();
    *byte = before;
    EXPECT_EQ(Key("*01305051#"), "013=05,05-1P");
    EXPECT_EQ(ImageDigest(), expected);
    EXPECT_EQ(Key("*01305##"), "013=05,-1c");
}

// 320 writes its bit 4 in both byte 5 and byte 13 of the record.
TEST_F(Entry48Test, Code320KeepsBothBytes) {
    EXPECT_EQ(Key("*32007#1#"), "320=07,-1P");
    EXPECT_EQ(Entry48Record(7)[5] & 0x10, 0x10);
    EXPECT_EQ(Entry48Record(7)[13] & 0x10, 0x10);
    EXPECT_EQ(Key("*32007#0#"), "320=07,-0P");
    EXPECT_EQ(Entry48Record(7)[5] & 0x10, 0);
    EXPECT_EQ(Entry48Record(7)[13] & 0x10, 0);
}

// Bit 7 of byte 11 starts clear for entries 1-8. Over 03-08 only 3, 4, 7 and 8 get it, because the
// first two entries of each group of four are skipped, and the whole range sends one table
// notification.
TEST_F(Entry48Test, RestrictedCodesSkipTheFirstTwoEntriesOfEachGroup) {
    for (unsigned n = 1; n <= 8; ++n) Entry48Params(n)[11] &= static_cast<uint8_t>(~0x80);
    EXPECT_EQ(Key("*06803081#"), "068=03,08-1P");
    for (unsigned n = 1; n <= 8; ++n) {
        const bool expected = n == 3 || n == 4 || n == 7 || n == 8;
        EXPECT_EQ((Entry48Params(n)[11] & 0x80) != 0, expected) << n;
    }
    EXPECT_EQ(TableNotifications(), 1u);

    const uint64_t before = ImageDigest();
    ExpectLines({
        {"*06802081#", "--P"},  // a range that starts at a skipped entry
        {"*06803051#", "--P"},  // or ends at one
        {"*06805#1#", "--P"},
        {"*06905#0#", "--P"},
        {"*07201#0#", "--P"},
        {"*06805##", "--P"},  // READ too
    });
    EXPECT_EQ(ImageDigest(), before);
    EXPECT_EQ(TableNotifications(), 1u);
    // Entry 47 is the third of group 45-48, so 072 accepts it and notifies once more.
    EXPECT_EQ(Key("*07247#0#"), "072=47,-0P");
    EXPECT_EQ(TableNotifications(), 2u);
}

TEST_F(Entry48Test, Code9295ReportsEachEntryOfTheRange) {
    // 9295 reports each entry of 01-04 in order and sends no table notification.
    EXPECT_EQ(Key("*929501041#"), "9295=01,04-1P");
    EXPECT_EQ(g_GroupStatusCalls, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(TableNotifications(), 0u);
}

TEST_F(Entry48Test, RefusedKeysAndValuesChangeNothing) {
    const uint64_t before = ImageDigest();
    ExpectLines({
        {"*01300#1#", "--P"},                          // entries are 01-48
        {"*01349#1#", "--P"},  {"*01305031#", "--P"},  // a range that runs backwards
        {"*01305491#", "--P"}, {"*013055#1#", "--P"},  // a range end of one digit
        {"*01305#2#", "--P"},                          // flags are 0-1
        {"*10005#3#", "--P"},                          // values 0-2
        {"*10105#4#", "--P"},                          // 0-3
        {"*10105#04#", "--P"}, {"*30005#6#", "--P"},   // 0-5
        {"*30005#06#", "--P"}, {"*60005#2#", "--P"},   // flags
        {"*33105#12#", "--P"}, {"*0130508#", "--P"},   // READs take a single entry
        {"*0130505#", "--P"},  {"*1000508#", "--P"},  {"*1010508#", "--P"},
        {"*3000508#", "--P"},  {"*6000508#", "--P"},  {"*01349##", "--P"},
    });
    EXPECT_EQ(ImageDigest(), before);
}

// ---- Slot 86 ---------------------------------------------------------------------------------------

TEST_F(Entry48Test, Code040SetsTheValueAndResetsBothNibbles) {
    // 040 stores the value in bits 1-0 of byte 9 and overwrites byte 10 with one digit in both
    // nibbles: value 1 gives 0x33 over the preset 0x75, and value 2 gives 0x44. Entry 4, outside
    // the range, keeps 0x22.
    Entry48Params(9)[10] = 0x75;
    EXPECT_EQ(Key("*04009#1#"), "040=09,-1P");
    EXPECT_EQ(Entry48Params(9)[9] & 0x03, 1);
    EXPECT_EQ(Entry48Params(9)[10], 0x33);
    EXPECT_EQ(Key("*04009##"), "040=09,-1c");
    EXPECT_EQ(TableNotifications(), 1u);

    EXPECT_EQ(Key("*04001032#"), "040=01,03-2P");
    for (unsigned n = 1; n <= 3; ++n) EXPECT_EQ(Entry48Params(n)[10], 0x44) << n;
    EXPECT_EQ(Entry48Params(4)[10], 0x22);
    // One notification for entry 9, plus three for 01-03.
    EXPECT_EQ(TableNotifications(), 4u);  // once per entry
}

// 100 owns bits 1-0 of byte 0, takes values 0-2, and sends no table notification.
TEST_F(Entry48Test, Code100KeepsTheOtherBitsOfByte0) {
    const uint8_t before = Entry48Record(48)[0];
    EXPECT_EQ(Key("*10048#0#"), "100=48,-0P");
    EXPECT_EQ(Entry48Record(48)[0], before & ~0x03);
    EXPECT_EQ(Key("*10048##"), "100=48,-0c");
    EXPECT_EQ(Key("*10048#2#"), "100=48,-2P");
    EXPECT_EQ(Key("*10048##"), "100=48,-2c");
    EXPECT_EQ(TableNotifications(), 0u);
}

// ---- Slots 13, 89 and 152: two values per entry ------------------------------------------------------

TEST_F(Entry48Test, PairsOfValuesAndFlags) {
    // Each pair puts its first value in byte k of the record and its second in byte k + 8, and a
    // blank second value copies the first: 101 uses bytes 4 and 12, 640 uses 6 and 14, 300 uses
    // bits 2-0 of 5 and 13, 600 uses bit 0 of 7 and 15, and 331 uses bit 3 of 5 and 13.
    ExpectLines({
        {"*10105#2#", "101=05,-2,P"},  // a blank second value takes the first
        {"*10105##", "101=05,-2,2c"},
        {"*640010213#", "640=01,02-1,3P"},
        {"*64002##", "640=02,-1,3c"},
        {"*30005#50#", "300=05,-5,0P"},
        {"*30005##", "300=05,-5,0c"},
        {"*30006#4#", "300=06,-4,P"},
        {"*30006##", "300=06,-4,4c"},
        {"*60048#10#", "600=48,-1,0P"},
        {"*60048##", "600=48,-1,0c"},
        {"*33147#1#", "331=47,-1,P"},
        {"*33147##", "331=47,-1,1c"},
    });
    EXPECT_EQ(Entry48Record(5)[4] & 0x03, 2);
    EXPECT_EQ(Entry48Record(5)[12] & 0x03, 2);
    EXPECT_EQ(Entry48Record(5)[12] & 0xFC, 0x04);  // the bit array of 110 stays
    for (unsigned n : {1u, 2u}) {
        EXPECT_EQ(Entry48Record(n)[6] & 0x03, 1);
        EXPECT_EQ(Entry48Record(n)[14] & 0x03, 3);
    }
    EXPECT_EQ(Entry48Record(5)[5] & 0x07, 5);
    EXPECT_EQ(Entry48Record(5)[13] & 0x07, 0);
    EXPECT_EQ(Entry48Record(48)[7] & 0x01, 1);
    EXPECT_EQ(Entry48Record(48)[15] & 0x01, 0);
    EXPECT_EQ(Entry48Record(47)[5] & 0x0F, 0x08);  // the value of 300 in bits 2-0 stays 0
    EXPECT_EQ(Entry48Record(47)[13] & 0x08, 0x08);
}

TEST_F(Entry48Test, ValuePairsShareBytesWithoutDisturbingEachOther) {
    // Byte 5 and 13 carry the values of 300, the flags of 331 and of 320.
    ExpectLines({
        {"*30010#34#", "300=10,-3,4P"},
        {"*33110#01#", "331=10,-0,1P"},
        {"*32010#1#", "320=10,-1P"},
        {"*30010##", "300=10,-3,4c"},
        {"*33110##", "331=10,-0,1c"},
    });
    // 300's 3 and 4 go in bits 2-0, 331's 0 and 1 in bit 3, and 320's bit 4 in both bytes: 0x10 |
    // 0x03 = 0x13 and 0x10 | 0x08 | 0x04 = 0x1C.
    EXPECT_EQ(Entry48Record(10)[5], 0x13);
    EXPECT_EQ(Entry48Record(10)[13], 0x1C);
}

}  // namespace
