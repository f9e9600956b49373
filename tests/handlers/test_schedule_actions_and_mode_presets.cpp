// Schedule actions, small number tables and mode presets: codes 9141, 9226, 422, 699, 9210, 9211,
// 824, and the confirmed presets of 9361 and 169, keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "engine/packed_fields.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Returns true when each of the n bytes at p equals v; an n of 0 gives true.
bool AllBytes(const uint8_t* p, unsigned n, uint8_t v) {
    for (unsigned i = 0; i < n; ++i) {
        if (p[i] != v) return false;
    }
    return true;
}

TEST_F(HandlerTest, PortDigitsGoIntoBytesTwoAndThreeOfThePortRecord) {
    uint8_t* record = Record1<4>(g_PortValues364, 129);  // terminal 301
    // A marker in byte 0 shows that 9141 leaves that byte alone.
    record[0] = 0x5C;
    ExpectLines({
        {"*91413011234#", "9141=301-1234P"},
        {"*9141301#", "9141=301-1234c"},
        {"*91411010560#", "9141=101-0560P"},
        {"*9141101#", "9141=101-0560c"},
    });
    EXPECT_EQ(record[0], 0x5C);
    // 1234 is packed two digits per byte into bytes 2 and 3.
    EXPECT_EQ(record[2], 0x12);
    EXPECT_EQ(record[3], 0x34);
    // Port 101 is record 1, and its 0560 stores digit 0 as nibble A, giving 0xA5 0x6A.
    EXPECT_EQ(Record1<4>(g_PortValues364, 1)[2], 0xA5);
    EXPECT_EQ(Record1<4>(g_PortValues364, 1)[3], 0x6A);

    const uint64_t digest = ImageDigest();
    // Terminal codes 000 and 400 are refused for both write and read.
    ExpectLines({{"*91410001234#", "--P"}, {"*91414001234#", "--P"}, {"*9141000#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, Entry4HighNibbleTakesTwoDigitsOrTheLoneZero) {
    // Byte 3 of entry 4, with entries counted from 1 in records of kEntry4RecordSize bytes.
    uint8_t* byte = g_Entry4Records + 3 * kEntry4RecordSize + 3;  // entry 4
    *byte = static_cast<uint8_t>((*byte & 0x0F) | 0x07);
    const uint8_t low = *byte & 0x0F;
    // A two-digit value goes straight into the high nibble, so 15 gives F.
    ExpectLines({
        {"*9226405#", "9226=4-05P"},
        {"*92264#", "9226=4-05c"},
        {"*9226415#", "9226=4-15P"},
        {"*92264#", "9226=4-15c"},
    });
    // After 15 the high nibble is F and the low nibble is unchanged.
    EXPECT_EQ(*byte, 0xF0 | low);
    EXPECT_EQ(Key("*92264"
                  "0#"),
              "9226=4-0P");
    // The lone 0 empties the high nibble and reads back as "0".
    EXPECT_EQ(*byte, low);
    EXPECT_EQ(Key("*92264#"), "9226=4-0c");

    const uint64_t digest = ImageDigest();
    // 00 and 16 are refused, as are entries 5 and 0.
    ExpectLines({
        {"*9226400#", "--P"},
        {"*9226416#", "--P"},
        {"*92264"
         "5#",
         "--P"},  // a single digit other than 0
        {"*9226505#", "--P"},
        {"*9226005#", "--P"},
        {"*92265#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, ListItemsHoldAnEntryNumberOrADialNumber) {
    // Item 3's entry number sits in byte 0 of a 4-byte record, and its dial number in a 6-byte
    // record.
    uint8_t* entry3 = Record1<4>(g_Entries422, 3);
    uint8_t* number3 = Record1<6>(g_Numbers422, 3);
    // Type 1 takes a two-digit entry number and type 2 a dial number. Storing one clears the
    // other, and an item with both empty reads "1,00".
    ExpectLines({
        {"*4223#", "422=3-1,00c"},  // both empty
        {"*42232"
         "12345678901#",
         "422=3-2,12345678901P"},
        {"*4223#", "422=3-2,12345678901c"},
        {"*4223112#", "422=3-1,12P"},  // an entry number empties the dial number
        {"*4223#", "422=3-1,12c"},
        {"*42232"
         "05#",
         "422=3-2,05P"},  // and a dial number the entry number
        {"*4223#", "422=3-2,05c"},
        {"*4223100#", "422=3-1,00P"},
        {"*4223#", "422=3-1,00c"},
    });
    EXPECT_EQ(entry3[0], 0);
    EXPECT_TRUE(AllBytes(number3, 6, 0));

    ExpectLines({{"*4221148#", "422=1-1,48P"},
                 {"*42282"
                  "9#",
                  "422=8-2,9P"}});
    const uint64_t digest = ImageDigest();
    // The refused cases are: entry 49, item 9, item 0 except with "100", and type 3.
    ExpectLines({
        {"*4223149#", "--P"},
        {"*42231"
         "1#",
         "--P"},  // type 1 takes exactly two digits
        {"*42231"
         "123#",
         "--P"},
        {"*4220105#", "--P"},  // item 0 only empties all with type 1 and 00
        {"*42202"
         "00#",
         "--P"},
        {"*4223305#", "--P"},
        {"*4229100#", "--P"},
        {"*4220#", "--P"},
        {"*4229#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // Item 0 with "100" empties items 1-8 at once.
    EXPECT_EQ(Key("*4220100#"), "422=0-1,00P");
    for (unsigned item = 1; item <= 8; ++item) {
        EXPECT_EQ(Record1<4>(g_Entries422, item)[0], 0) << item;
        EXPECT_TRUE(AllBytes(Record1<6>(g_Numbers422, item), 6, 0)) << item;
    }
}

// Each schedule takes 224 bytes: 7 days of 32 bytes, and each day holds 4 actions of 8 bytes, with
// k counted from 1. For example, (2, 3, 4) starts at 448 + 96 + 24 = 568.
uint8_t* ScheduleAction(unsigned s, unsigned d, unsigned k) {
    return g_ScheduleTable + 224 * s + 32 * d + 8 * (k - 1);
}

TEST_F(HandlerTest, ScheduleActionsStoreTheNibblesTheirTypeTakes) {
    uint8_t* e = ScheduleAction(2, 3, 4);
    ExpectLines({
        {"*69902341003"
         "14#",
         "699=02,3,4-10,03,14P"},  // byte 6 low, byte 5 low
        {"*6990234#", "699=02,3,4-10,03,14c"},
    });
    // The type sits in the low nibble of byte 4.
    EXPECT_EQ(e[4] & 0x0F, 10);
    EXPECT_EQ(e[5], 0x0E);  // the high nibble of byte 5 kept (factory 0x01)
    EXPECT_EQ(e[6], 0x03);
    ExpectLines({
        {"*69902340203"
         "14#",
         "699=02,3,4-02,03,14P"},
        {"*6990234#", "699=02,3,4-02,03,14c"},
        {"*6990234"
         "11#",
         "699=02,3,4-11,P"},  // byte 5 stays as it was
        {"*6990234#", "699=02,3,4-11,,c"},
        {"*6990234"
         "0705#",
         "699=02,3,4-07,05,P"},
        {"*6990234#", "699=02,3,4-07,05,c"},
        {"*6990234"
         "0414#",
         "699=02,3,4-04,14,P"},
        {"*6990234#", "699=02,3,4-04,14,c"},
        {"*6990234"
         "00#",
         "699=02,3,4-00,P"},
        {"*6990234#", "699=02,3,4-00,,c"},
        {"*6990111#", "699=01,1,1-00,,c"},  // the factory action
    });
    // Type 4 put 14 into the high nibble of byte 5, which with the earlier low E gives 0xEE. Type
    // 7 put 05 into byte 6, and the later type 0 left both bytes alone.
    EXPECT_EQ(e[5], 0xEE);
    EXPECT_EQ(e[6], 0x05);
}

TEST_F(HandlerTest, ScheduleActionsRefuseParametersTheirTypeDoesNotTake) {
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*6990111"
         "0707#",
         "--P"},  // types 7 and 8: 01-06
        {"*6990111"
         "0800#",
         "--P"},
        {"*6990111"
         "010203#",
         "--P"},  // type 1 takes one parameter
        {"*6990111"
         "0001#",
         "--P"},  // type 0 none
        {"*6990111"
         "1101#",
         "--P"},
        {"*6990111"
         "02#",
         "--P"},  // type 2 needs both
        {"*6990111"
         "0201#",
         "--P"},
        {"*6990111"
         "0215"
         "01#",
         "--P"},
        {"*6990111"
         "0201"
         "15#",
         "--P"},
        {"*6990111"
         "1007"
         "01#",
         "--P"},
        {"*6990111"
         "1201#",
         "--P"},
        {"*6990111"
         "01"
         "3#",
         "--P"},  // a parameter of one digit is not 30 or 03
        {"*6990111"
         "13#",
         "--P"},
        {"*6991611"
         "09#",
         "--P"},
        {"*6990181"
         "09#",
         "--P"},
        {"*6990115"
         "09#",
         "--P"},
        {"*6990171#", "--P"},  // the all-forms cannot be read
        {"*6990011#", "--P"},
        {"*6990110#", "--P"},
    });
    // No refused form may change the image.
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, ScheduleActionsForAllSchedulesDaysAndEntries) {
    // Byte 4 of the first action on day 0 of schedules 0 and 16, which lie outside the all-form.
    const uint8_t before0 = g_ScheduleTable[4], before16 = g_ScheduleTable[16 * 224 + 4];
    // Schedule 00, day 7 and action 0 address every action of schedules 1-15 on days 0-6.
    EXPECT_EQ(Key("*69900700203"
                  "14#"),
              "699=00,7,0-02,03,14P");
    unsigned written = 0;
    for (unsigned s = 1; s <= 15; ++s) {
        for (unsigned d = 0; d < 7; ++d) {
            for (unsigned k = 1; k <= 4; ++k) {
                const uint8_t* e = ScheduleAction(s, d, k);
                // Counts the actions with type 2 and bytes 5 and 6 at 0xE3 and 0x01; all 15 * 7 *
                // 4 = 420 must match.
                written += (e[4] & 0x0F) == 2 && e[5] == 0xE3 && e[6] == 0x01;
            }
        }
    }
    EXPECT_EQ(written, 15u * 7 * 4);
    EXPECT_EQ(g_ScheduleTable[4], before0);
    EXPECT_EQ(g_ScheduleTable[16 * 224 + 4], before16);
    EXPECT_EQ(Key("*6991563#"), "699=15,6,3-02,03,14c");
}

TEST_F(HandlerTest, DialNumbersOfThreeItemsAndTheirShortValues) {
    // Record 0 of the 18-byte records belongs to item 1.
    uint8_t* record = Record0<18>(g_Numbers9210, 0);
    ExpectLines({
        {"*921012"
         "1234567890123456#",
         "9210=1,2-1234567890123456P"},
        {"*921012#", "9210=1,2-1234567890123456c"},
        {"*921031"
         "0000#",
         "9210=3,1-0000P"},  // zeros are digits
        {"*921031#", "9210=3,1-0000c"},
        {"*921132"
         "57#",
         "9211=3,2-57P"},
        {"*921132#", "9211=3,2-57c"},
        {"*921111"
         "4#",
         "9211=1,1-4P"},
        {"*921111#", "9211=1,1-4c"},
    });
    // Number 2 of item 1 fills bytes 8-15 two digits per byte, so 12 lands at byte 8 and 56 at
    // byte 15.
    EXPECT_EQ(record[8], 0x12);
    EXPECT_EQ(record[15], 0x56);
    // 9211 number 2 of item 3 is byte 17 of record 2.
    EXPECT_EQ(Record0<18>(g_Numbers9210, 2)[17], 0x57);
    // 9211 stores its single digit 4 in the high nibble of byte 16, with 0 below it.
    EXPECT_EQ(record[16], 0x40);

    EXPECT_EQ(Key("*921012"
                  "000#"),
              "9210=1,2-000P");  // exactly 000 clears
    // "000" empties all eight bytes of the number, while "0000" above was stored as digits.
    EXPECT_TRUE(AllBytes(record + 8, 8, 0));
    EXPECT_EQ(Key("*921012#"), "9210=1,2-c");

    const uint64_t digest = ImageDigest();
    // Refused: 9210 item 4 and number 3, and 9211 item 0 and number 3.
    ExpectLines({{"*921041"
                  "1#",
                  "--P"},
                 {"*921013"
                  "1#",
                  "--P"},
                 {"*921101#", "--P"},
                 {"*921143#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, DatesTakeAllFieldsNoneOrMonthAndDayWithoutYear) {
    // Each date takes three bytes, year, month and day in BCD, so 24,12,31 gives 0x24 0x12 0x31.
    ExpectLines({
        {"*8241241231#", "824=1-24,12,31P"},
        {"*8241#", "824=1-24,12,31c"},
        {"*8242000520#", "824=2-00,05,20P"},
        {"*8242#", "824=2-00,05,20c"},
    });
    EXPECT_EQ(g_Dates824[0], 0x24);
    EXPECT_EQ(g_Dates824[2], 0x31);
    EXPECT_EQ(g_Dates824[4], 0x05);
    EXPECT_EQ(g_Dates824[5], 0x20);

    const uint64_t digest = ImageDigest();
    // The refused cases are: a year or month without the rest, a day or month of 00 alone, month
    // 13, day 32, and dates 3 and 0.
    ExpectLines({
        {"*8241000020#", "--P"},
        {"*8241240020#", "--P"},
        {"*8241240500#", "--P"},
        {"*8241000500#", "--P"},
        {"*8241241301#", "--P"},
        {"*8241240132#", "--P"},
        {"*8243240101#", "--P"},
        {"*8240240101#", "--P"},
        {"*8243#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // All zeros clears the date.
    EXPECT_EQ(Key("*8241000000#"), "824=1-00,00,00P");
    EXPECT_TRUE(AllBytes(g_Dates824, 3, 0));
}

uint16_t Entry64Word(unsigned entry, unsigned word) {
    // Word w, counted from 1, starts at byte 8 + 2(w - 1) of the entry's 20-byte record, so word 3
    // is bytes 12-13.
    return GetWord(Record1<20>(g_Entry64Records, entry) + 8 + 2 * (word - 1));
}

TEST_F(HandlerTest, ParameterModeReloadsThePresetsOfItsMode) {
    g_SystemValues80[40] |= 0x20;  // bit 5 is not this code's
    const uint64_t factory = ImageDigest();
    // The factory mode reads 1, and each write carries the trailing confirmation "1#".
    EXPECT_EQ(Key("*9361#"), "9361=1c");
    EXPECT_EQ(Key("*93612#1#"), "9361=2P");
    EXPECT_EQ(Key("*9361#"), "9361=2c");
    // The mode takes bits 7-6, so mode 2 gives 0x80, which with the kept bit 5 is 0xA0.
    EXPECT_EQ(g_SystemValues80[40] & 0xE0, 0xA0);
    // Mode 2's presets are: words 360 and byte 14 of 8 for entries 1, 2 and 5; words 120 and byte
    // 14 of 17 for entries 16 and 17; words 90 with bytes 14 and 0 of 10 for entry 18.
    const unsigned entries[6] = {1, 2, 5, 16, 17, 18};
    const unsigned words[6][3] = {{360, 360, 360}, {360, 360, 360}, {360, 360, 360},
                                  {120, 120, 120}, {120, 120, 120}, {90, 90, 90}};
    const uint8_t bytes14[6] = {8, 8, 8, 17, 17, 10};
    for (unsigned i = 0; i < 6; ++i) {
        for (unsigned w = 1; w <= 3; ++w)
            EXPECT_EQ(Entry64Word(entries[i], w), words[i][w - 1]) << entries[i];
        EXPECT_EQ(Record1<20>(g_Entry64Records, entries[i])[14], bytes14[i]) << entries[i];
    }
    EXPECT_EQ(Record1<20>(g_Entry64Records, 18)[0], 10);

    // Mode 1 is the factory state: its presets are the factory values.
    Record1<20>(g_Entry64Records, 5)[4] = 0x77;  // the presets also empty bytes 3-6 of the number
    EXPECT_EQ(Key("*93611#1#"), "9361=1P");
    // Mode 1 brings every changed byte back, so the digest equals the factory digest.
    EXPECT_EQ(ImageDigest(), factory);
    EXPECT_EQ(Key("*93610#1#"), "9361=0P");  // mode 0 loads the same presets
    // Mode 0 writes 0 into bits 7-6 and keeps bit 5.
    EXPECT_EQ(g_SystemValues80[40] & 0xE0, 0x20);
    EXPECT_EQ(Entry64Word(18, 3), 52u);
    EXPECT_EQ(Key("*93613#1#"), "9361=3P");
    EXPECT_EQ(Entry64Word(18, 1), 90u);
    EXPECT_EQ(Key("*9361#"), "9361=3c");
}

uint8_t* Entry48Table8(unsigned entry) {
    // Returns the entry's 8-byte record, with entries counted from 1.
    return Record1<8>(g_Entry48Table8, entry);
}

TEST_F(HandlerTest, Entry48ModeReloadsFourBytesOfEachEntryOfTheRange) {
    const uint64_t factory = ImageDigest();
    Entry48Table8(6)[4] = 0x80;  // bits 7-2 of byte 4 are not this code's
    const uint8_t presets[4] = {7, 7, 7, 5};
    // The range 05-07 with mode 3 sets bytes 0-3 to the presets 7,7,7,5 and bits 1-0 of byte 4 to
    // the mode.
    EXPECT_EQ(Key("*16905073#1#"), "169=05,07-3P");
    for (unsigned e = 5; e <= 7; ++e) {
        EXPECT_EQ(std::memcmp(Entry48Table8(e), presets, 4), 0) << e;
        EXPECT_EQ(Entry48Table8(e)[4] & 0x03, 3) << e;
    }
    // The extra 0x80 is kept, and mode 3 fills bits 1-0.
    EXPECT_EQ(Entry48Table8(6)[4], 0x83);
    // Entries 4 and 8 lie outside the range and keep their bytes.
    EXPECT_EQ(Entry48Table8(4)[0], 1);
    EXPECT_EQ(Entry48Table8(8)[4], 0);
    ExpectLines({
        {"*16906##", "169=06,-3c"},
        {"*16948#2#1#", "169=48,-2P"},
        {"*16948##", "169=48,-2c"},
        {"*16905##", "169=05,-3c"},
        {"*1690507#", "--P"},  // READ of a range
        {"*16949##", "--P"},
    });

    // The extra bit has to go, or mode 0 could not restore the factory digest.
    Entry48Table8(6)[4] = 0;
    // Mode 0 over all 48 entries restores the factory presets and the factory mode.
    EXPECT_EQ(Key("*16901480#1#"), "169=01,48-0P");  // mode 0 is the factory state
    EXPECT_EQ(ImageDigest(), factory);
}

}  // namespace
