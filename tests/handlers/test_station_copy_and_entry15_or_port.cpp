// Values kept per entity or per port (9160-9181, 9424, 435, 436) and the station copy of code
// 838, keyed on the factory image.
#include <cstring>

#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Each entity and each port has a 4-byte slot, numbered from 1. Entity keys 001-015 map to
// EntityValues(1-15), and port key 101 maps to PortValues(1).
uint8_t* EntityValues(unsigned e) {
    return g_Entry15Values9160 + 4 * (e - 1);
}
uint8_t* PortValues(unsigned port) {
    return g_PortValues9160 + 4 * (port - 1);
}
uint8_t* Values438(unsigned e) {
    return g_Entry15Values438 + 4 * (e - 1);
}
uint8_t* Port3ddValues(unsigned port) {
    // 3dd ports start at PortIndex 129. Port 301 maps to Port3ddValues(129) and port 378 maps to
    // Port3ddValues(206).
    return g_Port3ddValues9424 + 4 * (port - 129);
}
uint16_t Word(const uint8_t* b) {
    // Little-endian: the low byte comes first, so {0xE7, 0x03} reads as 999.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// ---- 9160: a value per entity or per port ----------------------------------------------------

TEST_F(HandlerTest, Code9160StoresAValuePerEntityOrPort) {
    // Port key 106 (PortIndex 6) lies just past the range 101-105 stored below and must keep its
    // value.
    const uint16_t untouched = Word(PortValues(6));
    // The single-key form is code, key, '#', value, '#'. The range form types both three-digit
    // keys together and then the value. A read ends in "##".
    ExpectLines({{"*9160003#999#", "9160=003,-999P"},
                 {"*9160003##", "9160=003,-999c"},
                 {"*9160015#255#", "9160=015,-255P"},
                 {"*9160101105"
                  "010#",
                  "9160=101,105-010P"},
                 {"*9160103##", "9160=103,-010c"},
                 {"*9160002004"
                  "007#",
                  "9160=002,004-007P"},
                 {"*9160378#001#", "9160=378,-001P"}});
    // Entity 3 first took 999, then the range 002-004 overwrote it with 7.
    EXPECT_EQ(Word(EntityValues(3)), 7);  // the range 002-004 came after 999
    EXPECT_EQ(Word(EntityValues(15)), 255);
    for (unsigned e : {2u, 4u}) EXPECT_EQ(Word(EntityValues(e)), 7) << e;
    for (unsigned p = 1; p <= 5; ++p) EXPECT_EQ(Word(PortValues(p)), 10) << p;
    EXPECT_EQ(Word(PortValues(6)), untouched);
    // Port key 378 is PortIndex 206.
    EXPECT_EQ(Word(PortValues(206)), 1);  // 378

    const uint64_t digest = ImageDigest();
    // Refused values include 256, 998 and 000, where 255 and 999 were accepted. Refused keys
    // include 000 and 016, a range that runs backwards, a range mixing entities and ports, ports
    // 161 and 100, and a read of a range.
    ExpectLines({{"*9160003#256#", "--P"},
                 {"*9160003#998#", "--P"},
                 {"*9160003#000#", "--P"},
                 {"*9160000#001#", "--P"},
                 {"*9160016#001#", "--P"},
                 {"*9160001271"  // a last entity that a byte would wrap to 15
                  "001#",
                  "--P"},
                 {"*9160005003"
                  "001#",
                  "--P"},
                 {"*9160105101"
                  "001#",
                  "--P"},
                 {"*9160101005"
                  "001#",
                  "--P"},
                 {"*9160161#001#", "--P"},
                 {"*9160100#001#", "--P"},
                 {"*916010110#001#", "--P"},  // a last key of two digits
                 {"*9160101105#", "--P"},     // READ of a range
                 {"*9160016##", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9162, 9163, 9167: flags and modes per entity or port ------------------------------------------

TEST_F(HandlerTest, Code9163KeepsKey000InAFlagByteOfItsOwn) {
    // Entity 1's byte 2 is preset to 0xF0, so that setting one flag can be told apart from writing
    // the whole byte.
    EntityValues(1)[2] = 0xF0;
    ExpectLines({{"*9163000#1#", "9163=000,-1P"},
                 {"*9163000##", "9163=000,-1c"},
                 {"*9163001#1#", "9163=001,-1P"},
                 {"*9162101105"
                  "1#",
                  "9162=101,105-1P"},
                 {"*9162103##", "9162=103,-1c"},
                 {"*9163103##", "9163=103,-0c"},
                 {"*9162002#0#", "9162=002,-0P"}});
    // Key 000 of 9163 writes g_Flags9163[0], not any entity slot. Key 001 sets bit 0 of entity 1's
    // byte 2 (0xF0 becomes 0xF1).
    EXPECT_EQ(g_Flags9163[0], 0x01);
    EXPECT_EQ(EntityValues(1)[2], 0xF1);
    // 9162 uses bit 1 of the same byte, which is why 9163 reads 0 on port 103 after 9162 set 1
    // there.
    for (unsigned p = 1; p <= 5; ++p) EXPECT_EQ(PortValues(p)[2], 0x02) << p;
    EXPECT_EQ(PortValues(6)[2], 0);
    ExpectLines({{"*9163000#0#", "9163=000,-0P"}});
    EXPECT_EQ(g_Flags9163[0], 0);

    const uint64_t digest = ImageDigest();
    // 9162 takes no key 000, and 9163 takes key 000 only alone, not as a range start. The flags
    // take only 0 or 1, and a range cannot be read.
    ExpectLines({{"*9162000#1#", "--P"},
                 {"*9163000003"
                  "1#",
                  "--P"},
                 {"*9162000##", "--P"},
                 {"*9163001#2#", "--P"},
                 {"*9162101105#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, Code9167KeepsTwoModesOfOneToThree) {
    const uint8_t untouched = g_PortModes9167[55];
    ExpectLines({{"*9167005#13#", "9167=005,-1,3P"},
                 {"*9167005##", "9167=005,-1,3c"},
                 {"*9167201248"
                  "23#",
                  "9167=201,248-2,3P"},
                 {"*9167248##", "9167=248,-2,3c"}});
    // Modes 1 and 3 pack as 01 in bits 7-6 and 11 in bits 5-4, which is 0x70. Modes 2 and 3 give
    // 0xB0.
    EXPECT_EQ(g_Entry15Modes9167[4], 0x70);
    // Port 201 is PortIndex 57, at slot 56, and port 248 is at slot 103. Port 156, at slot 55,
    // lies outside the range 201-248.
    EXPECT_EQ(g_PortModes9167[56], 0xB0);       // 201
    EXPECT_EQ(g_PortModes9167[103], 0xB0);      // 248
    EXPECT_EQ(g_PortModes9167[55], untouched);  // 156
    const uint64_t digest = ImageDigest();
    // Each mode must be 1-3, so 0, 0 and 4 are refused.
    ExpectLines({{"*9167005#02#", "--P"}, {"*9167005#20#", "--P"}, {"*9167005#14#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9171, 9172, 9181: bit pairs of the entities -------------------------------------------------

TEST_F(HandlerTest, EntityBitPairsTakeEntityKeysOnly) {
    ExpectLines({{"*9171001#3#", "9171=001,-3P"},
                 {"*9172001#2#", "9172=001,-2P"},
                 {"*9181001015"
                  "1#",
                  "9181=001,015-1P"},
                 {"*9171001##", "9171=001,-3c"},
                 {"*9172001##", "9172=001,-2c"},
                 {"*9181015##", "9181=015,-1c"}});
    // Entity 1 holds 9181 = 1 (0x40), 9172 = 2 (0x20) and 9171 = 3 (0x0C), which gives 0x6C.
    // Entity 15 got only 9181's 0x40 from the range 001-015.
    EXPECT_EQ(EntityValues(1)[2], 0x6C);
    EXPECT_EQ(EntityValues(15)[2], 0x40);
    const uint64_t digest = ImageDigest();
    // Refused: a port key, value 4, entities 016 and 000, a read of a port, and a range without a
    // value.
    ExpectLines({{"*9171101#1#", "--P"},
                 {"*9171001#4#", "--P"},
                 {"*9171016#1#", "--P"},
                 {"*9171000#1#", "--P"},
                 {"*9171101##", "--P"},
                 {"*9171001002#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9424: a value per 3dd port -------------------------------------------------------------------

TEST_F(HandlerTest, Code9424TakesThe3ddPortsOnly) {
    // The preset high nibble must survive, so the stored 1 shows up as 0xF1.
    Port3ddValues(129)[0] = 0xF0;
    ExpectLines({{"*9424301378"
                  "2#",
                  "9424=301,378-2P"},
                 {"*9424301#1#", "9424=301,-1P"},
                 {"*9424378##", "9424=378,-2c"},
                 {"*9424301##", "9424=301,-1c"}});
    EXPECT_EQ(Port3ddValues(129)[0], 0xF1);
    for (unsigned p = 130; p <= 206; ++p) EXPECT_EQ(Port3ddValues(p)[0], 2) << p;
    const uint64_t digest = ImageDigest();
    // Refused: an ordinary port, value 3, a range from an ordinary port into 3dd ports, port 379,
    // a read of port 101, and a range without a value.
    ExpectLines({{"*9424101#1#", "--P"},
                 {"*9424301#3#", "--P"},
                 {"*9424248301"
                  "1#",
                  "--P"},
                 {"*9424379#1#", "--P"},
                 {"*9424101##", "--P"},
                 {"*9424301302#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 435, 436: bit 7 and bits 6-4 of an entity's record ---------------------------------------------

TEST_F(HandlerTest, Codes435And436ShareByteZeroOfTheEntityRecord) {
    // Preset bit 7 and the low nibble of entity 2's byte 0.
    Values438(2)[0] = 0x8F;
    ExpectLines({{"*43602#4#", "436=02,-4P"},
                 {"*43602##", "436=02,-4c"},
                 {"*43502#0#", "435=02,-0P"},
                 {"*43502##", "435=02,-0c"},
                 {"*4350115"
                  "1#",
                  "435=01,15-1P"},
                 {"*4360305"
                  "3#",
                  "436=03,05-3P"}});
    // 436 = 4 puts 0x40 in bits 6-4. 435 = 0 then clears bit 7, and the later range 01-15 sets it
    // again, which gives 0xCF.
    EXPECT_EQ(Values438(2)[0], 0xCF);
    // 436 = 3 gives 0x30, and 435's range adds bit 7, which gives 0xB0.
    for (unsigned e = 3; e <= 5; ++e) EXPECT_EQ(Values438(e)[0], 0xB0) << e;
    EXPECT_EQ(Values438(15)[0] & 0x80, 0x80);
    const uint64_t digest = ImageDigest();
    // Refused: a backwards range, 436 value 5, 435 value 2, entity 16, a one-digit last entity,
    // and a range without a value.
    ExpectLines({{"*4350301"
                  "1#",
                  "--P"},
                 {"*43601#5#", "--P"},
                 {"*43501#2#", "--P"},
                 {"*43516#1#", "--P"},
                 {"*435011#1#", "--P"},  // a last entity of one digit
                 {"*4350102#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 838: the station copy ------------------------------------------------------------------------

class StationCopyTest : public HandlerTest {
protected:
    // The tables that station copy moves, each addressed by PortIndex from 1.
    static uint8_t* Keys(unsigned port) { return StationKeyRecord(port); }
    static uint8_t* Multima(unsigned port) { return g_MultimaKeys + 256 * (port - 1); }
    static uint8_t& PortByte(unsigned port) { return g_PortRecords12A[12 * (port - 1) + 7]; }
    static uint8_t* Matrix(unsigned port) { return g_PortRecords144 + 144 * (port - 1); }
    // Two bytes per port: the PortIndex the data came from and the copy mode. A port that was
    // never a copy target reads 0 in the first byte.
    static const uint8_t* Source(unsigned port) { return g_StationCopySources + 2 * (port - 1); }
    static void SetKind(unsigned port, uint8_t kind) {
        // Writes the port kind into bits 3-2 of PortRecord byte 16 and keeps that byte's other
        // bits.
        PortRecord(port)[16] = static_cast<uint8_t>((PortRecord(port)[16] & ~0x0C) | (kind << 2));
    }
    // Fills every copied table of a port with its own pattern.
    static void Fill(unsigned port, uint8_t pattern) {
        std::memset(Keys(port), pattern, kStationKeyRecordSize);
        std::memset(Multima(port), pattern, 256);
        PortByte(port) = pattern;
        std::memset(Matrix(port), pattern, 144);
    }
    static bool HasKeysOf(unsigned port, uint8_t pattern) {
        // Samples the first and last bytes of the key record and of the 256-byte g_MultimaKeys
        // table, which Fill set to one pattern.
        return Keys(port)[0] == pattern && Keys(port)[71] == pattern && Multima(port)[0] == pattern &&
               Multima(port)[255] == pattern;
    }
    static bool HasPortSettingsOf(unsigned port, uint8_t pattern) {
        return PortByte(port) == pattern && Matrix(port)[0] == pattern && Matrix(port)[143] == pattern;
    }
};

TEST_F(StationCopyTest, KeysOnlySkipSpecialPortsAndRecordTheSource) {
    // Each port gets its own number as its pattern, so the check can see which port's data arrived
    // where.
    for (unsigned p = 1; p <= 10; ++p) Fill(p, static_cast<uint8_t>(p));
    SetKind(4, 1);
    SetKind(7, 3);
    SetKind(8, 2);
    // Targets 102-110 take source 101 in mode 1. Ports of kind 1 (4) and kind 3 (7) are skipped,
    // while kind 2 (8) is copied. Mode 1 moves keys only, so the port settings stay.
    EXPECT_EQ(Key("*8381021101011#1#"), "838=102,110-101,1P");
    for (unsigned p : {2u, 3u, 5u, 6u, 8u, 9u, 10u}) {
        EXPECT_TRUE(HasKeysOf(p, 1)) << p;
        EXPECT_TRUE(HasPortSettingsOf(p, static_cast<uint8_t>(p))) << p;
        EXPECT_EQ(Source(p)[0], 1) << p;
        EXPECT_EQ(Source(p)[1], 1) << p;
    }
    for (unsigned p : {4u, 7u}) {
        EXPECT_TRUE(HasKeysOf(p, static_cast<uint8_t>(p))) << p;
        EXPECT_EQ(Source(p)[0], 0) << p;
    }
    EXPECT_EQ(Source(1)[0], 0);
    // Port 104 was never a copy target, so its read shows source 000, mode 0.
    ExpectLines({{"*838105##", "838=105,-101,1c"}, {"*838104##", "838=104,-000,0c"}});
}

TEST_F(StationCopyTest, KeyRecordMovesOnlyKeyPositionCodesAfterTheKeys) {
    uint8_t* src = Keys(1);
    uint8_t* dst = Keys(2);
    src[0] = 0x12;
    src[71] = 0x34;
    src[72] = 0x80;  // a key position code moves
    dst[72] = 0x44;
    src[100] = 0x00;  // a key position code of the target goes
    dst[100] = 0xA3;
    src[200] = 0x33;  // other bytes stay as they are
    dst[200] = 0x55;
    src[422] = 0xA4;
    dst[422] = 0x7F;
    src[300] = 0x90;
    dst[300] = 0x81;
    // The single-target form: target 102, '#', source 101, mode 1, '#', then '1'.
    EXPECT_EQ(Key("*838102#1011#1#"), "838=102,-101,1P");
    // Bytes 0-71 always take the source's values. Past 71, byte 72 takes the source's 0x80, byte
    // 100 its 0x00 and byte 300 its 0x90, while bytes 200 and 422 keep the target's own values.
    EXPECT_EQ(dst[0], 0x12);
    EXPECT_EQ(dst[71], 0x34);
    EXPECT_EQ(dst[72], 0x80);
    EXPECT_EQ(dst[100], 0x00);
    EXPECT_EQ(dst[200], 0x55);
    EXPECT_EQ(dst[422], 0x7F);
    EXPECT_EQ(dst[300], 0x90);
}

TEST_F(StationCopyTest, TheSourceInsideTheRangeKeepsItsDataAndRecordsItself) {
    for (unsigned p = 1; p <= 3; ++p) Fill(p, static_cast<uint8_t>(p));
    // Mode 0 moves both keys and port settings. Source 102 lies inside the range 101-103, so it
    // keeps its data and records itself as the source.
    EXPECT_EQ(Key("*8381011031020#1#"), "838=101,103-102,0P");
    EXPECT_TRUE(HasKeysOf(1, 2));
    EXPECT_TRUE(HasPortSettingsOf(1, 2));
    EXPECT_TRUE(HasKeysOf(3, 2));
    EXPECT_TRUE(HasPortSettingsOf(3, 2));
    EXPECT_TRUE(HasKeysOf(2, 2));
    for (unsigned p = 1; p <= 3; ++p) {
        EXPECT_EQ(Source(p)[0], 2) << p;
        EXPECT_EQ(Source(p)[1], 0) << p;
    }
    ExpectLines({{"*838102##", "838=102,-102,0c"}});
}

TEST_F(StationCopyTest, PortSettingsPass157To160WithoutTheirPortByte) {
    for (unsigned p = 50; p <= 57; ++p) Fill(p, static_cast<uint8_t>(p));
    for (unsigned p = 105; p <= 108; ++p) Fill(p, static_cast<uint8_t>(p));
    Fill(1, 0xEE);
    SetKind(52, 1);
    // Mode 2 moves port settings only: each port keeps its own keys. Ports 150-156 are PortIndex
    // 50-56, and 201 is 57, so the range passes 157-160 at PortIndex 105-108 between them.
    EXPECT_EQ(Key("*8381502011012#1#"), "838=150,201-101,2P");
    for (unsigned p : {50u, 51u, 52u, 56u, 57u}) {
        EXPECT_TRUE(HasPortSettingsOf(p, 0xEE)) << p;
        EXPECT_TRUE(HasKeysOf(p, static_cast<uint8_t>(p))) << p;
    }
    for (unsigned p = 105; p <= 108; ++p) {
        EXPECT_EQ(Matrix(p)[0], 0xEE) << p;
        // Ports 157-160 take the matrix but keep their own port byte, and they still record the
        // source.
        EXPECT_EQ(PortByte(p), p) << p;
        EXPECT_EQ(Source(p)[0], 1) << p;
        EXPECT_EQ(Source(p)[1], 2) << p;
    }
    // Mode 2 copies to port 52 even though it is kind 1.
    EXPECT_EQ(Source(52)[0], 1);
    ExpectLines({{"*838157##", "838=157,-101,2c"}, {"*838201##", "838=201,-101,2c"}});
}

// 2dd terminals have no station key record of their own: the records at their PortIndex belong
// to the 3dd stations 301-348, so the key copy leaves them out.
TEST_F(StationCopyTest, SecondRangeTerminalsTakeNoPartInTheKeyCopy) {
    Fill(1, 0x11);
    Fill(2, 0x22);
    Fill(57, 0x57);
    Fill(58, 0x58);
    // Targets 201 and 202 (PortIndex 57 and 58) take port 102's settings but keep their key
    // records.
    EXPECT_EQ(Key("*8382012021020#1#"), "838=201,202-102,0P");
    EXPECT_TRUE(HasKeysOf(57, 0x57));
    EXPECT_TRUE(HasKeysOf(58, 0x58));
    EXPECT_TRUE(HasPortSettingsOf(57, 0x22));
    EXPECT_TRUE(HasPortSettingsOf(58, 0x22));
    Fill(57, 0x57);
    // With 201 as the source, port 101 takes only its port settings.
    EXPECT_EQ(Key("*838101#2010#1#"), "838=101,-201,0P");
    EXPECT_TRUE(HasKeysOf(1, 0x11));
    EXPECT_TRUE(HasPortSettingsOf(1, 0x57));
    ExpectLines({{"*838101##", "838=101,-201,0c"}, {"*838202##", "838=202,-102,0c"}});
}

// Ports 1-10 hold their own patterns, and port 5 is kind 1, so any partial copy would change the
// digest.
TEST_F(StationCopyTest, RefusedFieldsCopyNothing) {
    for (unsigned p = 1; p <= 10; ++p) Fill(p, static_cast<uint8_t>(p));
    SetKind(5, 1);
    const uint64_t digest = ImageDigest();
    // Refused: mode 3, source 301, targets 110-301 and the backwards 110-101, target or source
    // 157, target 105 of kind 1, source 105, source 000, reads of 000 and 301, and a range without
    // a source. The reply "   =" is expected for the line with a trailing 0.
    ExpectLines({{"*838101#1013#", "--P"},
                 {"*838101#3011#", "--P"},
                 {"*8381103011011#", "--P"},
                 {"*8381101011011#", "--P"},
                 {"*838157#1011#", "--P"},
                 {"*838101#1571#", "--P"},
                 {"*838105#1011#", "--P"},
                 {"*838102#1051#", "--P"},
                 {"*838102#1052#", "--P"},
                 {"*838101#1572#", "--P"},
                 {"*838101#0001#", "--P"},
                 {"*838101#1011#0#", "   ="},
                 {"*838000##", "--P"},
                 {"*838301##", "--P"},
                 {"*838101105#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

}  // namespace
