// Small entry tables and system digits: the codes of slots 109, 110, 114, 116, 117 and 119 keyed on
// the factory image.
#include <cstring>
#include <string>

#include "engine/card_slots.h"
#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;
using handler_fixture::WordHookCounter;

namespace {

// Prefixes zeros until the string has `digits` characters, so Padded(7, 2) is "07". A value that
// already has more digits comes back unchanged, so Padded(300, 2) stays "300".
std::string Padded(unsigned v, unsigned digits) {
    std::string s = std::to_string(v);
    while (s.size() < digits) s.insert(s.begin(), '0');
    return s;
}

// One value under a key (empty: the code has no index field), its range, its bits in the image.
struct FieldCase {
    // The code typed after '*'. It also starts the display line, as "314=".
    const char* code;
    // The index typed right after the code. An empty string means the code has no index field, and
    // the display then has no "key-" part.
    const char* key;
    // An index just outside the code's range. Both a store and a read under it must be refused.
    const char* badKey;  // nullptr: no key to refuse
    // `digits` is the fixed width the value is typed and shown with. `lo` and `hi` are the
    // inclusive range the handler accepts.
    unsigned digits, lo, hi;
    // The image byte that holds this value. Each test writes it back afterwards, so the image
    // digest can prove nothing else moved.
    uint8_t* byte;
    // The field sits at bits shift..shift+width-1 of *byte. For example, shift 4 and width 3 means
    // bits 6-4.
    uint8_t shift, width;
};

// Each row is checked the same way by the test below. For "691" under key 6, values 0-6 go to bits
// 6-4 of g_Entry6Records[81], and key 7 is refused.
const FieldCase kFieldCases[] = {
    {"314", "3", "5", 2, 1, 11, &g_SystemValues148[2], 0, 4},
    {"691", "6", "7", 1, 0, 6, &g_Entry6Records[5 * 16 + 1], 4, 3},
    {"685", "1", "0", 2, 1, 99, &g_Entry6Records[10], 0, 8},
    {"694", "2", "7", 2, 0, 15, &g_Entry6Values[1 * 4], 0, 4},
    {"695", "6", "7", 2, 1, 96, &g_Entry6Values[5 * 4 + 1], 0, 8},
    {"683", "4", "0", 1, 0, 3, &g_Entry6Records[3 * 16 + 11], 0, 2},
    {"684", "15", "16", 1, 0, 1, &g_Entry15Flags684[14 * 4], 0, 1},
    {"9227", "4", "5", 1, 0, 6, &g_Entry4Records[3 * 44 + 5], 0, 3},
    {"692", "6", "7", 2, 1, 15, &g_Entry6Records[5 * 16 + 12], 0, 4},
    {"820", "10", "11", 1, 0, 7, &g_Values820[9], 0, 3},
    {"821", "4", "5", 1, 0, 7, &g_Entry4Records[3 * 44 + 38], 0, 3},
    {"9229", "1", "0", 1, 0, 7, &g_Entry4Records[5], 4, 3},
    {"9441", "99", "12", 1, 1, 4, &g_ByteTable90[89], 0, 3},
    {"9356", "4", "5", 3, 1, 180, &g_Values9356[3], 0, 8},
    {"853", "4", "5", 1, 0, 1, &g_SystemValues80[484], 3, 1},
    {"050", "3", "4", 1, 0, 7, &g_Entry5Values9203[2 * 4 + 2], 0, 3},
    {"051", "1", "0", 1, 0, 7, &g_Entry5Values9203[3], 0, 3},
    {"052", "2", "4", 1, 0, 7, &g_Entry5Values9203[4 + 3], 4, 3},
    {"9212", "3", "4", 1, 0, 6, &g_Values9212[2], 0, 3},
    {"9213", "1", "4", 1, 0, 6, &g_Values9212[0], 4, 3},
    {"9202", "5", "6", 1, 0, 3, &g_Entry5Values9203[4 * 4], 0, 2},
    {"9204", "5", "6", 1, 1, 9, &g_Entry5Values9203[4 * 4 + 1], 0, 4},
    {"9208", "3", "4", 1, 0, 2, &g_SystemValues80[16], 4, 2},
    {"9209", "2", "4", 1, 0, 1, &g_SystemValues80[15], 1, 1},
    {"144", "", nullptr, 1, 0, 6, &g_SystemValues55[7], 5, 3},
    {"9262", "", nullptr, 1, 3, 6, &g_SystemValues40[55], 0, 4},
};

// For each row: store both ends of the range, read each back, restore the byte, then make sure
// that out-of-range values and the bad key are refused without any change to the image.
TEST_F(HandlerTest, EntryFieldsStoreReadBackAndRefuseOutOfRange) {
    for (const FieldCase& c : kFieldCases) {
        const std::string code = c.code;
        // The expected display prefix. Code "314" with key "3" gives "314=3-", and code "144",
        // which has no key, gives "144=".
        const std::string head = *c.key ? code + "=" + c.key + "-" : code + "=";
        const std::string keyed = "*" + code + c.key;
        // Builds the field mask from width and shift. Width 4 at shift 0 gives 0x0F, and width 3
        // at shift 4 gives 0x70.
        const uint8_t mask = static_cast<uint8_t>(((1u << c.width) - 1) << c.shift);
        const uint8_t before = *c.byte;
        const uint64_t digest = ImageDigest();

        // Stores hi first and lo second, so the field is seen to change between two different
        // values. The read after each store must echo that same value.
        for (unsigned v : {c.hi, c.lo}) {
            const std::string value = Padded(v, c.digits);
            EXPECT_EQ(Key(keyed + value + "#"), head + value + "P") << code;
            EXPECT_EQ((*c.byte & mask) >> c.shift, v) << code;
            // Bits outside the field must keep the values they had before the store.
            EXPECT_EQ(*c.byte & ~mask, before & ~mask) << code;
            EXPECT_EQ(Key(keyed + "#"), head + value + "c") << code;
        }
        *c.byte = before;
        // With only the tested byte written back, an equal digest shows that the stores touched no
        // other byte of the image.
        EXPECT_EQ(ImageDigest(), digest) << code;

        // `limit` is 10^digits, one past the largest number that fits the field's width. For 685
        // (two digits, hi 99), limit is 100, so no value above hi can be typed and the check below
        // is skipped.
        unsigned limit = 1;
        for (unsigned d = 0; d < c.digits; ++d) limit *= 10;
        // A lo of 0 has no smaller value that could be typed.
        if (c.lo > 0) {
            EXPECT_EQ(Key(keyed + Padded(c.lo - 1, c.digits) + "#"), "--P") << code;
        }
        if (c.hi + 1 < limit) {
            EXPECT_EQ(Key(keyed + Padded(c.hi + 1, c.digits) + "#"), "--P") << code;
        }
        if (c.badKey != nullptr) {
            EXPECT_EQ(Key("*" + code + c.badKey + Padded(c.lo, c.digits) + "#"), "--P") << code;
            EXPECT_EQ(Key("*" + code + c.badKey + "#"), "--P") << code;
        }
        // All the refused lines above must leave the image exactly as it was.
        EXPECT_EQ(ImageDigest(), digest) << code;
    }
}

TEST_F(HandlerTest, EntryFieldsShowTheFactoryValues) {
    ExpectLines({
        {"*3141#", "314=1-01c"},
        {"*3144#", "314=4-10c"},
        {"*6851#", "685=1-90c"},
        {"*6921#", "692=1-01c"},
        {"*6951#", "695=1-01c"},
        {"*93564#", "9356=4-060c"},
        {"*944111#", "9441=11-2c"},
        {"*944110#", "9441=10-1c"},
        {"*0501#", "050=1-5c"},
        {"*0511#", "051=1-4c"},
        {"*0521#", "052=1-4c"},
        {"*92121#", "9212=1-3c"},
        {"*92131#", "9213=1-3c"},
        {"*92045#", "9204=5-1c"},
        {"*9272#", "9272=3,1c"},
        {"*122#", "122=0,1c"},
        {"*9334#", "9334=1,1,0,0,1c"},
    });
}

// Ranges that are not one plain lo..hi span, checked through the displayed replies.
TEST_F(HandlerTest, RangeRulesOfSingleCodes) {
    ExpectLines({
        // 314: entries 1-2 reach 10, entries 3-4 reach 11
        {"*314211#", "--P"},
        {"*314210#", "314=2-10P"},
        {"*314311#", "314=3-11P"},
        {"*3143#", "314=3-11c"},
        // 685: 91-98 are refused
        {"*685190#", "685=1-90P"},
        {"*685191#", "--P"},
        {"*685198#", "--P"},
        {"*685199#", "685=1-99P"},
        // 9441: only the items 10, 11, 20, 30 and 99
        {"*9441103#", "9441=10-3P"},
        {"*9441204#", "9441=20-4P"},
        {"*9441301#", "9441=30-1P"},
        {"*9441152#", "--P"},
        {"*944112#", "--P"},
        // 9262: 0 and 3-6, never 1 or 2
        {"*92620#", "9262=0P"},
        {"*92621#", "--P"},
        {"*92622#", "--P"},
        // 9356: three digits never wrap (300 would be 44 in a byte)
        {"*93561300#", "--P"},
        {"*93561000#", "--P"},
    });
    // 9441 items 10, 20 and 30 land at g_ByteTable90 indices 0, 10 and 20, and the row for item 99
    // uses index 89. The low three bits hold the stored value.
    EXPECT_EQ(g_ByteTable90[0] & 0x07, 3);
    EXPECT_EQ(g_ByteTable90[10] & 0x07, 4);
    EXPECT_EQ(g_ByteTable90[20] & 0x07, 1);
    // The accepted 9262 value 0 is stored as 0 in the low nibble.
    EXPECT_EQ(g_SystemValues40[55] & 0x0F, 0);
    // Entry 1 of 9356 still holds 6 after both refused stores.
    EXPECT_EQ(g_Values9356[0], 6);
}

TEST_F(HandlerTest, FiveFlagsGoToTheirBits) {
    // Presets bits that are not flags: bits 7 and 3-0 here, and bits 5-0 at byte 28.
    g_SystemValues20[12] = 0x8F;  // bits outside the flags stay
    g_SystemValues20[28] = 0x3F;
    EXPECT_EQ(Key("*933410110#"), "9334=1,0,1,1,0P");
    EXPECT_EQ(g_SystemValues20[12], 0x8F | 0x10 | 0x40);
    EXPECT_EQ(g_SystemValues20[28], 0x3F | 0x40);
    EXPECT_EQ(Key("*9334#"), "9334=1,0,1,1,0c");
    EXPECT_EQ(Key("*933401001#"), "9334=0,1,0,0,1P");
    EXPECT_EQ(g_SystemValues20[12], 0x8F | 0x20);
    EXPECT_EQ(g_SystemValues20[28], 0x3F | 0x80);
    // The digit 2 is not a flag, so the whole line is refused.
    ExpectRefusedUnchanged({"*933410112#"});
}

TEST_F(HandlerTest, TwoValueCodesStoreBothFields) {
    g_LooseValuesC[9] = 0x8C;  // bits 7 and 3-2 are not 9272's
    EXPECT_EQ(Key("*927236#"), "9272=3,6P");
    // 3 and 6 go in as 0x03 in bits 1-0 and 0x60 (6 << 4) in bits 6-4, and the preset bits 0x8C
    // stay.
    EXPECT_EQ(g_LooseValuesC[9], 0x8C | 0x03 | 0x60);
    EXPECT_EQ(Key("*9272#"), "9272=3,6c");

    EXPECT_EQ(Key("*9307215#"), "9307=2,15P");
    // 9307's first value is the top two bits of g_LooseValuesC[0], and its second value is the low
    // nibble of g_SystemValues3[10].
    EXPECT_EQ(g_LooseValuesC[0] >> 6, 2);
    EXPECT_EQ(g_SystemValues3[10] & 0x0F, 15);
    EXPECT_EQ(Key("*9307#"), "9307=2,15c");

    // 122: "0" goes in as the dial nibble 0xA, the low bits 3-2 stay
    g_Value122[0] = 0x3C;
    EXPECT_EQ(Key("*12202#"), "122=0,2P");
    EXPECT_EQ(g_Value122[0], 0xAE);
    EXPECT_EQ(Key("*122#"), "122=0,2c");
    EXPECT_EQ(Key("*12290#"), "122=9,0P");
    EXPECT_EQ(g_Value122[0], 0x9C);

    const uint64_t digest = ImageDigest();
    // Each line has one value out of range, such as 9272's first value 4, 9307's second value 16,
    // or 122's second value 3.
    ExpectLines({
        {"*927240#", "--P"},
        {"*927207#", "--P"},
        {"*9307300#", "--P"},
        {"*9307016#", "--P"},
        {"*12213#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

// Step s of entry e of 615: 8 bytes at 26 + 12(s - 1) of record e; the next two hold 616's action.
uint8_t* Step615(unsigned e, unsigned s) {
    // Records of g_Entry15Records are 300 bytes apart. For example, Step615(3, 5) is 900 + 26 + 48
    // = 974 bytes in.
    return g_Entry15Records + 300 * e + 26 + 12 * (s - 1);
}

TEST_F(HandlerTest, StepNumbersOf615StoreAndClear) {
    EXPECT_EQ(Key("*6150305123#"), "615=03,05-123P");
    // Digits are packed two per byte with the high nibble first, and an odd count is padded with a
    // zero nibble, so "123" becomes 0x12, 0x30.
    EXPECT_EQ(Step615(3, 5)[0], 0x12);
    EXPECT_EQ(Step615(3, 5)[1], 0x30);
    EXPECT_EQ(Key("*6150305#"), "615=03,05-123c");
    EXPECT_EQ(Key("*61515201234567890123456#"), "615=15,20-1234567890123456P");
    EXPECT_EQ(Key("*6151520#"), "615=15,20-1234567890123456c");
    const uint8_t full[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56};
    // Sixteen digits fill all 8 bytes, and the digit 0 is packed as the nibble 0xA.
    EXPECT_EQ(std::memcmp(Step615(15, 20), full, 8), 0);

    for (unsigned s = 1; s <= 20; ++s) {
        // Fills every step of entry 3 with 0x11 and marks byte 8 with 0x77. The clears below must
        // then zero only the 8 number bytes of the steps they name.
        std::memset(Step615(3, s), 0x11, 8);
        Step615(3, s)[8] = 0x77;  // 616's action
    }
    EXPECT_EQ(Key("*61503050#"), "615=03,05-0P");  // one step
    EXPECT_EQ(Step615(3, 5)[0], 0);
    EXPECT_EQ(Step615(3, 4)[0], 0x11);
    EXPECT_EQ(Step615(3, 6)[0], 0x11);
    // Step 00 with the number 0 clears all twenty steps of entry 3, and only of entry 3.
    EXPECT_EQ(Key("*61503000#"), "615=03,00-0P");  // all twenty
    for (unsigned s = 1; s <= 20; ++s) {
        for (unsigned b = 0; b < 8; ++b) EXPECT_EQ(Step615(3, s)[b], 0) << s;
        EXPECT_EQ(Step615(3, s)[8], 0x77) << s;
    }
    EXPECT_EQ(Step615(15, 20)[0], 0x12);  // other entries keep theirs

    const uint64_t digest = ImageDigest();
    // The refused lines cover step 00 with a real number, step 21, entry 16, entry 00, and a read
    // of step 00.
    ExpectLines({
        {"*615030012#", "--P"},  // step 00 with a number
        {"*61503211#", "--P"},
        {"*61516011#", "--P"},
        {"*61500011#", "--P"},
        {"*6150300#", "--P"},  // READ of step 00
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, SubEntryNumbersOf690StoreAndClear) {
    // The table's last 8 bytes are sub-entry 7 of entry 15. Entry 15 starts at 14 * 56, so each
    // entry holds seven 8-byte numbers.
    const uint8_t behind = g_SystemValues148[943];
    EXPECT_EQ(Key("*6901571234567890123456#"), "690=15,7-1234567890123456P");
    const uint8_t full[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56};
    EXPECT_EQ(std::memcmp(g_Numbers690 + kNumbers690Bytes - 8, full, 8), 0);
    EXPECT_EQ(g_SystemValues148[943], behind);  // the byte behind the table
    EXPECT_EQ(Key("*690157#"), "690=15,7-1234567890123456c");
    EXPECT_EQ(Key("*690011098#"), "690=01,1-098P");
    // "098" packs as 0xA9, 0x80: the 0 becomes 0xA, and the last nibble is padding.
    EXPECT_EQ(g_Numbers690[0], 0xA9);
    EXPECT_EQ(g_Numbers690[1], 0x80);

    EXPECT_EQ(Key("*6901545#"), "690=15,4-5P");
    EXPECT_EQ(Key("*6901570#"), "690=15,7-0P");  // one sub-entry
    for (unsigned b = 0; b < 8; ++b) EXPECT_EQ(g_Numbers690[kNumbers690Bytes - 8 + b], 0);
    EXPECT_EQ(Key("*690154#"), "690=15,4-5c");
    // A sub-entry that was just cleared takes a new number again.
    EXPECT_EQ(Key("*6901571#"), "690=15,7-1P");
    EXPECT_EQ(Key("*6901500#"), "690=15,0-0P");  // all seven of entry 15
    // Sub-entry 0 with the number 0 zeroes all 56 bytes of entry 15.
    for (unsigned b = 0; b < 56; ++b) EXPECT_EQ(g_Numbers690[14 * 56 + b], 0) << b;
    EXPECT_EQ(g_Numbers690[0], 0xA9);  // entry 1 keeps its number

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*6901501#", "--P"},  // sub-entry 0 with a number other than "0"
        {"*6901580#", "--P"},
        {"*6901610#", "--P"},
        {"*690150#", "--P"},  // READ of sub-entry 0
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, EntryValuesOf050To9213NotifyTheWordTable) {
    // Counts the word-table hook calls made from its construction onward.
    WordHookCounter hooks;
    EXPECT_EQ(Key("*05017#"), "050=1-7P");
    const unsigned perStore = hooks.Calls();
    // One accepted store makes kHookWords hook calls.
    EXPECT_EQ(perStore, kHookWords);
    EXPECT_EQ(Key("*921317#"), "--P");
    EXPECT_EQ(Key("*92131#"), "9213=1-3c");
    // A refused store and a read make no hook calls.
    EXPECT_EQ(hooks.Calls(), perStore);
    EXPECT_EQ(Key("*921316#"), "9213=1-6P");
    // Storing 9213, at the other end of the range 050-9213, makes another full set of calls.
    EXPECT_EQ(hooks.Calls(), 2 * perStore);
}

}  // namespace
