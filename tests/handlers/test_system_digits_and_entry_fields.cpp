// Single system digits, digits and digit pairs of the four entries, and the 3-bit fields and
// nibbles of the 48 entries, keyed on the factory image.
#include <string>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "engine/packed_fields.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;
using handler_fixture::HookCountingTest;

namespace {

// Built on the hook-counting fixture, so each test here can assert how many table notifications
// its writes raised.
class SystemDigitTest : public HookCountingTest {};

// Builds a one-character string by offsetting from '0', so it only makes sense for v from 0 to 9;
// Digit(7) gives "7".
std::string Digit(unsigned v) {
    return std::string(1, static_cast<char>('0' + v));
}

// Entries count from 1 in steps of 4 bytes: entry 1 starts at offset 0 and entry 4 at 12, and n of
// 0 would point before the table.
uint8_t* Entry4Values(unsigned n) {
    return g_Entry4Values + 4 * (n - 1);
}
// Records here are 16 bytes, so entry 48 starts at 16 * 47 = 752.
uint8_t* Entry48Params(unsigned n) {
    return g_Entry48Params + 16 * (n - 1);
}
// The extra bytes come 4 per entry, numbered from 1 like the other two helpers.
uint8_t* Entry48Extra(unsigned n) {
    return g_Entry48Extra + 4 * (n - 1);
}

// ---- 048, 044, 033, 036, 037 -----------------------------------------------------------------------

TEST_F(SystemDigitTest, Codes048And044KeepTheirDigitInBitsTwoToZero) {
    // 0xF8 sets bits 7-3 and clears bits 2-0, so the checks below show both that the digit lands
    // in bits 2-0 and that the upper five bits survive.
    g_SystemValues55[21] = 0xF8;
    g_SystemValues55[22] = 0xF8;
    ExpectLines({{"*0480#", "048=0P"}, {"*048#", "048=0c"}, {"*0440#", "044=0P"}, {"*044#", "044=0c"}});
    EXPECT_EQ(g_SystemValues55[21], 0xFA);  // 048 keeps its digit plus 2
    EXPECT_EQ(g_SystemValues55[22], 0xF8);
    ExpectLines({{"*0485#", "048=5P"}, {"*048#", "048=5c"}, {"*0445#", "044=5P"}, {"*044#", "044=5c"}});
    // Digit 5 goes in as 5 + 2 = 7 for 048, giving 0xF8 | 7 = 0xFF, while 044 keeps 5 as it is,
    // giving 0xF8 | 5 = 0xFD.
    EXPECT_EQ(g_SystemValues55[21], 0xFF);
    EXPECT_EQ(g_SystemValues55[22], 0xFD);
    // One notification per write; the two reads in each list add none.
    EXPECT_EQ(TableNotifications(), 4u);

    const uint64_t digest = ImageDigest();
    // Digit 6 is refused by both codes, and the unchanged digest and count show that a refusal
    // neither writes nor notifies.
    ExpectLines({{"*0486#", "--P"}, {"*0446#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(TableNotifications(), 4u);

    // A stored 0 or 1 (below the offset) reads as 6 or 7.
    g_SystemValues55[21] = 0x01;
    // Reading takes 2 off within three bits, so a stored 1 wraps to 7 and a stored 0 to 6.
    EXPECT_EQ(Key("*048#"), "048=7c");
    g_SystemValues55[21] = 0x00;
    EXPECT_EQ(Key("*048#"), "048=6c");
}

TEST_F(SystemDigitTest, Codes033036And037TakeDigitsZeroToFive) {
    // Clearing the shared byte first makes the nibble values checked below depend only on these
    // writes.
    g_Value036[0] = 0;
    for (unsigned v = 0; v <= 5; ++v) {
        EXPECT_EQ(Key("*033" + Digit(v) + "#"), "033=" + Digit(v) + "P");
        // 033 stores its digit unchanged in byte 0 of g_SystemValues105.
        EXPECT_EQ(g_SystemValues105[0], v);
        EXPECT_EQ(Key("*033#"), "033=" + Digit(v) + "c");
    }
    ExpectLines({{"*0363#", "036=3P"}, {"*0375#", "037=5P"}, {"*036#", "036=3c"}, {"*037#", "037=5c"}});
    // 036 keeps its digit in the low nibble and 037 in the high one, so 3 and 5 give 0x53; writing
    // 0 to 036 next leaves 0x50.
    EXPECT_EQ(g_Value036[0], 0x53);
    EXPECT_EQ(Key("*0360#"), "036=0P");
    EXPECT_EQ(g_Value036[0], 0x50);
    EXPECT_EQ(TableNotifications(), 3u);  // 036 and 037 only

    // Digits 6 to 9 are refused by every one of the three codes without touching the image.
    const uint64_t digest = ImageDigest();
    for (const char* code : {"033", "036", "037"}) {
        for (unsigned v = 6; v <= 9; ++v)
            EXPECT_EQ(Key(std::string("*") + code + Digit(v) + "#"), "--P") << code << v;
    }
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9230, 9244, 9273 ------------------------------------------------------------------------------

TEST_F(HandlerTest, Code9230KeepsANibblePerEntry) {
    // Two entries share each byte: entry 1 in the low and entry 2 in the high nibble of byte 17,
    // entries 3 and 4 likewise in byte 18, so 7, 8, 9 and 0 give 0x87 and 0x09.
    g_SystemValues80[17] = g_SystemValues80[18] = 0;
    ExpectLines({{"*923017#", "9230=1-7P"},
                 {"*923028#", "9230=2-8P"},
                 {"*923039#", "9230=3-9P"},
                 {"*923040#", "9230=4-0P"},
                 {"*92303#", "9230=3-9c"},
                 {"*92302#", "9230=2-8c"}});
    EXPECT_EQ(g_SystemValues80[17], 0x87);
    EXPECT_EQ(g_SystemValues80[18], 0x09);
    const uint64_t digest = ImageDigest();
    // Refused: value 6 for entry 1, entries 5 and 0, and the read of entry 5; the digest shows
    // none of them wrote.
    ExpectLines({{"*923016#", "--P"}, {"*923051#", "--P"}, {"*923001#", "--P"}, {"*92305#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, Code9244KeepsTheLowNibbleOfByteOne) {
    // The high nibble starts at 0xA so the write of 9 can be seen to keep it: 0xA0 becomes 0xA9.
    Entry4Values(4)[1] = 0xA0;
    ExpectLines({{"*924449#", "9244=4-9P"}, {"*92444#", "9244=4-9c"}, {"*924416#", "9244=1-6P"}});
    EXPECT_EQ(Entry4Values(4)[1], 0xA9);
    // Only the low nibble is checked because the test never set entry 1's high nibble.
    EXPECT_EQ(Entry4Values(1)[1] & 0x0F, 6);
    // Entry 5 lies past the four entries and is refused.
    EXPECT_EQ(Key("*924456#"), "--P");
}

TEST_F(HandlerTest, Code9273StoresItsTwoDigitsAsADigitPair) {
    ExpectLines({{"*92731014#", "9273=1,0-14P"},
                 {"*92734120#", "9273=4,1-20P"},
                 {"*92734064#", "9273=4,0-64P"},
                 {"*927341#", "9273=4,1-20c"},
                 {"*927340#", "9273=4,0-64c"},
                 {"*927310#", "9273=1,0-14c"}});
    // The second digit picks the byte, index 0 going to byte 2 and index 1 to byte 3, and the pair
    // is kept as two nibbles, so "14" becomes 0x14 and "64" becomes 0x64.
    EXPECT_EQ(Entry4Values(1)[2], 0x14);
    EXPECT_EQ(Entry4Values(4)[3], 0x20);
    EXPECT_EQ(Entry4Values(4)[2], 0x64);
    const uint64_t digest = ImageDigest();
    // Each of these pairs is refused for entry 1, index 0, leaving the image as it was.
    for (const char* v : {"15", "09", "65", "00", "19", "70"}) {
        EXPECT_EQ(Key(std::string("*927310") + v + "#"), "--P") << v;
    }
    // Also refused: index 2, entry 5, and the read of index 2.
    ExpectLines({{"*92731214#", "--P"}, {"*92735014#", "--P"}, {"*927312#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 066, 067, 070, 071, 745, 746 -----------------------------------------------------------------

struct Entry48FieldCase {
    const char* code;
    // Returns the start of the numbered entry's record, to which the byte offset is added.
    uint8_t* (*record)(unsigned entry);
    uint8_t byte;
    // shift and width place the field: shift 4 with width 3 covers bits 6-4, mask 0x70.
    uint8_t shift;
    uint8_t width;
    // Lowest digit the code accepts; the test writes lo and 7, and when lo is above 0 also checks
    // that 0 is refused.
    uint8_t lo;
};

// 066 and 067 take bits 2-0 and 6-4 of byte 11, 070 and 071 the same bits of byte 12, and 745 and
// 746 the low and high nibble of extra byte 0, starting at 1.
const Entry48FieldCase kEntry48FieldCases[] = {
    {"066", Entry48Params, 11, 0, 3, 0}, {"067", Entry48Params, 11, 4, 3, 0},
    {"070", Entry48Params, 12, 0, 3, 0}, {"071", Entry48Params, 12, 4, 3, 0},
    {"745", Entry48Extra, 0, 0, 4, 1},   {"746", Entry48Extra, 0, 4, 4, 1},
};

TEST_F(SystemDigitTest, Entry48FieldsStoreTheirOwnBits) {
    for (const Entry48FieldCase& c : kEntry48FieldCases) {
        const std::string code = c.code;
        uint8_t* byte = c.record(48) + c.byte;
        const uint8_t mask = static_cast<uint8_t>(((1u << c.width) - 1) << c.shift);
        *byte = static_cast<uint8_t>(~mask);
        for (unsigned v : {unsigned(c.lo), 7u}) {
            // The single-entry form is code, entry, '#', value, '#', and the read form ends in
            // "##" instead.
            EXPECT_EQ(Key("*" + code + "48#" + Digit(v) + "#"), code + "=48,-" + Digit(v) + "P");
            EXPECT_EQ((*byte & mask) >> c.shift, v) << code;
            EXPECT_EQ(*byte & ~mask, static_cast<uint8_t>(~mask)) << code;
            EXPECT_EQ(Key("*" + code + "48##"), code + "=48,-" + Digit(v) + "c");
        }
        const uint64_t digest = ImageDigest();
        // Refused and unwritten: value 8, value 0 where lo is 1, entry 49, and the key with 481
        // before its first '#'.
        EXPECT_EQ(Key("*" + code + "48#8#"), "--P") << code;
        if (c.lo > 0) {
            EXPECT_EQ(Key("*" + code + "48#0#"), "--P") << code;
        }
        EXPECT_EQ(Key("*" + code + "49#1#"), "--P") << code;
        EXPECT_EQ(Key("*" + code + "481#1#"), "--P") << code;
        EXPECT_EQ(ImageDigest(), digest) << code;
    }
    // Six codes times two writes gives 12; reads and refusals add nothing.
    EXPECT_EQ(TableNotifications(), 12u);
}

TEST_F(SystemDigitTest, Codes066To071WriteOnlyTheirEntriesOfARange) {
    // Zeroing byte 11 of all 48 entries makes it plain which entries a range write reaches.
    for (unsigned e = 1; e <= 48; ++e) Entry48Params(e)[11] = 0;
    const uint64_t digest = ImageDigest();
    // Each of these four keys is refused, and the unchanged digest and zero count show none of
    // them wrote or notified.
    ExpectLines({{"*06601085#", "--P"}, {"*06603095#", "--P"}, {"*06602#5#", "--P"}, {"*06605##", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
    EXPECT_EQ(TableNotifications(), 0u);

    // The range 03 to 08 writes 5 into entries 3, 4, 7 and 8 only; entries 5 and 6 stay 0 though
    // they lie inside it.
    EXPECT_EQ(Key("*06603085#"), "066=03,08-5P");
    for (unsigned e = 1; e <= 48; ++e) {
        const bool written = e == 3 || e == 4 || e == 7 || e == 8;
        EXPECT_EQ(Entry48Params(e)[11], written ? 5 : 0) << e;
    }
    EXPECT_EQ(TableNotifications(), 1u);  // once for the range

    EXPECT_EQ(Key("*74501053#"), "745=01,05-3P");  // 745 takes every entry
    // Each of entries 1 to 5 now has 3 in the low nibble of its extra byte.
    for (unsigned e = 1; e <= 5; ++e) EXPECT_EQ(Entry48Extra(e)[0] & 0x0F, 3) << e;
    EXPECT_EQ(TableNotifications(), 2u);
    // Entry 48 reads 0 because the clearing above zeroed it and the 03-08 range did not reach it.
    EXPECT_EQ(Key("*06648##"), "066=48,-0c");
}

}  // namespace
