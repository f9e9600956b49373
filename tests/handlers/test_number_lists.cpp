// Number lists and number tables: codes 9320-9327, 9311, 141, 103, 162 and 361 keyed on the
// factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// True when the first n bytes are all zero, so n of 0 gives true; each clear below is checked
// against exactly the bytes it should zero.
bool AllZero(const uint8_t* bytes, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

// ---- Class values of the four lists ---------------------------------------------------------------

TEST_F(HandlerTest, ListClassValuesStoreBothValues) {
    // Code 9320 writes class 01, sub-entry 1 of list 1 with the values 123 and 045. An accepted
    // write ends in P and shows each value as three digits; the read of the same key below ends in
    // c.
    EXPECT_EQ(Key("*9320011123045#"), "9320=01,1-123,045P");
    // This pair lands at index 1 of both tables, and the class 15 case below at 239, so one index
    // selects the same slot in both tables.
    EXPECT_EQ(g_ListClassFirst[1], 123);
    EXPECT_EQ(g_ListClassSecond[1], 45);
    EXPECT_EQ(Key("*9320011#"), "9320=01,1-123,045c");
    // list 4, class 15, sub-entry 3: the last byte of both tables; 255 is a value
    EXPECT_EQ(Key("*9326153255255#"), "9326=15,3-255,255P");
    EXPECT_EQ(g_ListClassFirst[239], 255);
    EXPECT_EQ(g_ListClassSecond[239], 255);
    EXPECT_EQ(Key("*9326153#"), "9326=15,3-255,255c");
    // Reading the same class and sub-entry of list 2 still shows zeros, so the write above reached
    // list 1 only.
    EXPECT_EQ(Key("*9322011#"), "9322=01,1-000,000c");  // list 2 untouched

    // The digest of the whole image is taken before the refused keys (shown as --P); equality
    // afterwards proves none of them wrote a byte.
    const uint64_t digest = ImageDigest();
    // Refused here: values of 256 or 999, class 00 or 16, sub-entry 0 or 4, and reads naming class
    // 00 or sub-entry 4.
    ExpectLines({
        {"*9320011256000#", "--P"},
        {"*9320011000256#", "--P"},
        {"*9320011999000#", "--P"},
        {"*9320001001001#", "--P"},
        {"*9320161001001#", "--P"},
        {"*9320010001001#", "--P"},
        {"*9320014001001#", "--P"},
        {"*9320001#", "--P"},
        {"*9320014#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- Day and time of 9311 -------------------------------------------------------------------------

TEST_F(HandlerTest, DayAndTimeStoreAndClear) {
    EXPECT_EQ(Key("*9311#"), "9311=00c");  // not set at the factory
    // Day 28, hour 23 and minute 59 are stored in reverse order: minute in byte 22, hour in 23,
    // day in 24 of the system values.
    EXPECT_EQ(Key("*9311282359#"), "9311=28,23,59P");
    EXPECT_EQ(g_SystemValues20[22], 59);
    EXPECT_EQ(g_SystemValues20[23], 23);
    EXPECT_EQ(g_SystemValues20[24], 28);
    EXPECT_EQ(Key("*9311#"), "9311=28,23,59c");

    const uint64_t digest = ImageDigest();
    // Refused: day 00 with a time, day 29, hour 24, minute 60, and keys that stop before a full
    // hour and minute.
    ExpectLines({
        {"*9311001230#", "--P"},  // day 00 with an hour
        {"*9311291230#", "--P"},
        {"*9311052400#", "--P"},
        {"*9311051260#", "--P"},
        {"*931105#", "--P"},  // a day without a time
        {"*9311051#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // Day 00 on its own is the clear form. It zeroes all three bytes, and the read then shows 00
    // as at the factory.
    EXPECT_EQ(Key("*931100#"), "9311=00,P");
    EXPECT_TRUE(AllZero(&g_SystemValues20[22], 3));
    EXPECT_EQ(Key("*9311#"), "9311=00c");
}

// ---- Number tables of 141, 103 and 162 --------------------------------------------------------------

TEST_F(HandlerTest, NumberTablesStoreTheirDigits) {
    // Entry 32 of code 141 takes ten digits packed two per byte, 8 bytes per entry (offset 31 *
    // 8). Digit 0 is stored as nibble A, so the final 9 and 0 give 0x9A.
    EXPECT_EQ(Key("*141321234567890#"), "141=32-1234567890P");
    const uint8_t ten[5] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(std::memcmp(g_Numbers141 + 31 * 8, ten, 5), 0);
    EXPECT_EQ(Key("*14132#"), "141=32-1234567890c");

    EXPECT_EQ(Key("*103201234567890123456#"), "103=20-1234567890123456P");
    EXPECT_EQ(Key("*10320#"), "103=20-1234567890123456c");
    // The number "012" on entry 05 begins with 0xA1 at offset 4 * 8 = 32, so 103 also uses 8 bytes
    // per entry and stores 0 as nibble A.
    EXPECT_EQ(Key("*10305012#"), "103=05-012P");  // 103 takes a leading 0
    EXPECT_EQ(g_Numbers103[32], 0xA1);
    EXPECT_EQ(Key("*10305#"), "103=05-012c");

    // Code 162 uses 4 bytes per entry. Five digits fill bytes 0-1 and the high nibble of byte 2.
    g_Numbers162[31 * 4 + 2] = 0x0F;  // the low nibble after the fifth digit stays
    g_Numbers162[31 * 4 + 3] = 0x77;
    EXPECT_EQ(Key("*1623212345#"), "162=32-12345P");
    // 0x0F became 0x5F because the fifth digit replaced only the high nibble, and byte 3 kept
    // 0x77.
    EXPECT_EQ(g_Numbers162[31 * 4 + 2], 0x5F);
    EXPECT_EQ(g_Numbers162[31 * 4 + 3], 0x77);
    EXPECT_EQ(Key("*16232#"), "162=32-12345c");

    const uint64_t digest = ImageDigest();
    // Refused besides the commented keys: entry 33 for 141 and 162, entry 21 for 103, and reads of
    // entries 00 and 33.
    ExpectLines({
        {"*14105012#", "--P"},  // 141 and 162 refuse a leading 0
        {"*16205012#", "--P"},
        {"*14100123#", "--P"},  // entry 00 only clears
        {"*14133123#", "--P"},
        {"*10321123#", "--P"},
        {"*16233123#", "--P"},
        {"*14100#", "--P"},
        {"*14133#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, NumberTablesClearOneEntryOrAll) {
    // Every 8-byte entry of 141 is filled with 0x11, so each clear shows which bytes it zeroes.
    for (unsigned e = 0; e < 32; ++e) std::memset(g_Numbers141 + 8 * e, 0x11, 8);
    // A lone 0 as the number clears entry 05. Its five digit bytes become zero, and its read then
    // shows no digits.
    EXPECT_EQ(Key("*141050#"), "141=05-0P");
    EXPECT_TRUE(AllZero(g_Numbers141 + 4 * 8, 5));
    EXPECT_EQ(g_Numbers141[4 * 8 + 5], 0x11);  // bytes 5-7 are no digits
    // Entries 04 and 06, at bytes 3 * 8 and 5 * 8, keep 0x11.
    EXPECT_EQ(g_Numbers141[3 * 8], 0x11);
    EXPECT_EQ(g_Numbers141[5 * 8], 0x11);
    EXPECT_EQ(Key("*14105#"), "141=05-c");

    // Entry 00 with a lone 0 clears the digit bytes of all 32 entries but still leaves byte 7 of
    // each.
    EXPECT_EQ(Key("*141000#"), "141=00-0P");
    for (unsigned e = 0; e < 32; ++e) {
        EXPECT_TRUE(AllZero(g_Numbers141 + 8 * e, 5)) << e;
        EXPECT_EQ(g_Numbers141[8 * e + 7], 0x11) << e;
    }

    std::memset(g_Numbers162, 0x33, sizeof g_Numbers162);
    // The same clear on 162 zeroes bytes 0-2 of each 4-byte entry and keeps byte 3.
    EXPECT_EQ(Key("*162000#"), "162=00-0P");
    for (unsigned e = 0; e < 32; ++e) {
        EXPECT_TRUE(AllZero(g_Numbers162 + 4 * e, 3)) << e;
        EXPECT_EQ(g_Numbers162[4 * e + 3], 0x33) << e;
    }
}

// ---- Entries of the four number lists -----------------------------------------------------------

uint8_t* ListEntry(unsigned list, unsigned e) {
    // Both list and e count from 1. Each list takes 800 bytes, 200 entries of 4 bytes, so list 2
    // entry 7 starts at 800 + 24 = 824.
    return g_NumberLists + 800 * (list - 1) + 4 * (e - 1);
}

TEST_F(HandlerTest, NumberListEntriesStoreClassAndNumber) {
    // Code 9321 is list 1. Entry 200 stores number 123456 as 0x12 0x34 0x56 and class 15 in byte
    // 3.
    EXPECT_EQ(Key("*932120015123456#"), "9321=200-15,123456P");
    const uint8_t last[4] = {0x12, 0x34, 0x56, 15};
    EXPECT_EQ(std::memcmp(ListEntry(1, 200), last, 4), 0);
    EXPECT_EQ(Key("*9321200#"), "9321=200-15,123456c");
    // Code 9327 is list 4. The number "0" becomes nibble A followed by a zero nibble (0xA0), and
    // class 01 goes into byte 3.
    EXPECT_EQ(Key("*9327001010#"), "9327=001-01,0P");
    EXPECT_EQ(ListEntry(4, 1)[0], 0xA0);
    EXPECT_EQ(ListEntry(4, 1)[3], 1);
    EXPECT_EQ(Key("*9327001#"), "9327=001-01,0c");
    // List 3 (code 9325) is untouched and reads class 00 with no number.
    EXPECT_EQ(Key("*9325001#"), "9325=001-00,c");

    const uint64_t digest = ImageDigest();
    // Refused besides the commented keys: class 16, entries 201 and 256, and reads of entries 000,
    // 201 and 256.
    ExpectLines({
        {"*932100105#", "--P"},     // a class without a number
        {"*932100100123#", "--P"},  // class 00 with a number
        {"*932100005123#", "--P"},  // entry 000 with a class and number
        {"*932100116123#", "--P"},
        {"*932120105123#", "--P"},
        {"*932125600#", "--P"},  // 256 is never 000
        {"*932125605123#", "--P"},
        {"*9321000#", "--P"},
        {"*9321201#", "--P"},
        {"*9321256#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, NumberListEntriesClearOneEntryOrTheWholeList) {
    // All four lists are filled with 0x55, so each clear shows how far it reaches.
    std::memset(g_NumberLists, 0x55, sizeof g_NumberLists);
    // Class 00 with no number clears one entry: all four bytes of list 2 entry 7 become zero while
    // entries 6 and 8 keep 0x55.
    EXPECT_EQ(Key("*932300700#"), "9323=007-00,P");
    EXPECT_TRUE(AllZero(ListEntry(2, 7), 4));
    EXPECT_EQ(ListEntry(2, 6)[3], 0x55);
    EXPECT_EQ(ListEntry(2, 8)[0], 0x55);
    EXPECT_EQ(Key("*9323007#"), "9323=007-00,c");

    // Entry 000 with class 00 clears the 800 bytes of list 1 and nothing beyond.
    EXPECT_EQ(Key("*932100000#"), "9321=000-00,P");
    EXPECT_TRUE(AllZero(g_NumberLists, 800));
    for (unsigned i = 800; i < sizeof g_NumberLists; ++i) {
        // At 824 the index jumps to 828, so the four zeroed bytes of entry 7 are skipped and the
        // check resumes at 828.
        if (i == 800 + 6 * 4) i += 4;  // entry 7 of list 2, cleared above
        ASSERT_EQ(g_NumberLists[i], 0x55) << i;
    }
}

// ---- Number pairs of 361 ------------------------------------------------------------------------------

uint8_t* Pair(unsigned n) {
    // Each pair takes 12 bytes, the first number in bytes 0-5 and the second from byte 6; n counts
    // from 1.
    return g_NumberPairs361 + 12 * (n - 1);
}

TEST_F(HandlerTest, NumberPairsNeedTheFirstNumber) {
    EXPECT_EQ(Key("*361022456#"), "--P");  // the first number is empty
    // Part 1 "123" packs as 0x12 then 0x30: the digit 3 followed by a zero nibble.
    EXPECT_EQ(Key("*361011123#"), "361=01,1-123P");
    EXPECT_EQ(Pair(1)[0], 0x12);
    EXPECT_EQ(Pair(1)[1], 0x30);
    // Part 2 starts at byte 6, and "098" begins with 0xA9 because 0 is stored as nibble A.
    EXPECT_EQ(Key("*361012098#"), "361=01,2-098P");
    EXPECT_EQ(Pair(1)[6], 0xA9);
    EXPECT_EQ(Key("*361012#"), "361=01,2-098c");
    EXPECT_EQ(Key("*3610120000#"), "361=01,2-0000P");  // four zeros are a number
    EXPECT_EQ(Key("*361012#"), "361=01,2-0000c");

    Pair(96)[5] = 0x0E;  // the low nibble after the eleventh digit stays
    // Eleven digits fill bytes 0-4 and the high nibble of byte 5, so 0x0E becomes 0x1E.
    EXPECT_EQ(Key("*36196112345678901#"), "361=96,1-12345678901P");
    const uint8_t eleven[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x1E};
    EXPECT_EQ(std::memcmp(Pair(96), eleven, 6), 0);
    EXPECT_EQ(Key("*361961#"), "361=96,1-12345678901c");

    const uint64_t digest = ImageDigest();
    // Refused besides the commented key: entries 00 and 97, parts 3 and 0, and reads of entry 00
    // or part 3.
    ExpectLines({
        {"*361001123#", "--P"},
        {"*361971123#", "--P"},
        {"*361013123#", "--P"},
        {"*361010123#", "--P"},
        {"*36100200000#", "--P"},  // entry 00 only clears, and only with part 1
        {"*361001#", "--P"},
        {"*361013#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, NumberPairsClearWithFiveZeros) {
    // Every pair is filled with 0x12, so each clear shows how far it reaches.
    std::memset(g_NumberPairs361, 0x12, sizeof g_NumberPairs361);
    EXPECT_EQ(Key("*36103200000#"), "361=03,2-00000P");  // only the second number
    EXPECT_TRUE(AllZero(Pair(3) + 6, 6));
    EXPECT_EQ(Pair(3)[0], 0x12);
    EXPECT_EQ(Key("*36103100000#"), "361=03,1-00000P");  // both numbers
    EXPECT_TRUE(AllZero(Pair(3), 12));
    EXPECT_EQ(Pair(2)[11], 0x12);
    EXPECT_EQ(Pair(4)[0], 0x12);
    EXPECT_EQ(Key("*36100100000#"), "361=00,1-00000P");  // all 96
    EXPECT_TRUE(AllZero(g_NumberPairs361, sizeof g_NumberPairs361));
}

}  // namespace
