// LAN and IP address settings: addresses with their uniqueness rules, the per-port address and
// mode, IP port numbers, the read-only items of code 860 and the terminal parsers of these codes,
// keyed on the factory image.
#include <cstring>
#include <string>

#include "engine/image.h"
#include "engine/packed_fields.h"
#include "handlers/lan_settings.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Record of 8 bytes per port: the address in bytes 0-3 and the IP port number in bytes 6-7. Record
// 1 is terminal 101 and record 129 is terminal 301.
uint8_t* PortIp(unsigned port) {
    return Record1<8>(g_PortIpTable, port);
}

// Stores the octets in typing order, so a.b.c.d fills bytes 0-3.
void SetAddress(uint8_t* target, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    target[0] = a;
    target[1] = b;
    target[2] = c;
    target[3] = d;
}

// ---- Address fields ------------------------------------------------------------------------------

TEST_F(HandlerTest, LanAddressItemsTheirFormsAndOctetRanges) {
    ExpectLines({
        {"*94000#", "9400=0-192168001100c"},  // factory
        {"*94001#", "9400=1-255255255000c"},
        {"*94003#", "9400=3-c"},  // 0.0.0.0 shows nothing
        {"*94001255255255000#", "9400=1-255255255000P"},
        {"*94001255255255254#", "9400=1-255255255254P"},
        {"*94001128000000000#", "9400=1-128000000000P"},
        {"*94000010255255001#", "9400=0-010255255001P"},
        {"*94000223000000254#", "9400=0-223000000254P"},
        {"*94003192168001050#", "9400=3-192168001050P"},
        {"*94003#", "9400=3-192168001050c"},
        {"*940030#", "9400=3-0P"},
        {"*94003#", "9400=3-c"},
        {"*940040#", "9400=4-0P"},
    });
    EXPECT_EQ(GetDword(&g_LanAddresses[4]), 0x000080u);  // 128.0.0.0 in typing order
    // After these writes, item 0's first octet (byte 0) is 223 and its last (byte 3) is 254.
    EXPECT_EQ(g_LanAddresses[0], 223);
    EXPECT_EQ(g_LanAddresses[3], 254);

    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*940000#", "--P"},  // items 0-2 have no clear form
        {"*940010#", "--P"},
        {"*940020#", "--P"},
        {"*940031#", "--P"},            // a single digit other than 0
        {"*9400319216800105#", "--P"},  // 11 digits
        {"*9400300#", "--P"},
        {"*94001256255255000#", "--P"},  // octets are parsed wider than a byte
        {"*94001255256255000#", "--P"},
        {"*94001255255255255#", "--P"},
        {"*94001127255255000#", "--P"},
        {"*94001000000000000#", "--P"},
        {"*94003224000000001#", "--P"},
        {"*94003192168001000#", "--P"},
        {"*94003192168001255#", "--P"},
        {"*94003192168300001#", "--P"},
        {"*94005192168001050#", "--P"},
        {"*94005#", "--P"},
        {"*9405000000000000#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, SingleAddressesClearAndShowNothingWhileUnset) {
    // 9405, 9414 and 9437 each hold one address and clear with "0". 9412 has only item 1. 9435 has
    // items 01-20, accepts last octet 255 and refuses 0.0.0.0.
    ExpectLines({
        {"*9405#", "9405=c"},
        {"*9405192168001050#", "9405=192168001050P"},
        {"*9405#", "9405=192168001050c"},
        {"*94050#", "9405=0P"},
        {"*9405#", "9405=c"},
        {"*9414010000000001#", "9414=010000000001P"},
        {"*9414#", "9414=010000000001c"},
        {"*9437#", "9437=192168001002c"},
        {"*94370#", "9437=0P"},
        {"*9437#", "9437=c"},
        {"*94121192168001060#", "9412=1-192168001060P"},
        {"*94121#", "9412=1-192168001060c"},
        {"*941210#", "9412=1-0P"},
        {"*94122#", "--P"},  // only item 1 exists
        {"*94128192168001060#", "--P"},
        {"*94129#", "--P"},
        {"*943501192168001255#", "9435=01-192168001255P"},
        {"*943520000000000001#", "9435=20-000000000001P"},
        {"*943520#", "9435=20-000000000001c"},
        {"*9435200#", "9435=20-0P"},
        {"*943520#", "9435=20-c"},
        {"*943501000000000000#", "--P"},
        {"*943521192168001001#", "--P"},
        {"*943500#", "--P"},
    });
    EXPECT_EQ(g_Address9405[0], 0);
    EXPECT_EQ(g_Address9435[3], 255);
    EXPECT_EQ(g_AddressPortEntries[0], 0);
}

TEST_F(HandlerTest, Address9433AndItsValue) {
    // 9433 takes an address and a three-digit value, showing both even when zero. A last value of
    // 254 or 256 is refused, as are mask-like and class-D first octets.
    ExpectLines({
        {"*9433#", "9433=192168001001,000c"},
        {"*9433192168001000253#", "9433=192168001000,253P"},
        {"*9433#", "9433=192168001000,253c"},
        {"*9433000000000000000#", "9433=000000000000,000P"},
        {"*9433#", "9433=000000000000,000c"},  // always shown
        {"*9433192168001000254#", "--P"},
        {"*9433192168001000256#", "--P"},  // not taken as 000
        {"*9433192168001255000#", "--P"},
        {"*9433224168001000000#", "--P"},
    });
}

TEST_F(HandlerTest, SecondLanGroupOf9428) {
    ExpectLines({
        {"*94280#", "9428=0-192168001004c"},
        {"*94281#", "9428=1-255255255000c"},
        {"*94284#", "9428=4-c"},
        {"*942810#", "--P"},
        {"*94281000000000000#", "--P"},
        {"*94281255255255000#", "9428=1-255255255000P"},
        {"*942800#", "9428=0-0P"},  // item 0 of the second group may be cleared
        {"*94280#", "9428=0-c"},
        {"*94283192168001002#", "9428=3-192168001002P"},  // 9400 item 2 holds it: not compared
    });
}

// ---- Uniqueness of addresses -------------------------------------------------------------------

TEST_F(HandlerTest, AddressesTakenElsewhereAreRefused) {
    SetAddress(PortIp(5), 10, 0, 0, 5);
    const uint64_t digest = ImageDigest();
    ExpectLines({
        {"*94002192168001100#", "--P"},  // 9400 item 0
        {"*94000192168001002#", "--P"},  // 9400 item 2
        {"*94000192168001004#", "--P"},  // 9428 item 0
        {"*94002192168001003#", "--P"},  // 9430
        {"*94003192168001111#", "--P"},  // 9420 item 11
        {"*94003010000000005#", "--P"},  // a port's address
        {"*9406192168001100#", "--P"},
        {"*9406192168001004#", "--P"},
        {"*9430192168001100#", "--P"},
        {"*9430192168001004#", "--P"},
        {"*94280192168001100#", "--P"},
        {"*94282192168001003#", "--P"},
        {"*942012192168001111#", "--P"},  // another 9420 item
        {"*942021010000000005#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);

    // Accepted writes: items that are not compared, an address of one's own, and 9400 item 0
    // restored to its factory value.
    ExpectLines({
        {"*94003192168001002#", "9400=3-192168001002P"},  // items 2-4 are not compared
        {"*94004192168001002#", "9400=4-192168001002P"},
        {"*9406192168001002#", "--P"},                      // but 9406 compares them
        {"*942011192168001111#", "9420=11-192168001111P"},  // its own address
        {"*9430192168001003#", "9430=192168001003P"},
        {"*94000192168001100#", "9400=0-192168001100P"},
    });

    // The first two items of 9400 match 0.0.0.0 while they hold it, so nothing is cleared then.
    std::memset(g_LanAddresses, 0, 4);
    EXPECT_EQ(Key("*940040#"), "--P");
    EXPECT_EQ(Key("*94060#"), "--P");
    SetAddress(g_LanAddresses, 192, 168, 1, 100);
    EXPECT_EQ(Key("*94060#"), "9406=0P");
}

TEST_F(HandlerTest, ItemAddressesOf9420) {
    // Items 11 and 21-26 exist while 10 and 18-20 are refused. Item 21 is row 7 of 4-byte rows, so
    // its last octet sits at byte 31.
    ExpectLines({
        {"*942011#", "9420=11-192168001111c"},
        {"*942026#", "9420=26-192168001126c"},
        {"*942021192168001050#", "9420=21-192168001050P"},
        {"*9420210#", "9420=21-0P"},
        {"*942021#", "9420=21-c"},
        {"*942018#", "--P"},
        {"*942019192168001050#", "--P"},
        {"*942020#", "--P"},
        {"*942010#", "--P"},
        {"*942027#", "--P"},
    });
    EXPECT_EQ(Key("*942021192168001050#"), "9420=21-192168001050P");
    EXPECT_EQ(g_ItemAddressTable[7 * 4 + 3], 50);
}

// ---- Per-port address and mode -------------------------------------------------------------------

TEST_F(HandlerTest, PortAddressOf9401CanOnlyBeCleared) {
    SetAddress(PortIp(1), 10, 1, 2, 3);
    SetAddress(PortIp(129), 10, 1, 2, 4);
    // Reads show each port's address. The only write accepted is the clear "0" for a valid port:
    // other digits, port 157, port 000 and port 801 are refused.
    ExpectLines({
        {"*9401101#", "9401=101-010001002003c"},
        {"*9401301#", "9401=301-010001002004c"},
        {"*94011011#", "--P"},
        {"*94011570#", "--P"},
        {"*9401157#", "--P"},
        {"*94010000#", "--P"},
        {"*94018010#", "--P"},
        {"*94011010#", "9401=101-0P"},
        {"*9401101#", "9401=101-c"},
    });
    EXPECT_EQ(GetDword(PortIp(1)), 0u);
    EXPECT_EQ(GetWord(PortIp(1) + 6), 50101);  // the IP port number stays
}

TEST_F(HandlerTest, PortModesOf9419) {
    // Modes 0-3. Modes 2 and 3 may each sit on one terminal only, and a port's own byte is not
    // counted against it. Array index is record minus one: 0 is 101, 55 is 156, 56 is 201 and 103
    // is 248.
    ExpectLines({
        {"*9419101#2#", "9419=101,-2P"},
        {"*9419101##", "9419=101,-2c"},
        {"*9419101#2#", "9419=101,-2P"},  // its own byte does not count
        {"*9419102#2#", "--P"},
        {"*9419102#3#", "9419=102,-3P"},
        {"*94191032011#", "9419=103,201-1P"},
        {"*9419201##", "9419=201,-1c"},
        {"*9419248#1#", "9419=248,-1P"},
        {"*94191051063#", "--P"},  // modes 2 and 3 on one terminal only
        {"*94191051062#", "--P"},
        {"*94191051040#", "--P"},  // backwards
        {"*9419101#4#", "--P"},
        {"*9419000#1#", "--P"},
        {"*9419157#1#", "--P"},
        {"*9419301#1#", "--P"},
        {"*9419103104#", "--P"},  // READ of a range
        {"*9419000##", "--P"},
    });
    EXPECT_EQ(g_PortLanMode[0], 2);
    EXPECT_EQ(g_PortLanMode[1], 3);
    EXPECT_EQ(g_PortLanMode[2], 1);
    EXPECT_EQ(g_PortLanMode[55], 1);   // 156
    EXPECT_EQ(g_PortLanMode[56], 1);   // 201
    EXPECT_EQ(g_PortLanMode[103], 1);  // 248
    EXPECT_EQ(g_PortLanMode[57], 0);   // 202
}

// ---- IP port numbers -----------------------------------------------------------------------------

TEST_F(HandlerTest, IpPortNumbersAreFiveDigitsWithoutTheWellKnownRange) {
    // Numbers are five digits. 00000 and 1024-65535 are accepted; 00001-01023 and anything above
    // 65535 are refused. 9409 refuses 00000, and 9413 has only item 1.
    ExpectLines({
        {"*9402#", "9402=50000c"},
        {"*940200000#", "9402=00000P"},
        {"*9402#", "9402=00000c"},
        {"*940201024#", "9402=01024P"},
        {"*940265535#", "9402=65535P"},
        {"*9402#", "9402=65535c"},
        {"*940209000#", "--P"},
        {"*940208080#", "--P"},  // the reserved port of g_LanFixedPort
        {"*940201023#", "--P"},
        {"*940200001#", "--P"},
        {"*940265536#", "--P"},  // not taken as 0
        {"*940299999#", "--P"},
        {"*9404#", "9404=00000c"},
        {"*940409000#", "9404=09000P"},
        {"*940401023#", "--P"},
        {"*9409#", "9409=08070c"},
        {"*940900000#", "--P"},
        {"*940901024#", "9409=01024P"},
        {"*9415#", "9415=00000c"},
        {"*941565535#", "9415=65535P"},
        {"*941565536#", "--P"},
        {"*9413101024#", "9413=1-01024P"},
        {"*94131#", "9413=1-01024c"},
        {"*9413201024#", "--P"},
        {"*94132#", "--P"},
        {"*94139#", "--P"},
    });
    EXPECT_EQ(GetWord(g_Port9402), 65535);
    // 9413 item 1 is stored at bytes 4-5 of g_AddressPortEntries.
    EXPECT_EQ(GetWord(g_AddressPortEntries + 4), 1024);
    // Once the fixed port no longer holds 8080, 9402 may take it.
    SetWord(8081, g_LanFixedPort);
    EXPECT_EQ(Key("*940208080#"), "9402=08080P");
}

TEST_F(HandlerTest, PortIpNumbersStayUnique) {
    const uint64_t digest = ImageDigest();
    // The factory numbers are 50101 for 101 and 50248 for 248. A number held by another port or by
    // 9423 (60002) is refused both ways, as are ports 000, 157 and 301.
    ExpectLines({
        {"*9421101#", "9421=101-50101c"},
        {"*9421248#", "9421=248-50248c"},
        {"*942120150101#", "--P"},  // port 101 holds it
        {"*942110160002#", "--P"},  // 9423 holds it
        {"*942350101#", "--P"},
        {"*942350248#", "--P"},
        {"*942100050000#", "--P"},
        {"*9421000#", "--P"},
        {"*9421157#", "--P"},
        {"*942130150000#", "--P"},
        {"*942101050000#", "--P"},
    });
    EXPECT_EQ(ImageDigest(), digest);
    // Freeing 60002 from 9423 lets port 101 take it. Record 57 is port 201, now 0.
    ExpectLines({
        {"*942120150201#", "9421=201-50201P"},  // its own number again
        {"*942120100000#", "9421=201-00000P"},
        {"*942110100000#", "9421=101-00000P"},  // 0 is never taken
        {"*942350201#", "9423=50201P"},
        {"*942360002#", "9423=60002P"},
        {"*942300000#", "9423=00000P"},
        {"*942110160002#", "9421=101-60002P"},
    });
    EXPECT_EQ(GetWord(PortIp(1) + 6), 60002);
    EXPECT_EQ(GetWord(PortIp(57) + 6), 0);
}

TEST_F(HandlerTest, ItemPortNumbersOf9431And9432StayUnique) {
    // 9431 has items 1-2 and 9432 has items 1-8. Each refuses a number held by another item in its
    // code, 0 may repeat, and 01023 is refused.
    ExpectLines({
        {"*94311#", "9431=1-05060c"},
        {"*94312#", "9431=2-65500c"},
        {"*9431205060#", "--P"},
        {"*9431105060#", "9431=1-05060P"},
        {"*9431100000#", "9431=1-00000P"},
        {"*9431200000#", "9431=2-00000P"},  // 0 is never taken
        {"*94313#", "--P"},
        {"*9431301024#", "--P"},
        {"*94321#", "9432=1-55010c"},
        {"*94328#", "9432=8-55080c"},
        {"*9432855010#", "--P"},
        {"*9432155080#", "--P"},
        {"*9432855080#", "9432=8-55080P"},
        {"*9432801023#", "--P"},
        {"*94329#", "--P"},
        {"*94320#", "--P"},
    });
}

// ---- Code 860 ------------------------------------------------------------------------------------

TEST_F(HandlerTest, ItemsOf860AreShownOnly) {
    // Three bytes per item for items 1-4. Every write and items 0 and 5 are refused, and the
    // memcmp confirms the bytes were never touched.
    const uint8_t items[12] = {0x2B, 0, 1, 0x37, 0, 129, 0x10, 0, 0, 0x00, 0, 255};
    std::memcpy(g_Code860Items, items, sizeof items);
    ExpectLines({
        {"*8601#", "860=1-101,1,46,3c"},
        {"*8602#", "860=2-301,0,89,7c"},
        {"*8603#", "860=3-000,0,00,0c"},
        {"*8604#", "860=4-806,0,00,0c"},
        {"*8605#", "--P"},
        {"*8600#", "--P"},
        {"*86011011041#", "--P"},
    });
    EXPECT_EQ(std::memcmp(g_Code860Items, items, sizeof items), 0);
}

// ---- Terminal parsers ----------------------------------------------------------------------------

TEST(LanTerminalParsers, No157KeepsTheThreeRangesWithoutNoneAnd157To160) {
    struct Case {
        const char* text;
        uint8_t expected;
    };
    // Three characters from the given offset: 101-156 map to 1-56, 201-248 to 61-108 and 301-378
    // to 109-186. Everything else, including 157-160, 000, spaces and letters, gives 255.
    const Case cases[] = {
        {"101", 1},   {"156", 56},  {"157", 255}, {"160", 255}, {"201", 61},  {"248", 108},
        {"249", 255}, {"301", 109}, {"378", 186}, {"379", 255}, {"000", 255}, {"100", 255},
        {"801", 255}, {"900", 255}, {"17 ", 255}, {"1 7", 255}, {"1a1", 255},
    };
    // One record is reused; each case overwrites only bytes 5-7 of DisplayLine and reads them back
    // through the record overload.
    TerminalWork record{};
    for (const Case& c : cases) {
        const std::string command = std::string("*9401") + c.text + "#";
        EXPECT_EQ(ParseTerminalNumberNo157(command.c_str(), 5), c.expected) << c.text;
        std::memcpy(record.DisplayLine + 5, c.text, 3);
        EXPECT_EQ(ParseTerminalNumberNo157(&record, 5), c.expected) << c.text;
    }
    // A string that ends before three characters, or a null pointer, gives 255.
    EXPECT_EQ(ParseTerminalNumberNo157("*9401", 5), 255);  // the text ends first
    EXPECT_EQ(ParseTerminalNumberNo157("*940110", 5), 255);
    EXPECT_EQ(ParseTerminalNumberNo157(static_cast<const char*>(nullptr), 0), 255);
}

TEST(LanTerminalParsers, LanTerminalsAreThe1ddAnd2ddPorts) {
    struct Case {
        const char* text;
        uint8_t expected;
    };
    // Unlike the parser above, 000 gives 0. The 3dd port 301 and 801 give 255, as does 157.
    const Case cases[] = {{"000", 0},  {"101", 1},   {"156", 56},  {"157", 255},
                          {"201", 61}, {"248", 108}, {"301", 255}, {"801", 255}};
    TerminalWork record{};
    for (const Case& c : cases) {
        std::memcpy(record.DisplayLine + 4, c.text, 3);
        EXPECT_EQ(ParseLanTerminalNumber(&record, 4), c.expected) << c.text;
    }
}

}  // namespace
