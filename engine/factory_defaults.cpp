/*
 * Restores the factory content of the image tables. ApplyRows walks kDefaults once from top to
 * bottom. Each table row picks a destination with its byte size, record size and first record
 * number, and the fill rows after it write values into record and byte ranges of that table. So
 * the position of a row decides both its target and what it overwrites. DefaultsInBounds runs the
 * same walk at compile time, and the static_assert rejects any row that would leave its table.
 * ApplyFactoryDefaults then adds what rows do not express: two packed codes, the three-digit
 * numbers of three terminal ranges and the fixed bytes of g_SystemValues114.
 */
#include "engine/factory_defaults.h"

#include "engine/conversions.h"
#include "engine/image.h"

// The factory content as data. A table row names a table, its record size and the number of its
// first record (0 or 1; a table without records is one record numbered 0); the fill rows that
// follow write a value into a byte range of a record range of that table. A fill's value rises
// by Step per record and by ByteStep per byte. Later rows overwrite earlier ones, so a general
// fill comes before its exceptions. Everything not written stays 0.
namespace {

// Put in First to mean every record of the current table; Last is then ignored and the range comes
// from the table's size, so no fill can name record 65535 itself.
inline constexpr uint16_t kAll = 0xFFFF;

// One row type serves both kinds of entry: a table row fills only StartsTable and the four table
// fields, a fill row only the record, byte and value fields, and the unused fields stay 0.
struct DefaultRow {
    bool StartsTable;
    // Base of the table that the following fill rows write into.
    uint8_t* Table;
    // Byte size of the whole table; its record count is Size / RecordSize rounded down, so
    // trailing bytes short of a full record are never written.
    uint32_t Size;
    // Bytes per record; ByteLast of every fill must stay below it.
    uint16_t RecordSize;
    // Number given to the record at byte 0, so record r starts at (r - FirstNumber) * RecordSize.
    uint16_t FirstNumber;
    uint16_t First, Last;  // records; First = kAll for every record
    // Inclusive byte offsets inside each record.
    uint16_t ByteFirst, ByteLast;
    // Value goes to ByteFirst of record First; Step adds per record after First and ByteStep per
    // byte after ByteFirst, and the two add up, so the last byte of the last record gets the
    // largest value.
    uint8_t Value, Step, ByteStep;
};

// Table row; the fill fields are left 0 and never read for it.
constexpr DefaultRow Tab(uint8_t* t, uint32_t size, uint16_t recordSize, uint16_t firstNumber) {
    return {true, t, size, recordSize, firstNumber, 0, 0, 0, 0, 0, 0, 0};
}
// The whole table taken as one record numbered 0, so All(b, v) writes byte b of the table exactly
// once.
constexpr DefaultRow Plain(uint8_t* t, uint32_t size) {
    return Tab(t, size, static_cast<uint16_t>(size), 0);
}
// Bytes b0-b1 of every record.
constexpr DefaultRow All(uint16_t b0, uint16_t b1, uint8_t v) {
    return {false, nullptr, 0, 0, 0, kAll, 0, b0, b1, v, 0, 0};
}
// Single byte b of every record.
constexpr DefaultRow All(uint16_t b, uint8_t v) {
    return All(b, b, v);
}
// Bytes b0-b1 of records r0-r1, the value rising by step per record.
constexpr DefaultRow Recs(uint16_t r0, uint16_t r1, uint16_t b0, uint16_t b1, uint8_t v, uint8_t step = 0) {
    return {false, nullptr, 0, 0, 0, r0, r1, b0, b1, v, step, 0};
}
// One byte of one record, with no step.
constexpr DefaultRow Rec(uint16_t r, uint16_t b, uint8_t v) {
    return Recs(r, r, b, b, v);
}
// Bytes b0-b1 of every record, the value rising by one per byte.
constexpr DefaultRow Rising(uint16_t b0, uint16_t b1, uint8_t v) {
    return {false, nullptr, 0, 0, 0, kAll, 0, b0, b1, v, 0, 1};
}

// sizeof t gives the byte size only for an array; a table known by pointer, such as
// g_DialNumbers168, goes through Tab with its byte count spelled out.
#define TABLE(t, recordSize, firstNumber) Tab(t, sizeof t, recordSize, firstNumber)
// Whole table as one record; see Plain.
#define PLAIN(t) Plain(t, sizeof t)

// clang-format off
constexpr DefaultRow kDefaults[] = {
    // ---- areas of the directory ----
    TABLE(g_PortRecords, 52, 1),
    All(0, 0xE0), Recs(105, 108, 0, 0, 0xE4),
    All(1, 0x9E), Recs(105, 108, 1, 1, 0xBE), Recs(117, 128, 1, 1, 0x9C),
    All(2, 0x81), All(3, 0x80), All(4, 12, 0xFF), All(16, 0x90),
    Recs(129, 248, 17, 17, 0x08),
    Recs(1, 4, 19, 24, 0xFF), Recs(1, 4, 27, 32, 0xFF),
    All(42, 0x09), All(44, 0x10), All(46, 0x53), Recs(105, 108, 47, 47, 0x40),

    TABLE(g_Entry48Records, 20, 1),
    All(0, 0x1A), All(2, 0x10), All(4, 0x04), All(12, 0x04),

    PLAIN(g_SystemValues3),   // bytes 28-31: codes 000 and 083, written from their constants
    All(0, 0x10), All(2, 0xA0), All(3, 0x02), All(4, 0x48), All(5, 0xC0), All(7, 0x40),
    All(8, 0x0F), All(9, 0xD0), All(12, 0x30), All(14, 0xC0), All(15, 0x04), All(16, 0x08),
    All(17, 0xAB), All(18, 0x20), All(19, 0x30), All(20, 0x32), All(21, 0x99), All(23, 0x11),
    All(24, 0xA8), All(25, 0x08), All(26, 0x33), All(32, 0x60), All(33, 0x03), All(42, 0x01),
    All(45, 46, 0x02),

    PLAIN(g_Area005),
    All(2, 0x80),

    TABLE(g_SystemValues6, 16, 0),  // groups of 16 bytes: 1, 2, 3, 4 at bytes 8-11 of groups 0-9
    Rec(0, 0, 0x20),
    Recs(0, 9, 8, 8, 0x01), Recs(0, 9, 9, 9, 0x02), Recs(0, 9, 10, 10, 0x03), Recs(0, 9, 11, 11, 0x04),

    TABLE(g_Entry4Values, 4, 1),
    All(2, 3, 0x10),

    TABLE(g_Area008, 8, 0),
    All(0, 0x40), Rec(0, 0, 0x41),

    TABLE(g_DigitTables, 10, 0),
    Rec(1, 9, 0x01),

    TABLE(g_Area010, 12, 0),
    All(0, 9, 0x20),

    TABLE(g_DialNumbers142, 8, 1),
    Rec(1, 0, 0xA9), Rec(2, 0, 0x18), Recs(3, 5, 0, 0, 0x1A), Recs(6, 10, 0, 0, 0xAA),
    Recs(1, 2, 1, 1, 0x9A), Rec(3, 1, 0xA0), Rec(4, 1, 0x60), Rec(5, 1, 0x80), Rec(6, 1, 0x51),
    Rec(7, 1, 0x52), Rec(8, 1, 0x55), Rec(9, 1, 0x45), Rec(10, 1, 0x62),
    Rec(2, 2, 0x99), Rec(2, 3, 0xA0),

    PLAIN(g_NumberLengthTable),
    All(1, 3, 0x02), All(4, 7, 0x01),

    PLAIN(g_NumberPlan),
    All(0, 0xA0), All(13, 0x80), All(14, 0x90),

    PLAIN(g_Owner7Numbers),
    All(0, 0x7A), Rising(1, 4, 0x71), All(16, 0x75), All(22, 0x77), Rising(41, 48, 0x51),
    Rising(81, 86, 0x61), All(99, 0x4A),

    // g_PortNumbers: ApplyDefaultNumbering

    PLAIN(g_SystemValues18),
    All(0, 0x02), All(8, 0x02),

    PLAIN(g_SystemValues20),
    All(8, 0x32), All(12, 0x30), All(13, 0xA0), All(19, 0x06), All(21, 0x0C), All(28, 0x80),
    All(34, 0x01), All(36, 0x45),

    TABLE(g_Area026, 4, 0),
    All(0, 0xAA),

    TABLE(g_Area030, 8, 0),
    Rec(0, 1, 0xA1), Rec(1, 1, 0xA8), Rec(0, 2, 0x2A), Rec(1, 2, 0xAA),

    TABLE(g_Words9315, 12, 0),  // items 0-63 across the four 192-byte groups
    All(0, 0x68),
    Rec(0, 0, 0x00), Recs(14, 16, 0, 0, 0x00), Recs(30, 32, 0, 0, 0x00), Recs(46, 48, 0, 0, 0x00),
    Recs(62, 63, 0, 0, 0x00),
    Rec(2, 0, 0xB4), Rec(8, 0, 0xB4), Rec(18, 0, 0xB4), Rec(24, 0, 0xB4),
    Recs(3, 4, 0, 0, 0x78), Rec(9, 0, 0x78), Recs(19, 20, 0, 0, 0x78), Rec(25, 0, 0x78),
    Recs(5, 7, 0, 0, 0x5A), Rec(10, 0, 0x5A), Recs(21, 23, 0, 0, 0x5A), Rec(26, 0, 0x5A),
    Rec(11, 0, 0x3C), Rec(27, 0, 0x3C),
    Recs(12, 13, 0, 0, 0x2D), Recs(28, 29, 0, 0, 0x2D),
    Rec(1, 1, 0x01), Rec(17, 1, 0x01), Recs(33, 45, 1, 1, 0x01), Recs(49, 61, 1, 1, 0x01),
    All(2, 0x68),
    Rec(0, 2, 0x00), Recs(14, 16, 2, 2, 0x00), Recs(30, 32, 2, 2, 0x00), Recs(46, 48, 2, 2, 0x00),
    Recs(62, 63, 2, 2, 0x00),
    Rec(2, 2, 0xB4), Rec(8, 2, 0xB4), Rec(18, 2, 0xB4), Rec(24, 2, 0xB4),
    Recs(3, 4, 2, 2, 0x96), Recs(19, 20, 2, 2, 0x96),
    Recs(5, 7, 2, 2, 0x78), Recs(9, 10, 2, 2, 0x78), Recs(21, 23, 2, 2, 0x78), Recs(25, 26, 2, 2, 0x78),
    Rec(11, 2, 0x5A), Rec(27, 2, 0x5A),
    Recs(12, 13, 2, 2, 0x34), Rec(29, 2, 0x34), Rec(28, 2, 0x3C),
    Rec(1, 3, 0x01), Rec(17, 3, 0x01), Recs(33, 45, 3, 3, 0x01), Recs(49, 61, 3, 3, 0x01),
    All(4, 0x68),
    Rec(0, 4, 0x00), Recs(14, 16, 4, 4, 0x00), Recs(30, 32, 4, 4, 0x00), Recs(46, 48, 4, 4, 0x00),
    Recs(62, 63, 4, 4, 0x00),
    Rec(1, 4, 0xE0), Rec(17, 4, 0xE0),
    Rec(2, 4, 0xF0), Rec(8, 4, 0xF0), Rec(18, 4, 0xF0), Rec(24, 4, 0xF0),
    Recs(3, 7, 4, 4, 0xB4), Recs(19, 23, 4, 4, 0xB4),
    Recs(9, 10, 4, 4, 0x96), Recs(25, 26, 4, 4, 0x96),
    Rec(11, 4, 0x78), Rec(27, 4, 0x78),
    Recs(12, 13, 4, 4, 0x5A), Recs(28, 29, 4, 4, 0x5A),
    Rec(1, 5, 0x01), Rec(17, 5, 0x01), Recs(33, 45, 5, 5, 0x01), Recs(49, 61, 5, 5, 0x01),

    TABLE(g_HalfHourPatterns, 12, 0),
    All(0, 3, 0xFF), All(4, 8, 0xAA), Recs(0, 0, 4, 8, 0x55), Recs(3, 3, 4, 8, 0x55),
    All(9, 0xAA), Rec(0, 9, 0x5A), Rec(3, 9, 0x5A), All(10, 0xAA), All(11, 0xAF),

    TABLE(g_Entry48Texts9284, 15, 1),
    All(12, 0x01),

    TABLE(g_Entry15PortGrid, 24, 0),
    Rec(1, 0, 0x01), Rec(1, 1, 0x02), Rec(1, 2, 0x03), Rec(1, 3, 0x04),

    PLAIN(g_SystemValues40),
    All(1, 0x51), All(4, 0x10), All(5, 0x44), All(8, 0x33), All(28, 0x99), All(35, 0x05),
    All(36, 0x01), All(38, 0x18), All(39, 0x40), All(40, 0x18), All(41, 0x60), All(55, 0x05),

    TABLE(g_Entry15Table20, 20, 0),
    All(1, 0x04), All(5, 0x10), All(8, 0x04), All(9, 0x10), Recs(1, 15, 14, 17, 0x01, 1),

    TABLE(g_Area044, 4, 0),
    All(0, 3, 0x0A),

    TABLE(g_PortRecords12B, 12, 1),
    All(0, 0x01), Recs(105, 108, 0, 0, 0x05), All(10, 11, 0x01),

    TABLE(g_Entry48Params, 16, 1),
    All(0, 0x04), All(10, 0x22), All(11, 0xC4), All(12, 0xD3),

    TABLE(g_Entry96Records, 12, 1),
    All(0, 0x01), All(3, 0x20), All(6, 0x30), All(7, 0x02),

    PLAIN(g_SystemValues55),
    All(0, 0x1C), All(1, 0x01), All(2, 0x08), All(3, 0x10), All(4, 0x21), All(5, 0xC0),
    All(7, 0x20), All(8, 0x53), All(9, 0x60), All(10, 0x0F), All(12, 0x04), All(14, 0x31),
    All(15, 0x53), All(16, 0x22), All(17, 0x72), All(18, 19, 0x22), All(20, 0x44), All(21, 22, 0x13),

    TABLE(g_Entry64Records, 20, 1),
    Rec(18, 0, 0x0A),
    Rec(1, 1, 0x17), Rec(2, 1, 0x11), Rec(3, 1, 0xA1), Rec(4, 1, 0xA8), Rec(16, 1, 0xA8),
    Rec(5, 1, 0xA5), Recs(6, 15, 1, 1, 0xAA), Rec(17, 1, 0xA9), Rec(18, 1, 0xA7),
    Recs(1, 2, 2, 2, 0x70), Rec(3, 2, 0x2A), Rec(4, 2, 0xAA), Rec(5, 2, 0xA0), Recs(16, 18, 2, 2, 0xA0),
    Recs(6, 7, 2, 2, 0x36), Recs(8, 9, 2, 2, 0x39), Recs(10, 11, 2, 2, 0x33), Recs(12, 13, 2, 2, 0x77),
    Recs(14, 15, 2, 2, 0x88),
    Rec(6, 3, 0xA8), Rec(8, 3, 0xA8), Rec(10, 3, 0xA8), Rec(12, 3, 0xA8), Rec(14, 3, 0xA8),
    Rec(7, 3, 0xA9), Rec(9, 3, 0xA9), Rec(11, 3, 0xA9), Rec(13, 3, 0xA9), Rec(15, 3, 0xA9),
    Recs(6, 15, 4, 4, 0xA0),
    Recs(1, 2, 8, 8, 0x68), Rec(5, 8, 0x68), Recs(6, 9, 8, 8, 0x78), Recs(12, 15, 8, 8, 0x78),
    Recs(10, 11, 8, 8, 0x3C), Recs(16, 17, 8, 8, 0x34), Rec(18, 8, 0x1E),
    Recs(1, 2, 9, 9, 0x01), Rec(5, 9, 0x01),
    Recs(1, 2, 10, 10, 0x68), Rec(5, 10, 0x68), Recs(6, 9, 10, 10, 0x78), Recs(12, 15, 10, 10, 0x78),
    Recs(10, 11, 10, 10, 0x3C), Recs(16, 17, 10, 10, 0x34), Rec(18, 10, 0x28),
    Recs(1, 2, 11, 11, 0x01), Rec(5, 11, 0x01),
    Recs(1, 2, 12, 12, 0xE0), Rec(5, 12, 0x68), Recs(6, 9, 12, 12, 0x78), Recs(12, 15, 12, 12, 0x78),
    Recs(10, 11, 12, 12, 0x3C), Recs(16, 17, 12, 12, 0x3C), Rec(18, 12, 0x34),
    Recs(1, 2, 13, 13, 0x01), Rec(5, 13, 0x01),
    Recs(1, 2, 14, 14, 0x09), Rec(5, 14, 0x0B), Recs(6, 9, 14, 14, 0x11), Recs(12, 15, 14, 14, 0x11),
    Recs(10, 11, 14, 14, 0x08), Recs(16, 18, 14, 14, 0x0A),

    PLAIN(g_SystemValues58),
    All(3, 0x09),

    TABLE(g_Entry5Values9203, 4, 1),
    Rec(2, 0, 0x01), Rec(5, 0, 0x01), Rec(3, 0, 0x02),
    All(1, 0x61),
    All(2, 0x05), Recs(4, 5, 2, 2, 0x00),
    All(3, 0x44), Recs(4, 5, 3, 3, 0x00),

    TABLE(g_Area062, 6, 1),
    Recs(3, 4, 0, 3, 0x20), Recs(2, 3, 4, 5, 0x20),

    PLAIN(g_SystemValues63),
    All(1, 0x02), All(2, 0x01), All(11, 0x20),

    TABLE(g_Area064, 8, 0),
    All(0, 0x01), All(5, 0x13),

    TABLE(g_Area069, 24, 0),
    Recs(0, 3, 0, 23, 0xFF),

    PLAIN(g_SystemValues78),
    All(8, 0x15),

    PLAIN(g_SystemValues80),  // bytes 40-215 are g_Entry4Records (below)
    All(8, 0x11), All(9, 0x09), All(10, 0x04), All(11, 0x0F), All(12, 0x80), All(13, 0x20),
    All(34, 0x20), All(35, 0x01), All(36, 0x03), All(38, 0x11), All(39, 0x01), All(40, 0x40),
    All(41, 0x50), All(74, 0x20), All(75, 77, 0xA0), All(80, 0x01), All(85, 0x50), All(118, 0x20),
    All(119, 121, 0xA0), All(129, 0x50), All(162, 0x20), All(163, 165, 0xA0), All(173, 0x50),
    All(206, 0x20), All(207, 209, 0xA0), All(250, 0x20), All(294, 0x20), All(338, 0x20),
    All(382, 0x20), All(426, 0x20), All(470, 0x20), All(481, 0x22), All(482, 0x41), All(483, 0x04),
    All(484, 0x10), All(485, 0x32), All(486, 487, 0xAA), All(489, 0x11),

    TABLE(g_Entry15Table4, 4, 0),
    All(2, 0x21), Recs(0, 1, 2, 2, 0x11), All(3, 0x02),

    TABLE(g_PortRecords126, 126, 1),
    All(0, 0x02), Recs(129, 248, 0, 0, 0x00), All(1, 12, 0xFF),

    TABLE(g_Entry96Nibbles, 4, 1),
    All(1, 0x01),

    TABLE(g_Entry6Records, 16, 1),
    All(1, 0x02), All(10, 0x5A), All(12, 0x01),

    TABLE(g_Entry48Table8, 8, 1),
    All(0, 1, 0x01), All(2, 0x03), All(3, 0x01),

    TABLE(g_Numbers165, 4, 1),
    Recs(1, 3, 0, 0, 0x01), Rec(4, 0, 0x02), Recs(5, 7, 0, 0, 0x02, 1),
    Recs(1, 7, 1, 1, 0xAA),
    Rec(1, 2, 0x36), Rec(7, 2, 0x36), Rec(2, 2, 0x39), Rec(3, 2, 0x33), Rec(6, 2, 0x33),
    Rec(4, 2, 0x77), Rec(5, 2, 0x88),

    TABLE(g_Numbers166, 4, 1),
    Recs(1, 3, 0, 0, 0x01, 1), Rec(4, 0, 0x03), Rec(5, 0, 0x04),
    Recs(1, 5, 1, 1, 0xAA),
    Rec(1, 2, 0x33), Rec(2, 2, 0x10), Rec(3, 2, 0x41), Rec(4, 2, 0x61), Rec(5, 2, 0x36),

    TABLE(g_Entry4Values9303, 4, 1),
    All(0, 0x09), Recs(3, 4, 0, 0, 0x08),
    All(1, 0x0A), Recs(3, 4, 1, 1, 0x08),
    All(2, 0x0A), Rec(3, 2, 0x0F), Rec(4, 2, 0x08),

    TABLE(g_Area092, 4, 0),
    All(0, 0x09), All(1, 2, 0x0A),

    PLAIN(g_SystemValues99),
    All(0, 0x12), All(1, 0x20),

    TABLE(g_Entry6Values, 4, 1),
    All(1, 0x01),

    TABLE(g_Port104Records, 8, 1),
    All(1, 0x20), Recs(105, 128, 1, 1, 0x00), All(2, 3, 0x33), All(4, 0x22), All(5, 0xA1),
    All(6, 0x44), All(7, 0xA0),

    TABLE(g_Port3ddRecords, 20, 1),
    All(11, 0x44), All(12, 0xA0), All(16, 17, 0xAA),

    TABLE(g_Entry15Table16, 16, 0),
    Rising(0, 11, 0x01), Recs(8, 15, 12, 12, 0x01), Recs(1, 7, 13, 13, 0x01, 1),
    Recs(9, 15, 13, 13, 0x01, 1), All(14, 0x01),

    // g_PortRecords16: the default key assignments

    TABLE(g_Entry48Status, 12, 1),
    All(2, 9, 0x97),

    PLAIN(g_SystemValues122),
    All(0, 1, 0x5A), All(117, 118, 0x01), All(119, 0x02), All(120, 0x81), All(121, 0x03),
    All(122, 0x81), All(123, 0x11), All(124, 0x02), All(125, 0x29), All(126, 0x04), All(127, 0x03),
    All(128, 0x05), All(129, 0x04), All(130, 132, 0x05), All(133, 0x03), All(134, 0x11),
    All(135, 0x23), All(136, 0x11), All(137, 0x23), All(138, 0x12),

    TABLE(g_PortRecords4B, 4, 1),
    All(1, 0x01),

    PLAIN(g_Area128),
    All(0, 0xAA), All(1, 0x10), All(2, 0x01), All(4, 0xAA), All(5, 0x20), All(6, 0x01),
    All(8, 0xAA), All(9, 0x41), All(10, 0x02), All(12, 0xAA), All(13, 0x33), All(14, 0x03),
    All(16, 0xAA), All(17, 0x61), All(18, 0x03),

    PLAIN(g_SystemValues130),
    All(0, 0x20), All(2, 0xC9), All(3, 0x03), All(4, 0xCC), All(5, 0x03), All(6, 0xD8),
    All(7, 0x03), All(8, 0xDE), All(9, 0x03), All(10, 0xE2), All(11, 0x03), All(12, 0xE4),
    All(13, 0x03), All(14, 0xE6), All(15, 0x03), All(16, 0xBC), All(17, 0x02), All(26, 145, 0x05),

    PLAIN(g_SystemValues132),
    All(1, 0x04), All(2, 0x01),

    PLAIN(g_SystemValues139),
    All(0, 0x01),

    TABLE(g_PortValues364, 4, 1),
    All(2, 3, 0xAA),

    PLAIN(g_Entry48Bits),
    All(0, 5, 0xFF),

    PLAIN(g_SystemValues148),
    All(0, 0x01), All(1, 0x02), All(2, 0x06), All(3, 0x0A),

    TABLE(g_PortRecords144, 144, 1),
    Recs(1, 4, 0, 143, 0x11), Recs(5, 104, 0, 143, 0xAA),

    TABLE(g_Entry15Table180, 180, 0),
    All(0, 0x07), All(1, 0x01), All(172, 174, 0x01), All(176, 0x01),

    TABLE(g_Area151, 12, 0),
    All(8, 0x0B),

    // ---- tables outside the directory ----
    PLAIN(g_Entry15Bytes),
    All(0, 14, 0x01),

    Tab(g_DialNumbers168, kDialNumbers168Bytes, 6, 1),
    Rec(1, 0, 0xAA), Recs(2, 4, 0, 0, 0xA1), Rec(5, 0, 0xA5), Rec(6, 0, 0xA7), Rec(7, 0, 0x10),
    Rec(8, 0, 0xA9), Rec(9, 0, 0xA8),
    Rec(2, 1, 0x2A), Rec(3, 1, 0x8A), Rec(4, 1, 0x9A), Rec(8, 1, 0x9A), Rec(5, 1, 0x7A),
    Rec(6, 1, 0xA0), Rec(9, 1, 0xAA),

    TABLE(g_PortIpTable, 8, 1),  // bytes 6-7: port 50101-50156 and 50201-50248
    Recs(1, 56, 6, 6, 0xB5, 1), Recs(57, 104, 6, 6, 0x19, 1),
    Recs(1, 56, 7, 7, 0xC3), Recs(57, 104, 7, 7, 0xC4),

    TABLE(g_ItemAddressTable, 4, 0),
    Recs(0, 12, 0, 0, 0xC0), Recs(0, 12, 1, 1, 0xA8), Recs(0, 12, 2, 2, 0x01),
    Recs(0, 6, 3, 3, 0x6F, 1), Recs(7, 12, 3, 3, 0x79, 1),

    PLAIN(g_Port9402),
    All(0, 0x50), All(1, 0xC3),

    PLAIN(g_Port9423),
    All(0, 0x62), All(1, 0xEA),

    TABLE(g_Entry32Numbers161, 4, 1),
    Recs(1, 2, 0, 0, 0x01), Rec(1, 1, 0xA8), Rec(2, 1, 0xA9), Recs(1, 2, 2, 2, 0xA0),

    PLAIN(g_Entry15Values604),
    All(0, 14, 0x01),

    TABLE(g_Entry15PortWords, 15, 1),
    Rec(1, 0, 0xE7), Rec(16, 0, 0x03),
    Rec(1, 1, 0x03), Rec(18, 1, 0xE7),
    Rec(3, 2, 0xE7), Rec(18, 2, 0x03),
    Rec(3, 3, 0x03), Rec(20, 3, 0xE7),
    Rec(5, 4, 0xE7), Rec(20, 4, 0x03),
    Rec(5, 5, 0x03), Rec(22, 5, 0xE7),
    Rec(7, 6, 0xE7), Rec(22, 6, 0x03),
    Rec(7, 7, 0x03), Rec(24, 7, 0xE7),
    Rec(9, 8, 0xE7), Rec(24, 8, 0x03),
    Rec(9, 9, 0x03), Rec(26, 9, 0xE7),
    Rec(11, 10, 0xE7), Rec(26, 10, 0x03),
    Rec(11, 11, 0x03), Rec(28, 11, 0xE7),
    Rec(13, 12, 0xE7), Rec(28, 12, 0x03),
    Rec(13, 13, 0x03), Rec(30, 13, 0xE7),
    Rec(15, 14, 0xE7), Rec(30, 14, 0x03),

    PLAIN(g_Entry15Values120),
    All(0, 14, 0x01),

    TABLE(g_PairSlots104, 2, 0),
    Rec(2, 0, 0x0D), Rec(3, 0, 0x09), Rec(4, 0, 0x05), Rec(5, 0, 0x01),

    TABLE(g_Entry15Values438, 4, 1),
    All(0, 0x10), All(1, 0x31), All(2, 0x20), All(3, 0x10),

    TABLE(g_PortNumberRecords, 10, 1),
    Rec(1, 0, 0x1A), Recs(2, 10, 0, 0, 0x11, 1), Rec(11, 0, 0x2A), Recs(12, 16, 0, 0, 0x21, 1),
    Recs(17, 22, 0, 0, 0x34, 1), Rec(23, 0, 0x4A), Rec(24, 0, 0x41), Rec(41, 0, 0x5A),
    Recs(42, 48, 0, 0, 0x51, 1), Recs(57, 60, 0, 0, 0x26, 1), Rec(61, 0, 0x3A),
    Recs(62, 64, 0, 0, 0x31, 1), Recs(97, 104, 0, 0, 0x42, 1), Rec(105, 0, 0x58), Rec(106, 0, 0x59),

    PLAIN(g_LanAddresses),
    All(0, 0xC0), All(1, 0xA8), All(2, 0x01), All(3, 0x64), All(4, 6, 0xFF),
    All(8, 0xC0), All(9, 0xA8), All(10, 0x01), All(11, 0x02),

    TABLE(g_LanAddressesB, 4, 0),
    All(0, 0xC0), All(1, 0xA8), All(2, 0x01),
    Recs(1, 1, 0, 2, 0xFF), Recs(3, 4, 0, 2, 0x00),
    Rec(0, 3, 0x04), Rec(2, 3, 0x02),

    PLAIN(g_Port9409),
    All(0, 0x86), All(1, 0x1F),

    PLAIN(g_Owner161Number),
    All(0, 0x16), All(1, 0x10),

    PLAIN(g_Range9146),
    All(0, 1, 0x0F),

    PLAIN(g_Owner8Numbers),
    All(0, 0x41),

    TABLE(g_Numbers9210, 18, 0),
    Recs(0, 2, 16, 17, 0xA0),

    PLAIN(g_Value9214),
    All(0, 0x33),

    TABLE(g_Port3ddValues742, 4, 1),
    All(0, 0x01),

    TABLE(g_Entry15TerminalWords, 410, 1),
    All(0, 403, 0xFF), All(404, 0x01),

    TABLE(g_PortRecords12A, 12, 1),
    All(0, 1, 0x10), All(2, 0x34), All(3, 0x07),
    All(5, 0x10), Recs(105, 108, 5, 5, 0x00), Recs(129, 248, 5, 5, 0x00),
    All(6, 0x02), All(7, 0x01), All(10, 0x01), All(11, 0x40),

    TABLE(g_DialNumbers371, 6, 1),
    Rec(1, 0, 0xA7), Recs(2, 10, 0, 0, 0xA8), Rec(11, 0, 0xA9),
    Recs(1, 10, 1, 1, 0xA0, 1), Rec(11, 1, 0xA0),

    TABLE(g_EntryBits433, 2, 1),
    All(1, 0x80),

    TABLE(g_PortRecords8, 8, 1),
    All(2, 0x04), All(5, 0x04),

    PLAIN(g_LooseValuesD),
    All(1, 15, 0x01), All(24, 0x04), All(25, 0x01), All(33, 0x31),

    TABLE(g_PortGroupValues743, 4, 1),
    All(0, 0x22),

    TABLE(g_Entry48Extra, 4, 1),
    All(0, 0x22),

    TABLE(g_Port104Marks, 8, 1),
    All(0, 0x63),

    PLAIN(g_PortList825),
    All(0, 0x01),

    PLAIN(g_Address9430),
    All(0, 0xC0), All(1, 0xA8), All(2, 0x01), All(3, 0x03),

    PLAIN(g_Port9431),
    All(0, 0xC4), All(1, 0x13), All(2, 0xDC), All(3, 0xFF),

    PLAIN(g_Port9432),
    All(0, 0xE2), All(1, 0xD6), All(2, 0xEC), All(3, 0xD6), All(4, 0xF6), All(5, 0xD6),
    All(7, 0xD7), All(8, 0x0A), All(9, 0xD7), All(10, 0x14), All(11, 0xD7), All(12, 0x1E),
    All(13, 0xD7), All(14, 0x28), All(15, 0xD7),

    PLAIN(g_Address9433),
    All(0, 0xC0), All(1, 0xA8), All(2, 3, 0x01),

    PLAIN(g_Value9434),
    All(0, 0x01),

    PLAIN(g_Address9437),
    All(0, 0xC0), All(1, 0xA8), All(2, 0x01), All(3, 0x02),

    PLAIN(g_Value9438),
    All(0, 0x44),

    TABLE(g_ScheduleTable, 8, 0),  // 28 entries of 8 bytes per schedule; schedules 1-15
    Recs(28, 28 * 16 - 1, 5, 6, 0x01),

    TABLE(g_Entry15Records, 300, 0),  // records 1-15
    Rec(1, 0, 0x20),
    Recs(1, 15, 2, 2, 0x91), Recs(1, 15, 3, 3, 0x92), Recs(1, 15, 4, 4, 0x93), Recs(1, 15, 5, 5, 0x11),
    Recs(1, 15, 8, 11, 0x10), Recs(1, 15, 12, 12, 0x02), Recs(1, 15, 13, 13, 0x10),
    Recs(1, 15, 16, 16, 0x30), Recs(1, 15, 17, 17, 0x91), Recs(1, 15, 18, 18, 0x92),
    Recs(1, 15, 19, 19, 0x93), Recs(1, 15, 20, 20, 0x12), Recs(1, 15, 23, 23, 0x01),
    Recs(1, 15, 34, 34, 0x0B), Recs(1, 15, 46, 46, 0x0B), Recs(1, 15, 58, 58, 0x0B),
    Recs(1, 15, 70, 70, 0x0B), Recs(1, 15, 82, 82, 0x0B), Recs(1, 15, 94, 94, 0x0B),
    Recs(1, 15, 106, 106, 0x0B), Recs(1, 15, 118, 118, 0x0B), Recs(1, 15, 130, 130, 0x0B),
    Recs(1, 15, 142, 142, 0x0B), Recs(1, 15, 154, 154, 0x0B), Recs(1, 15, 166, 166, 0x0B),
    Recs(1, 15, 178, 178, 0x0B), Recs(1, 15, 190, 190, 0x0B), Recs(1, 15, 202, 202, 0x0B),
    Recs(1, 15, 214, 214, 0x0B), Recs(1, 15, 226, 226, 0x0B), Recs(1, 15, 238, 238, 0x0B),
    Recs(1, 15, 250, 250, 0x0B), Recs(1, 15, 262, 262, 0x0B), Recs(1, 15, 266, 266, 0x01),

    TABLE(g_Entry15Values688, 4, 0),
    Recs(1, 15, 1, 1, 0x20),

    TABLE(g_Entry15Values9160, 4, 1),
    All(0, 0x40),

    TABLE(g_PortValues9160, 4, 1),
    All(0, 0x40),

    PLAIN(g_LooseValuesA),
    All(0, 0x24), All(1, 0x02), All(4, 0x1C), All(5, 0x09), All(7, 0x02), All(8, 0x01),
    All(9, 0x03), All(16, 23, 0x01),

    PLAIN(g_Values9212),
    All(0, 2, 0x33),

    TABLE(g_Entry48Lists, 254, 1),
    All(0, 249, 0xFF),

    TABLE(g_Port104Values836, 8, 1),
    All(0, 4, 0xFF),

    PLAIN(g_Values9536),
    All(0, 31, 0x40),

    PLAIN(g_Range9170),
    All(0, 1, 0x01),

    PLAIN(g_LooseValuesC),
    All(0, 0x30), All(1, 0x03), All(3, 0x51), All(4, 0x22), All(7, 0x09), All(8, 0x10),
    All(9, 0x13),

    PLAIN(g_Value122),
    All(0, 0xA1),

    PLAIN(g_Entry15Modes9167),
    All(0, 14, 0x90),

    PLAIN(g_PortModes9167),
    All(0, 247, 0x50),

    TABLE(g_PortRecords4, 4, 1),
    All(0, 0x54), All(1, 0x35), All(2, 0x05),

    Tab(g_Entry4Records, kEntry4RecordsBytes, kEntry4RecordSize, 1),  // bytes 40-215 of g_SystemValues80
    Rec(1, 0, 0x40), All(1, 0x50), All(34, 0x20), All(35, 37, 0xA0), Rec(1, 40, 0x01),

    TABLE(g_DialNumbers9329, 8, 1),
    Rec(1, 0, 0x1A), Rec(2, 0, 0xA1), Rec(3, 0, 0xA8), Rec(1, 1, 0x40), Rec(2, 1, 0x2A),
    Rec(3, 1, 0xAA),

    PLAIN(g_ByteTable90),
    All(0, 89, 0x01), All(1, 0x02),

    TABLE(g_DialNumbers9308, 8, 1),
    Rec(1, 0, 0x1A), Rec(2, 0, 0xA1), Rec(3, 0, 0xA8), Rec(1, 1, 0x40), Rec(2, 1, 0x2A),
    Rec(3, 1, 0xAA),

    TABLE(g_Entry9Nibbles749, 4, 1),
    All(0, 3, 0x33), Recs(2, 2, 0, 3, 0x11), Recs(6, 8, 0, 3, 0x11), Recs(9, 9, 0, 3, 0x22),

    PLAIN(g_Values9328),
    All(0, 0x1F), All(1, 0x1A), All(2, 0x19), All(3, 0x25), All(4, 0x21), All(5, 0x1D),
    All(6, 0x25), All(7, 0x1F), All(8, 0x1D), All(9, 11, 0xFA), All(12, 0x1C), All(13, 0x17),
    All(14, 0x14), All(15, 0x1F), All(16, 0x19), All(17, 0x18), All(18, 0x1F), All(19, 0x19),
    All(20, 0x18), All(21, 23, 0xFA),

    PLAIN(g_Values9356),
    All(0, 2, 0x06), All(3, 0x3C),

    PLAIN(g_LooseValuesB),
    All(0, 0x01), All(1, 0x02), All(2, 0x80), All(3, 0xAA), All(4, 0x10), All(5, 0xAA),
    All(6, 0x41), All(7, 0xAA), All(8, 0x61), All(13, 0x07), All(14, 0x46), All(15, 0x80),

    PLAIN(g_PrefixTable),  // every entry free
    All(0, sizeof g_PrefixTable - 1, 0xFF),
};
// clang-format on

#undef TABLE
#undef PLAIN

// Every fill lies inside its table and keeps its values within a byte.
constexpr bool DefaultsInBounds() {
    // Last table row seen; null until the first table row.
    const DefaultRow* table = nullptr;
    for (const DefaultRow& row : kDefaults) {
        if (row.StartsTable) {
            // A zero record size would divide by zero below, a record larger than the table would
            // give no records, and FirstNumber is held to 0 or 1.
            if (row.RecordSize == 0 || row.RecordSize > row.Size || row.FirstNumber > 1) return false;
            table = &row;
            continue;
        }
        // A fill before any table row, with its bytes reversed or with a byte past the record end
        // fails.
        if (!table || row.ByteFirst > row.ByteLast || row.ByteLast >= table->RecordSize) return false;
        // Same count rule as ApplyRows, so the check and the writes agree on every range.
        const unsigned count = table->Size / table->RecordSize;
        // kAll resolves to all records: with FirstNumber 1 and count records it covers 1 to count,
        // with FirstNumber 0 it covers 0 to count - 1.
        const unsigned first = row.First == kAll ? table->FirstNumber : row.First;
        const unsigned last = row.First == kAll ? table->FirstNumber + count - 1 : row.Last;
        // A range that starts below the first record, runs backwards or ends past the last record
        // fails; last - FirstNumber is the 0-based position of the last record.
        if (first < table->FirstNumber || last < first || last - table->FirstNumber >= count) return false;
        // Largest value the fill writes, at its last record and last byte. For Recs(1, 56, 6, 6,
        // 0xB5, 1) in g_PortIpTable it is 0xB5 + 55 = 0xEC, which passes.
        const unsigned top =
            row.Value + row.Step * (last - first) + row.ByteStep * (row.ByteLast - row.ByteFirst);
        if (top > 0xFF) return false;
    }
    return true;
}
// Any row outside its table or above 0xFF stops the build, which is why ApplyRows checks nothing
// at run time.
static_assert(DefaultsInBounds());

// Writes the rows in list order, so a later row wins on shared bytes: in g_PortRecords, All(0,
// 0xE0) then Recs(105, 108, 0, 0, 0xE4) leaves 0xE4 in byte 0 of records 105-108 and 0xE0 in every
// other record. A table listed later that shares bytes with an earlier one, as g_Entry4Records
// with g_SystemValues80, has the last word on them. Only listed bytes are written; the rest keep
// what they held.
void ApplyRows() {
    const DefaultRow* table = nullptr;
    for (const DefaultRow& row : kDefaults) {
        if (row.StartsTable) {
            table = &row;
            continue;
        }
        // table is never null here, since the compile-time check rejects a fill before the first
        // table row.
        const unsigned count = table->Size / table->RecordSize;
        const unsigned first = row.First == kAll ? table->FirstNumber : row.First;
        const unsigned last = row.First == kAll ? table->FirstNumber + count - 1 : row.Last;
        // Both loops run over inclusive bounds; a one-record, one-byte fill passes each once.
        for (unsigned r = first; r <= last; ++r) {
            // Record 105 of g_PortRecords, with 52-byte records numbered from 1, starts at (105 -
            // 1) * 52 = 5408.
            uint8_t* record = table->Table + (r - table->FirstNumber) * table->RecordSize;
            // The cast would wrap above 0xFF, which DefaultsInBounds rules out.
            const uint8_t value = static_cast<uint8_t>(row.Value + row.Step * (r - first));
            for (unsigned b = row.ByteFirst; b <= row.ByteLast; ++b) {
                // Rising(41, 48, 0x51) on g_Owner7Numbers gives 0x51 at byte 41 up to 0x58 at byte
                // 48.
                record[b] = static_cast<uint8_t>(value + row.ByteStep * (b - row.ByteFirst));
            }
        }
    }
}

// Stores the 16-bit result of PackFourDialDigits high byte first, in bytes[0] and bytes[1].
void WritePackedCode(uint8_t* bytes, const char* text) {
    const uint16_t packed = PackFourDialDigits(text);
    bytes[0] = static_cast<uint8_t>(packed >> 8);
    bytes[1] = static_cast<uint8_t>(packed);
}

// Terminal ranges that have a default number: PortIndex of the first terminal, count, number.
struct NumberRange {
    // PortIndex of the first terminal of the range, the record number handed to Record1<8>.
    uint8_t FirstPort;
    // Terminals in the range, numbered consecutively.
    uint8_t Count;
    // Default number of the first terminal; each next terminal gets one more.
    uint16_t FirstNumber;
};
// The last range takes ports 129-206 with numbers 301-378; every number stays below 1000, so three
// digits suffice.
constexpr NumberRange kNumberRanges[] = {
    {1, 48, 101},    // terminals 1-48
    {105, 2, 157},   // terminals 57-58
    {129, 78, 301},  // terminals 109-186
};

}  // namespace

// Port FirstPort + i of each range gets FirstNumber + i, written as three dial nibbles into the
// first two bytes of its 8-byte entry; the other bytes of the entry keep what they held.
void ApplyDefaultNumbering() {
    for (const NumberRange& range : kNumberRanges) {
        for (unsigned i = 0; i < range.Count; ++i) {
            uint8_t* entry = Record1<8>(g_PortNumbers, range.FirstPort + i);
            // SplitDecimalDigits leaves the digits in g_DecimalDigits.Digits, which the loop below
            // reads from index 2 down to 0.
            SplitDecimalDigits(range.FirstNumber + i);
            // Three dial digits, first in the high nibble, 0 as 0xA; the fourth nibble ends it.
            uint8_t d[3];
            // Number 101 gives d = {1, 0xA, 1}, so entry[0] = 0x1A and entry[1] = 0x10; writing 0
            // as 0xA keeps a zero digit apart from the 0 nibble that ends the number.
            for (int k = 0; k < 3; ++k) {
                const uint8_t digit = g_DecimalDigits.Digits[2 - k];
                d[k] = digit == 0 ? 0x0A : digit;
            }
            entry[0] = static_cast<uint8_t>((d[0] << 4) | d[1]);
            // The low nibble stays 0 and closes the number after three digits.
            entry[1] = static_cast<uint8_t>(d[2] << 4);
        }
    }
}

// Copies all of kFixedDefaultBytes into g_SystemValues114 from byte 28 on; any mode other than 1
// leaves it untouched.
void SetFixedDefaultBytes(uint8_t mode) {
    if (mode != 1) return;
    for (unsigned i = 0; i < sizeof kFixedDefaultBytes; ++i)
        g_SystemValues114[28 + i] = kFixedDefaultBytes[i];
}

// Rows first, then the writes rows cannot express. The packed codes go to g_SystemValues3 bytes
// 28-29 and 30-31, which no row of that table writes, and g_PortNumbers and g_SystemValues114 have
// no rows, so none of these steps undoes a row.
void ApplyFactoryDefaults() {
    ApplyRows();
    WritePackedCode(g_SystemValues3 + 28, kFactoryMaintenancePassword);
    WritePackedCode(g_SystemValues3 + 30, kFactoryCode083Value);
    ApplyDefaultNumbering();
    // Mode 1 is the only value that writes anything.
    SetFixedDefaultBytes(1);
}
