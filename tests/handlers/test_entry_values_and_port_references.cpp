// The value pair of the 96 entries, small system values and bytes, the flags of 9175 and the
// port references of the 48, 96 and 15 entries, keyed on the factory image.
#include <cstdint>
#include <string>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

namespace {

// Adds nothing to the handler fixture; the tests below only share its name and its factory image.
class EntryValueTest : public handler_fixture::HandlerTest {};

// Points at the 12-byte record of a 96 entry; e runs from 1, so entry 1 starts at byte 0 and entry
// 96 at byte 1140.
uint8_t* Entry96(unsigned e) {
    return &g_Entry96Records[12 * (e - 1)];
}
// Points at the 20-byte record of a 48 entry, counted from 1 as in Entry96; entry 48 starts at
// byte 940.
uint8_t* Entry48(unsigned e) {
    return &g_Entry48Records[20 * (e - 1)];
}

// ---- 301: two 3-bit values per entry ------------------------------------------------------------

TEST_F(EntryValueTest, Code301StoresBothValuesAndKeepsTheOtherBits) {
    // 0x8F has bits 4-6 clear and every other bit set, so a store that touches more than its three
    // bits shows up in the checks after the lines.
    for (unsigned e = 1; e <= 96; ++e) Entry96(e)[4] = Entry96(e)[5] = 0x8F;
    // Each store line shows what was keyed, while each READ after it shows both stored values
    // after the dash.
    ExpectLines({
        {"*30101#1#", "301=01,-1,P"},  // a blank second value takes the first
        {"*30101##", "301=01,-1,1c"},
        {"*30196#45#", "301=96,-4,5P"},
        {"*30196##", "301=96,-4,5c"},
        {"*301030554#", "301=03,05-5,4P"},
        {"*30104##", "301=04,-5,4c"},
        {"*30106#00#", "301=06,-0,0P"},
        {"*30106##", "301=06,-0,0c"},
    });
    // Value 1 in bits 4-6 of 0x8F gives 0x9F, so byte 4 holds the first value and byte 5 the
    // second.
    EXPECT_EQ(Entry96(1)[4], 0x9F);
    EXPECT_EQ(Entry96(1)[5], 0x9F);
    // Entry 96 took 4 and 5: 0x8F | 4 << 4 is 0xCF and 0x8F | 5 << 4 is 0xDF.
    EXPECT_EQ(Entry96(96)[4], 0xCF);
    EXPECT_EQ(Entry96(96)[5], 0xDF);
    // The range 03-05 wrote 5 and 4 to each of its three entries.
    for (unsigned e = 3; e <= 5; ++e) {
        EXPECT_EQ(Entry96(e)[4], 0xDF) << e;
        EXPECT_EQ(Entry96(e)[5], 0xCF) << e;
    }
    // Entry 6 took 0, and 0x8F already has bits 4-6 clear, so its byte reads as before.
    EXPECT_EQ(Entry96(6)[4], 0x8F);
    EXPECT_EQ(Entry96(2)[4], 0x8F);  // outside every range
    EXPECT_EQ(Entry96(95)[5], 0x8F);
}

// Only 0, 1, 4 and 5 are taken for either value, and each line below must leave the image as it
// was.
TEST_F(EntryValueTest, Code301RefusesValuesTwoThreeAndAboveFive) {
    ExpectRefusedUnchanged({
        "*30101#2#",
        "*30101#3#",
        "*30101#6#",
        "*30101#9#",  // first value
        "*30101#12#",
        "*30101#13#",
        "*30101#17#",   // second value
        "*301010521#",  // over a range
        "*30100#1#",
        "*30197#1#",
        "*301019711#",  // entries 01-96
        "*301050311#",  // a range that runs backwards
        "*3010105#",    // READ takes the single form only
        "*30100##",
    });
}

// ---- 374, 088, 9219, 302, 624, 9434, 835, 9161, 087: system values -----------------------------

struct SystemValueCase {
    const char* code;
    // The image byte that holds the field.
    uint8_t* byte;
    uint8_t mask;  // the field's bits
    // How far the value is moved left; only 9219 sits above bit 0, in bits 4-6.
    uint8_t shift;
    // Lowest and highest values stored; one past either end must be refused.
    uint8_t lowest;
    uint8_t highest;
    // Digit count the value is keyed and shown with.
    uint8_t digits;
};

// Fields with mask 0x0F or 0x70 share their byte with other bits, while the 0xFF fields fill it.
const SystemValueCase kSystemValueCases[] = {
    {"374", &g_SystemValues55[3], 0x0F, 0, 0, 10, 2},  {"088", &g_SystemValues80[13], 0x0F, 0, 0, 10, 2},
    {"9219", &g_LooseValuesC[3], 0x70, 4, 0, 5, 1},    {"302", &g_SystemValues55[10], 0xFF, 0, 0, 30, 2},
    {"624", &g_SystemValues80[10], 0xFF, 0, 1, 30, 2}, {"9434", &g_Value9434[0], 0xFF, 0, 1, 72, 2},
    {"835", &g_Value835[0], 0xFF, 0, 0, 15, 2},        {"9161", &g_SystemValues80[488], 0xFF, 0, 0, 30, 2},
    {"087", &g_SystemValues58[3], 0xFF, 0, 1, 18, 2},
};

// Pads v with leading zeros to n digits, so Digits(5, 2) is "05"; v must not need more than n
// digits.
std::string Digits(unsigned v, unsigned n) {
    std::string s = std::to_string(v);
    return std::string(n - s.size(), '0') + s;
}

TEST_F(EntryValueTest, SystemValuesStoreTheirRangeAndRefuseBeyondIt) {
    for (const SystemValueCase& c : kSystemValueCases) {
        const std::string code = c.code;
        *c.byte = static_cast<uint8_t>(~c.mask);  // every bit outside the field set
        // Each end of the range is stored, checked in the byte and then read back as a c line.
        for (unsigned v : {unsigned{c.lowest}, unsigned{c.highest}}) {
            const std::string value = Digits(v, c.digits);
            EXPECT_EQ(Key("*" + code + value + "#"), code + "=" + value + "P");
            // For 9219 the byte starts at ~0x70, which is 0x8F, and storing 5 must give 0x8F |
            // 0x50, which is 0xDF.
            EXPECT_EQ(*c.byte, static_cast<uint8_t>(~c.mask | (v << c.shift))) << code;
            EXPECT_EQ(Key("*" + code + "#"), code + "=" + value + "c");
        }
        // One past the highest, as "*37411#" for 374.
        const std::string above = "*" + code + Digits(c.highest + 1u, c.digits) + "#";
        ExpectRefusedUnchanged({above.c_str()});
        // A lowest of 0 has no keyable value below it, so only 624, 9434 and 087 try one, as
        // "*62400#".
        if (c.lowest > 0) {
            const std::string below = "*" + code + Digits(c.lowest - 1u, c.digits) + "#";
            ExpectRefusedUnchanged({below.c_str()});
        }
    }
}

// ---- 9175: twelve flags ---------------------------------------------------------------------------

TEST_F(EntryValueTest, Code9175SetsOneFlagOrAllTwelve) {
    // Byte 0 holds flags 1-8 and bits 0-3 of byte 1 hold flags 9-12.
    g_Flags9175[0] = 0x00;
    g_Flags9175[1] = 0xA0;  // bits 4-7 of byte 1 are no flag's
    // Entry 00 stands for all twelve flags, so storing 1 sets byte 0 to 0xFF and only the low
    // nibble of byte 1.
    EXPECT_EQ(Key("*9175001#"), "9175=00-1P");
    EXPECT_EQ(g_Flags9175[0], 0xFF);
    EXPECT_EQ(g_Flags9175[1], 0xAF);
    ExpectLines({
        {"*917507#", "9175=07-1c"},
        {"*9175070#", "9175=07-0P"},
        {"*917507#", "9175=07-0c"},
        {"*9175120#", "9175=12-0P"},
        {"*917512#", "9175=12-0c"},
        {"*917511#", "9175=11-1c"},
    });
    // Flag n is bit n-1 of the pair: clearing flag 7 takes 0xFF to 0xBF and clearing flag 12 takes
    // 0xAF to 0xA7.
    EXPECT_EQ(g_Flags9175[0], 0xBF);
    EXPECT_EQ(g_Flags9175[1], 0xA7);
    // Entry 00 with 0 clears all twelve flags and keeps the 0xA0 bits.
    EXPECT_EQ(Key("*9175000#"), "9175=00-0P");
    EXPECT_EQ(g_Flags9175[0], 0x00);
    EXPECT_EQ(g_Flags9175[1], 0xA0);
    // Entries 13 and 99, the value 2, and the READ forms of 00 and 13 are all refused.
    ExpectRefusedUnchanged({"*9175131#", "*9175991#", "*9175012#", "*917500#", "*917513#"});
}

// ---- 378, 379, 370: the port an entry refers to --------------------------------------------------

struct ReferenceCase {
    const char* code;
    unsigned entries;
    // Returns the byte where the port index of a 1-based entry is kept.
    uint8_t* (*byte)(unsigned entry);
};

// 378 keeps the index in byte 3 of a 48 record, 379 in byte 10 of a 96 record, and 370 in one byte
// of its own per entry.
const ReferenceCase kReferenceCases[] = {
    {"378", 48, [](unsigned e) { return Entry48(e) + 3; }},
    {"379", 96, [](unsigned e) { return Entry96(e) + 10; }},
    {"370", 15, [](unsigned e) { return &g_Entry15Ports370[e - 1]; }},
};

TEST_F(EntryValueTest, ReferencesTakeThePortsOfTheFirstTwoRanges) {
    struct Port {
        const char* terminal;
        uint8_t portIndex;
    };
    // Terminals 101-156 give indexes 1-56, 201-248 give 57-104 and 157-160 give 105-108, while 000
    // stores 0.
    const Port ports[] = {{"101", 1},  {"156", 56},  {"157", 105}, {"160", 108},
                          {"201", 57}, {"248", 104}, {"000", 0}};
    for (const ReferenceCase& c : kReferenceCases) {
        const std::string code = c.code;
        const std::string last = Digits(c.entries, 2);
        // Only the first and the last entry of each code are tried.
        for (const std::string& entry : {std::string("01"), last}) {
            for (const Port& p : ports) {
                EXPECT_EQ(Key("*" + code + entry + p.terminal + "#"),
                          code + "=" + entry + "-" + p.terminal + "P");
                // stoul turns "01" or "48" into the entry number the accessor expects.
                EXPECT_EQ(*c.byte(std::stoul(entry)), p.portIndex) << code << " " << p.terminal;
                EXPECT_EQ(Key("*" + code + entry + "#"), code + "=" + entry + "-" + p.terminal + "c");
            }
        }
        const std::string beyond = Digits(c.entries + 1, 2);
        // Terminals 161, 249, 301, 378 and 100 are refused, and so are entry 00 and the entry one
        // past the last, whether stored or read.
        for (const std::string& bad :
             {"*" + code + "01161#", "*" + code + "01249#", "*" + code + "01301#", "*" + code + "01378#",
              "*" + code + "01100#", "*" + code + "00101#", "*" + code + beyond + "101#", "*" + code + "00#",
              "*" + code + beyond + "#"}) {
            ExpectRefusedUnchanged({bad.c_str()});
        }
    }
}

TEST_F(EntryValueTest, Code370KeepsAPortInOneEntryOnly) {
    // Port 101 is stored twice, first in entry 07 and then in entry 03, with port 102 going to
    // entry 09 between them.
    ExpectLines(
        {{"*37007101#", "370=07-101P"}, {"*37009102#", "370=09-102P"}, {"*37003101#", "370=03-101P"}});
    EXPECT_EQ(g_Entry15Ports370[6], 0);  // entry 07 gave the port up
    EXPECT_EQ(g_Entry15Ports370[2], 1);
    EXPECT_EQ(g_Entry15Ports370[8], 2);
    EXPECT_EQ(Key("*37003101#"), "370=03-101P");  // storing it again keeps it
    EXPECT_EQ(g_Entry15Ports370[2], 1);
    EXPECT_EQ(Key("*37003000#"), "370=03-000P");  // "000" clears the keyed entry only
    EXPECT_EQ(g_Entry15Ports370[2], 0);
    EXPECT_EQ(g_Entry15Ports370[8], 2);
    // The emptied entry reads as terminal 000.
    EXPECT_EQ(Key("*37007#"), "370=07-000c");
}

// Unlike 370, storing one port in a second entry leaves it in the first: terminal 201 is index 57
// and 160 is index 108.
TEST_F(EntryValueTest, Codes378And379LetEntriesShareAPort) {
    ExpectLines({{"*37805201#", "378=05-201P"},
                 {"*37806201#", "378=06-201P"},
                 {"*37905160#", "379=05-160P"},
                 {"*37906160#", "379=06-160P"}});
    EXPECT_EQ(Entry48(5)[3], 57);
    EXPECT_EQ(Entry48(6)[3], 57);
    EXPECT_EQ(Entry96(5)[10], 108);
    EXPECT_EQ(Entry96(6)[10], 108);
}

}  // namespace
