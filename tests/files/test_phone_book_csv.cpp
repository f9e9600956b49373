/*
 * Tests reading and writing the speed-dial and extension phone-book CSV. ParseSpeedDial and
 * ParseExtension put a dummy header line before a body, feed it to the text parsers and collect
 * every record the callback receives, so field rules can be checked without touching the image.
 * The fixture tests render a list from the image, write it as CSV, copy that CSV into g_LineBuffer
 * and parse it back with ParseSpeedDialCsv or ParseExtensionCsv, then compare the output of a
 * second write. g_PhoneBookCsvMode is set to 0 around each fixture test, because the round-trip
 * test changes it.
 */
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "catalogue/command_runner.h"
#include "catalogue/line_buffer.h"
#include "catalogue/phone_book_lists.h"
#include "catalogue/speed_dial_store.h"
#include "engine/image.h"
#include "files/phone_book_csv.h"
#include "files_fixture.h"
#include "tests/catalogue/phone_book_fixture.h"

namespace {

// One callback call: the entry number (or extension port) and a copy of the record it carried.
struct Stored {
    uint16_t Entry;
    SpeedDialText Record;
};

std::vector<Stored> ParseSpeedDial(const std::string& body, int mode, int32_t listSize = 10000) {
    std::vector<Stored> stored;
    // The dummy first line stands where the real header goes, and the parser does not treat it as
    // an entry. The callback returns 1 so that every record counts as stored. The default list
    // size of 10000 lets entries 0000 to 9999 through.
    ParseSpeedDialCsvText("header\r\n" + body, listSize, mode, [&](uint16_t entry, SpeedDialText& record) {
        stored.push_back({entry, record});
        return uint8_t{1};
    });
    return stored;
}

std::vector<Stored> ParseExtension(const std::string& body) {
    std::vector<Stored> stored;
    // The extension callback returns nothing, so every line that passes the field checks is
    // recorded.
    ParseExtensionCsvText("header\r\n" + body, [&](uint16_t port, SpeedDialText& record) {
        stored.push_back({port, record});
    });
    return stored;
}

// The first entry line decides whether the file is read: it must be entry 0, either padded
// ("0000") or keyed as "0". A file that starts at another entry gives no records, even when entry
// 0000 follows. An empty body or completely empty text never calls the callback.
TEST(SpeedDialCsvParseTest, FirstEntryLineDecidesWhetherTheFileIsRead) {
    EXPECT_EQ(ParseSpeedDial("0000,1,,,1,01,0\r\n0001,2,,,1,01,0\r\n", 0).size(), 2u);
    EXPECT_EQ(ParseSpeedDial("0,1,,,1,01,0\r\n", 0).size(), 1u);  // entry 0 keyed by hand
    EXPECT_TRUE(ParseSpeedDial("1,1,,,1,01,0\r\n0000,1,,,1,01,0\r\n", 0).empty());
    EXPECT_TRUE(ParseSpeedDial("", 0).empty());
    ParseSpeedDialCsvText("", 10, 0, [](uint16_t, SpeedDialText&) -> uint8_t {
        ADD_FAILURE();
        return 0;
    });
}

// Each case is one line parsed in the given mode. Use "003" becomes "3", "150" falls back to "1",
// "148" is kept and an empty use becomes "1". Groups 00 and 16 fall back to "01", and "7" is
// padded to "07". Trunk group 12 gives 0 in mode 0 but 2 in mode 1. A line that ends right after
// the group gives trunk 0xFF. The reading keeps 20 characters and the number keeps 24. Mode 1
// keeps a name's twentieth byte even when it starts a double-byte character.
TEST(SpeedDialCsvParseTest, FieldRules) {
    struct Case {
        std::string Line;
        int Mode;
        const char* Number;
        std::string Name;
        std::string Reading;
        const char* Use;
        const char* Group;
        int Trunk;
    } cases[] = {
        {"0000,0312345,Name,\xd6\xd0,1,02,3", 0, "0312345", "Name", "\xd6\xd0", "1", "02", 3},
        {"0000,1,,,003,01,0", 0, "1", "", "", "3", "01", 0},
        {"0000,1,,,150,01,0", 0, "1", "", "", "1", "01", 0},
        {"0000,1,,,148,01,0", 0, "1", "", "", "148", "01", 0},
        {"0000,1,,,,01,0", 0, "1", "", "", "1", "01", 0},
        {"0000,1,,,1,00,0", 0, "1", "", "", "1", "01", 0},
        {"0000,1,,,1,16,0", 0, "1", "", "", "1", "01", 0},
        {"0000,1,,,1,7,0", 0, "1", "", "", "1", "07", 0},
        {"0000,1,,,1,01,12", 0, "1", "", "", "1", "01", 0},
        {"0000,1,,,1,01,12", 1, "1", "", "", "1", "01", 2},
        {"0000,1,,,1,01,4,", 1, "1", "", "", "1", "01", 4},
        // The field ends at its ",", also when a "," ends the line.
        {"0000,1,,,1,01,4,", 0, "1", "", "", "1", "01", 4},
        {"0000,1,,,1,01,12,", 0, "1", "", "", "1", "01", 0},
        {"0000,1,,,1,01,", 0, "1", "", "", "1", "01", 0xFF},
        // The reading: four characters become blanks, a control byte or 0xE0-0xFF ends it.
        {"0000,1,,a\"b\\c<d>e,1,01,0", 0, "1", "", "a b c d e", "1", "01", 0},
        {"0000,1,,ab\x01"
         "cd,1,01,0",
         0, "1", "", "ab", "1", "01", 0},
        {"0000,1,,ab\xe0\x40,1,01,0", 0, "1", "", "ab", "1", "01", 0},
        {"0000,1,,123456789012345678901234,1,01,0", 0, "1", "", "12345678901234567890", "1", "01", 0},
        // An entry without number, name and reading is cleared.
        {"0000,,,,5,03,4", 0, "", "", "", "", "", 0},
        {"0000,,Only,,5,03,4", 0, "", "Only", "", "5", "03", 4},
        // Twenty-one bytes ending in a half character at byte 20.
        {"0000,1,123456789012345678\xb1\x82\xa0,,1,01,0", 0, "1", "123456789012345678\xb1", "", "1", "01", 0},
        {"0000,1,123456789012345678\xb1\x82\xa0,,1,01,0", 1, "1", "123456789012345678\xb1\x82", "", "1", "01",
         0},
        {"0000,1,1234567890123456789\x82\xa0,,1,01,0", 0, "1", "1234567890123456789", "", "1", "01", 0},
        {"0000,1,123456789012345678\x82\xa0\x82\xa0,,1,01,0", 0, "1", "123456789012345678\x82\xa0", "", "1",
         "01", 0},
        {"0000,1234567890123456789012345,,,1,01,0", 0, "123456789012345678901234", "", "", "1", "01", 0},
    };
    // Each case gets a CRLF and must produce exactly one record. TrunkGroup is cast to uint8_t so
    // that the 0xFF case compares as 255.
    for (const Case& c : cases) {
        const auto stored = ParseSpeedDial(c.Line + "\r\n", c.Mode);
        ASSERT_EQ(stored.size(), 1u) << c.Line;
        const SpeedDialText& r = stored[0].Record;
        EXPECT_STREQ(r.Number, c.Number) << c.Line;
        EXPECT_EQ(std::string(r.Name), c.Name) << c.Line;
        EXPECT_EQ(std::string(r.Reading), c.Reading) << c.Line;
        EXPECT_STREQ(r.Use, c.Use) << c.Line;
        EXPECT_STREQ(r.Group, c.Group) << c.Line;
        EXPECT_EQ(static_cast<uint8_t>(r.TrunkGroup), c.Trunk) << c.Line;
    }
}

// Entry numbers are built from 10000+i with the leading "1" dropped; for example, i = 7 gives
// "0007". With a list size of 990 the reading stops after entry 989.
TEST(SpeedDialCsvParseTest, LinesBoundsAndOrder) {
    std::string body;
    for (int i = 0; i < 10000; ++i) body += std::to_string(10000 + i).substr(1) + ",1,,,1,01,0\r\n";
    // The small capacity stops after entry 989.
    const auto small = ParseSpeedDial(body, 0, 990);
    ASSERT_EQ(small.size(), 990u);
    EXPECT_EQ(small.back().Entry, 989);

    // Entries in any order; the counter follows the entry stored, and an entry number at or
    // beyond the list size ends the reading.
    const auto jumps = ParseSpeedDial(
        "0000,1,,,1,01,0\r\n0988,1,,,1,01,0\r\n0005,1,,,1,01,0\r\n0999,1,,,1,01,0\r\n0001,1,,,1,01,0\r\n", 0,
        990);
    // Four records: 0000, 0988, 0005 and 0999. Entry 0999 is still passed on, and the 0001 line
    // after it is never read.
    ASSERT_EQ(jumps.size(), 4u);
    EXPECT_EQ(jumps[2].Entry, 5);
    EXPECT_EQ(jumps[3].Entry, 999);

    // A bad line is skipped; a CR inside a line is data; an overlong line is dropped; a line that
    // begins with a blank ends the data; the last line needs no line end.
    const std::string overlong = "0001," + std::string(kCsvWorkLineChars, 'x');
    // An overlong line is the prefix "0001," followed by kCsvWorkLineChars "x" characters, more
    // than the work line holds. Of the six lines, entries 0000, 0002, 0003 and 0004 are stored.
    // "x,2" is skipped, the overlong line and its tail are dropped, and the last line is stored
    // even though it has no line end.
    const auto mixed = ParseSpeedDial("0000,1,,,1,01,0\r\nx,2\r\n0002,3\r4,,,1,01,0\r\n" + overlong +
                                          "\r\n0003,5,,,1,01,0\r\n0004,6,,,1,01,0",
                                      0);
    ASSERT_EQ(mixed.size(), 4u);  // the overlong line's tail is read as a line of its own, and skipped
    EXPECT_STREQ(mixed[1].Record.Number, "3\r4");
    EXPECT_EQ(mixed[2].Entry, 3);
    EXPECT_EQ(mixed[3].Entry, 4);
    // A leading blank on the second line ends the data, so only entry 0000 is stored.
    EXPECT_EQ(ParseSpeedDial("0000,1,,,1,01,0\r\n 0001,1,,,1,01,0\r\n", 0).size(), 1u);
}

// An extension number keeps up to four leading digits ("201x" becomes "201"). A line whose number
// holds "*" or "#", starts with a letter or has more than four digits is left out. An empty number
// is accepted. Names are cut to ten bytes, and a double-byte character that would cross that limit
// is dropped whole. Lines without a leading digit and empty lines are skipped and do not end the
// reading, so the records come from ports 101, 106, 107 and 110.
TEST(ExtensionCsvParseTest, FieldRulesAndRefusedNumbers) {
    const auto stored = ParseExtension(
        "101,201x,ABCDEFGHIJKLMN,\xd6\xd0\xb6\xde\xc5\r\n"
        "102,2*1,Name,R\r\n"  // "*" could start a command: the line is left out
        "103,20#,Name,R\r\n"
        "104,12345,Name,R\r\n"  // more than four digits
        "105,M1,Name,R\r\n"
        "106,,Empty,R\r\n"
        "107,301,123456789\x82\xa0,a<b,extra,more\r\n"
        "x08,1,No,R\r\n"
        " 109,1,Blank-led,R\r\n"  // skipped like any line without a leading digit; no end
        "\r\n"
        "110,1101,After,R\r\n");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[3].Entry, 110);
    EXPECT_STREQ(stored[3].Record.Name, "After");
    EXPECT_EQ(stored[0].Entry, 101);
    EXPECT_STREQ(stored[0].Record.Number, "201");
    EXPECT_STREQ(stored[0].Record.Name, "ABCDEFGHIJ");
    EXPECT_STREQ(stored[0].Record.Reading, "\xd6\xd0\xb6\xde\xc5");
    EXPECT_EQ(stored[1].Entry, 106);
    EXPECT_STREQ(stored[1].Record.Number, "");
    EXPECT_EQ(stored[2].Entry, 107);
    EXPECT_STREQ(stored[2].Record.Name, "123456789");
    EXPECT_STREQ(stored[2].Record.Reading, "a<b");  // a further "," after the reading

    // 300 valid lines are capped at kExtensionCsvLines records.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "101,1,N,R\r\n";
    EXPECT_EQ(ParseExtension(many).size(), kExtensionCsvLines);
}

class PhoneBookCsvTest : public files_test::FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        g_PhoneBookCsvMode = 0;
    }
    void TearDown() override {
        g_PhoneBookCsvMode = 0;
        FilesTest::TearDown();
    }
    // phone_book_fixture::Text takes the reading before the name, so the arguments are passed in
    // its order rather than in Store's.
    static void Store(uint16_t entry, const char* number, const char* name, const char* reading,
                      const char* use, const char* group, char trunk) {
        SpeedDialText r =
            phone_book_fixture::Text(number, reading, name, use, group, static_cast<uint8_t>(trunk));
        ASSERT_EQ(StoreSpeedDial(entry, r), 1);
    }
    // The list must be rendered before WriteSpeedDialCsv runs, because the writer formats whatever
    // was rendered last.
    static std::string SpeedDialCsv() {
        RenderSpeedDialList(0);
        std::string csv;
        WriteSpeedDialCsv(csv);
        return csv;
    }
    // The CSV is copied raw from the first record, across record boundaries. size /
    // kLineRecordChars + 1 records are marked as written so that a partial last record is
    // included; for example, 170 bytes in 80-byte records marks 3.
    static void Load(const std::string& csv) {
        BlankLineBuffer();
        std::memcpy(g_LineBuffer[0].Text, csv.data(), csv.size());
        MarkLinesWritten(g_LineBuffer, static_cast<uint32_t>(csv.size() / kLineRecordChars + 1));
    }
};

// Each entry line is the four-digit entry, then number, name, reading, use, group and trunk group.
// Entries never stored still print as "0000,,,," and end with group 01 and trunk 0. The line count
// of 10001 is the header plus 10000 entries.
TEST_F(PhoneBookCsvTest, SpeedDialCsvOfTheImage) {
    Store(7, "01122", "Name", "\xd6\xd0\xb6\xde", "1", "01", 2);
    Store(8, "0*#P-M", "\x93\xfa\x96\x7b", "", "148", "01", 0);
    const std::string csv = SpeedDialCsv();
    const std::string header =
        "\x92\x5a\x8f\x6b\x94\xd4\x8d\x86,\x93\x64\x98\x62\x94\xd4\x8d\x86,\x96\xbc\x91\x4f,"
        "\x83\x88\x83\x7e\x83\x4b\x83\x69,\x97\x70\x93\x72,\x92\x5a\x8f\x6bG,\x8a\x4f\x90\xfcG\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    EXPECT_NE(
        csv.find("\r\n0007,01122,Name,\xd6\xd0\xb6\xde,1,01,2\r\n0008,0*#P-M,\x93\xfa\x96\x7b,,148,01,0\r\n"),
        std::string::npos);
    EXPECT_NE(csv.find("\r\n0000,,,,"), std::string::npos);
    EXPECT_EQ(csv.substr(csv.size() - 7), ",01,0\r\n");
    size_t lines = 0;
    for (char c : csv) lines += c == '\n';
    EXPECT_EQ(lines, 10001u);
}

// Entries 0, 42 and 9999 fill the first, a maximal and the last entry. In both modes, parsing the
// written CSV into a fresh image and writing it again gives back the same bytes.
TEST_F(PhoneBookCsvTest, SpeedDialRoundTripInEitherMode) {
    Store(0, "0311112222", "\x8d\xb2\x93\xa1", "\xbb\xc4\xb3", "3", "05", 1);
    Store(42, "12345678901234567890", "ABCDEFGHIJKLMNOPQRST", "12345678901234567890", "101", "01", 0);
    Store(9999, "9", "", "", "7", "15", 6);
    const std::string before = SpeedDialCsv();
    for (int mode : {0, 1}) {
        InitDataImage();
        g_PhoneBookCsvMode = mode;
        Load(before);
        ParseSpeedDialCsv(before.size());
        EXPECT_EQ(SpeedDialCsv(), before) << mode;
    }
    // An entry that the file empties is cleared.
    std::string cleared = before;
    // at is the first character of entry 42's line, just after the CRLF before it. The line is
    // replaced up to its own CRLF, with its number, name and reading emptied.
    const size_t at = cleared.find("\r\n0042,") + 2;
    cleared.replace(at, cleared.find("\r\n", at) - at, "0042,,,,101,01,0");
    Load(cleared);
    ParseSpeedDialCsv(cleared.size());
    const std::string after = SpeedDialCsv();
    EXPECT_EQ(after.find("0042,12345"), std::string::npos);
    EXPECT_EQ(after.substr(0, at), before.substr(0, at));
}

// The rendered extension list is written as 145 lines, the header plus 144 ports, with port 616
// last.
TEST_F(PhoneBookCsvTest, ExtensionCsvKeysPlainNumbersOnly) {
    RenderExtensionList(101, 0);
    std::string before;
    ASSERT_EQ(WriteExtensionCsv(before), 1);
    size_t lines = 0;
    for (char c : before) lines += c == '\n';
    EXPECT_EQ(lines, 145u);
    EXPECT_EQ(before.substr(before.size() - 8), "616,,,\r\n");

    const std::string csv =
        ExtensionCsvHeader() + "\r\n101,201,ABCDEFGHIJKLMN,\xd6\xd0\r\n102,*0#,Evil,R\r\n";
    Load(csv);
    ParseExtensionCsv(csv.size());
    SpeedDialText out{};
    ASSERT_EQ(ReadExtensionBookEntry(0, 101, out), 1);
    EXPECT_STREQ(out.Number, "201");
    EXPECT_STREQ(out.Name, "ABCDEFGHIJ");
    SpeedDialText untouched{};
    ASSERT_EQ(ReadExtensionBookEntry(0, 102, untouched), 1);
    EXPECT_STREQ(untouched.Name, "");

    // After one pass through the parser the written CSV is stable: parsing it and writing it again
    // changes nothing.
    RenderExtensionList(101, 0);
    std::string after;
    WriteExtensionCsv(after);
    EXPECT_NE(after.find("\r\n101,201,ABCDEFGHIJ,\xd6\xd0\r\n102,"), std::string::npos);
    Load(after);
    ParseExtensionCsv(after.size());
    RenderExtensionList(101, 0);
    std::string again;
    WriteExtensionCsv(again);
    EXPECT_EQ(again, after);
}

}  // namespace
