// Digit fields, flag and level, the ten targets and the terminal-or-number of the fifteen
// entities, and the number range of code 9540, keyed on the factory image.
#include "engine/image.h"
#include "tests/handlers/handler_fixture.h"

using handler_fixture::HandlerTest;

namespace {

// Entity e's four bytes of the 438 block, with entities counted from 1.
uint8_t* Values438(unsigned e) {
    return g_Entry15Values438 + 4 * (e - 1);
}
// The same layout, for the 443 block.
uint8_t* Values443(unsigned e) {
    return g_Entry15Values443 + 4 * (e - 1);
}
// Records are 24 bytes and indexed by e directly, so entity e starts at 24*e and record 0 is never
// used here.
uint8_t* Table24(unsigned e) {
    return g_Entry15Table24 + 24 * e;
}
// Entity e's 410-byte record, counted from 1.
uint8_t* TerminalWords(unsigned e) {
    return g_Entry15TerminalWords + 410 * (e - 1);
}
// A little-endian 16-bit word: bytes 0x2B 0x01 give 299.
uint16_t Word(const uint8_t* b) {
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// ---- 437-444: digit fields -------------------------------------------------------------------------

TEST_F(HandlerTest, EntityDigitFieldsKeepTheirNeighbours) {
    // These bits are preset around the fields and must still be set after the writes, showing that
    // each field changes only its own bits.
    Values438(1)[0] = 0xF0;
    Values438(1)[1] = 0x0C;
    Values443(15)[0] = 0xFC;
    ExpectLines({{"*437014#", "437=01-4P"},
                 {"*43701#", "437=01-4c"},
                 {"*439013#", "439=01-3P"},
                 {"*43901#", "439=01-3c"},
                 {"*440019#", "440=01-9P"},
                 {"*44001#", "440=01-9c"},
                 {"*442012#", "442=01-2P"},
                 {"*44201#", "442=01-2c"},
                 {"*444153#", "444=15-3P"},
                 {"*44415#", "444=15-3c"}});
    EXPECT_EQ(Values438(1)[0], 0xFF);  // 437 keeps 4 as 3, 439 in bits 3-2
    EXPECT_EQ(Values438(1)[1], 0x9E);
    // 444 = 3 fills bits 1-0 of the 0xFC byte, giving 0xFF.
    EXPECT_EQ(Values443(15)[0], 0xFF);
    ExpectLines({{"*437011#", "437=01-1P"}, {"*43701#", "437=01-1c"}});
    // 437 = 1 is stored as 0 in bits 1-0, taking 0xFF back to 0xFC.
    EXPECT_EQ(Values438(1)[0], 0xFC);

    // 437 refuses 0 and 5, 440 refuses 0, and 439, 442 and 444 refuse 4. Entities 00 and 16 are
    // refused, reads included.
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*437010#", "--P"},
                 {"*437015#", "--P"},
                 {"*440010#", "--P"},
                 {"*439014#", "--P"},
                 {"*442014#", "--P"},
                 {"*444014#", "--P"},
                 {"*437001#", "--P"},
                 {"*437161#", "--P"},
                 {"*43716#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9155: flag and level --------------------------------------------------------------------------

TEST_F(HandlerTest, Code9155SetsFlagAndLevelOverARange) {
    Table24(3)[0] = 0x08;  // bit 3 belongs to another code
    // 9155 takes a first and a last entity, then a flag digit and a level digit; a blank last
    // entity means the first entity alone.
    ExpectLines({{"*91550305"
                  "12#",
                  "9155=03,05-1,2P"},
                 {"*915503##", "9155=03,-1,2c"},
                 {"*915515#03#", "9155=15,-0,3P"},
                 {"*915515##", "9155=15,-0,3c"}});
    // Flag 1 and level 2 give 0x05 and keep bit 3: 0x08 | 0x05 = 0x0D. Flag 0 and level 3 give
    // 0x06 for entity 15. Entity 5 closes the range inclusively, and entity 6 is untouched.
    EXPECT_EQ(Table24(3)[0], 0x0D);
    EXPECT_EQ(Table24(5)[0], 0x05);
    EXPECT_EQ(Table24(6)[0], 0x00);
    EXPECT_EQ(Table24(15)[0], 0x06);
    // Refused: a backwards range, level 4, flag 2, entity 16, a one-digit last entity and a
    // missing value.
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*91550503"
                  "12#",
                  "--P"},
                 {"*915503#14#", "--P"},
                 {"*915503#20#", "--P"},
                 {"*915516#10#", "--P"},
                 {"*9155031#10#", "--P"},  // a last entity of one digit
                 {"*91550305#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9183: ten targets per entity ------------------------------------------------------------------

TEST_F(HandlerTest, Code9183KeepsEachTargetOncePerEntity) {
    // Each entity's list refuses a target it already holds in another item (101, 100 and 415
    // again), while a different entity may hold the same target.
    ExpectLines({{"*9183011101#", "9183=01,1-101P"},
                 {"*9183013101#", "--P"},
                 {"*9183011101#", "9183=01,1-101P"},
                 {"*9183021101#", "9183=02,1-101P"},  // another entity
                 {"*9183012100#", "9183=01,2-100P"},
                 {"*9183014100#", "--P"},
                 {"*9183015415#", "9183=01,5-415P"},
                 {"*9183016421#", "9183=01,6-421P"},
                 {"*9183017499#", "9183=01,7-499P"},
                 {"*9183018415#", "--P"},
                 {"*9183018378#", "9183=01,8-378P"},
                 {"*918301"
                  "1#",
                  "9183=01,1-101c"},
                 {"*918301"
                  "2#",
                  "9183=01,2-100c"},
                 {"*918301"
                  "5#",
                  "9183=01,5-415c"},
                 {"*918301"
                  "8#",
                  "9183=01,8-378c"},
                 {"*918301"
                  "9#",
                  "9183=01,9-000c"}});
    // In a Table24 record, byte 1 + i holds item i's port target and byte 11 + i its value target:
    // 101 is held as 1, 100 as 0x80, 421 as 21 and 378 as 206.
    const uint8_t* rec = Table24(1);
    EXPECT_EQ(rec[1 + 1], 1);
    EXPECT_EQ(rec[11 + 2], 0x80);
    EXPECT_EQ(rec[11 + 6], 21);
    EXPECT_EQ(rec[1 + 8], 206);

    // A value target clears the item's port target, a port target its value target.
    ExpectLines({{"*9183011421#", "--P"},  // 421 is item 6's
                 {"*9183011435#", "9183=01,1-435P"}});
    // Storing 435 put 35 in the value byte and cleared the port byte.
    EXPECT_EQ(rec[1 + 1], 0);
    EXPECT_EQ(rec[11 + 1], 35);
    ExpectLines({{"*9183011201#", "9183=01,1-201P"},
                 {"*918301"
                  "1#",
                  "9183=01,1-201c"}});
    // Port 201 is held as 57 and clears the value byte; 000 afterwards clears the port byte as
    // well.
    EXPECT_EQ(rec[1 + 1], 57);
    EXPECT_EQ(rec[11 + 1], 0);
    ExpectLines({{"*9183011000#", "9183=01,1-000P"}});
    EXPECT_EQ(rec[1 + 1], 0);

    // Item 0 with each of these targets, and entities 16 and 00, are all refused, and nothing is
    // written.
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*9183010416#", "--P"},
                 {"*9183010400#", "--P"},
                 {"*9183010420#", "--P"},
                 {"*9183010436#", "--P"},
                 {"*9183010498#", "--P"},
                 {"*9183010050#", "--P"},
                 {"*9183010500#", "--P"},
                 {"*9183010999#", "--P"},
                 {"*9183010161#", "--P"},
                 {"*9183010379#", "--P"},
                 {"*9183160101#", "--P"},
                 {"*9183000101#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9540: the number range ------------------------------------------------------------------------

TEST_F(HandlerTest, Code9540CountFitsTheRange) {
    // Start, end and count are three three-digit numbers, and the count may not exceed end - start
    // + 1: for 010-019 that limit is 10, for 000-299 it is 300.
    ExpectLines({{"*9540010019010#", "9540=010,019,010P"},
                 {"*9540#", "9540=010,019,010c"},
                 {"*9540010019000#", "9540=010,019,000P"},
                 {"*9540000299300#", "9540=000,299,300P"},
                 {"*9540#", "9540=000,299,300c"}});
    // Each number is stored as a little-endian word, in that order.
    EXPECT_EQ(Word(g_NumberRange9540), 0);
    EXPECT_EQ(Word(g_NumberRange9540 + 2), 299);
    EXPECT_EQ(Word(g_NumberRange9540 + 4), 300);
    // Refused: count 11 for ten numbers, start above end, any end of 300, and count 301.
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*9540010019011#", "--P"},
                 {"*9540020010000#", "--P"},
                 {"*9540300300000#", "--P"},
                 {"*9540000300000#", "--P"},
                 {"*9540000299301#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

// ---- 9542, 9543: a terminal or a number 601-616, and a value -----------------------------------------

TEST_F(HandlerTest, Code9542TakesATerminalOrANumber601To616) {
    // 9542 takes an entity or a range, then either a terminal number or 601-616, and writes the
    // result to byte 404 of each entity's record.
    ExpectLines({{"*954201#616#", "9542=01,-616P"},
                 {"*954201##", "9542=01,-616c"},
                 {"*954202#601#", "9542=02,-601P"},
                 {"*954202##", "9542=02,-601c"},
                 {"*954203#201#", "9542=03,-201P"},
                 {"*954203##", "9542=03,-201c"},
                 {"*95420415"
                  "378#",
                  "9542=04,15-378P"},
                 {"*954215##", "9542=15,-378c"},
                 {"*954205#160#", "9542=05,-160P"},
                 {"*954205##", "9542=05,-160c"}});
    // 616 is held as 255 and 601 as 240. Terminal numbers are held as 57 for 201, 206 for 378 and
    // 108 for 160.
    EXPECT_EQ(TerminalWords(1)[404], 255);
    EXPECT_EQ(TerminalWords(2)[404], 240);
    EXPECT_EQ(TerminalWords(3)[404], 57);
    EXPECT_EQ(TerminalWords(4)[404], 206);
    EXPECT_EQ(TerminalWords(5)[404], 108);
    // A byte that matches no terminal reads back as 000.
    TerminalWords(6)[404] = 220;  // no terminal's PortIndex
    ExpectLines({{"*954206##", "9542=06,-000c"}});

    // Refused: 617, 600, 000, 161, entity 16, a backwards range and a missing value; the digest
    // shows nothing was written.
    const uint64_t digest = ImageDigest();
    ExpectLines({{"*954201#617#", "--P"},
                 {"*954201#600#", "--P"},
                 {"*954201#000#", "--P"},
                 {"*954201#161#", "--P"},
                 {"*954216#101#", "--P"},
                 {"*95420301"
                  "101#",
                  "--P"},
                 {"*9542011#616#", "--P"},  // a last entity of one digit
                 {"*95420105#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

TEST_F(HandlerTest, Code9543KeepsFourDigits) {
    // 9543 writes bytes 406-407 of the same record as a little-endian word and must leave byte 404
    // unchanged.
    const uint8_t before = TerminalWords(1)[404];
    ExpectLines({{"*954301#9999#", "9543=01,-9999P"},
                 {"*954301##", "9543=01,-9999c"},
                 {"*95430215"
                  "0042#",
                  "9543=02,15-0042P"},
                 {"*954315##", "9543=15,-0042c"}});
    EXPECT_EQ(Word(TerminalWords(1) + 406), 9999);
    EXPECT_EQ(Word(TerminalWords(2) + 406), 42);
    EXPECT_EQ(TerminalWords(1)[404], before);  // 9542's byte untouched
    const uint64_t digest = ImageDigest();
    // Entity 00 and a missing value are refused.
    ExpectLines({{"*954300#0001#", "--P"}, {"*95430201#", "--P"}});
    EXPECT_EQ(ImageDigest(), digest);
}

}  // namespace
