#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/command_catalogue.h"
#include "catalogue/group_walkers.h"
#include "catalogue/line_buffer.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "engine/terminal.h"

namespace {

std::string Field(const LineRecord& line, uint32_t column, uint32_t width) {
    return std::string(line.Field(column), width);
}
std::string Trimmed(const LineRecord& line, uint32_t column, uint32_t width) {
    std::string s = Field(line, column, width);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
std::string Padded(const std::string& s, size_t width) {
    return s + std::string(width - s.size(), ' ');
}

// Row of a key in its group; the test fails when the catalogue lacks it.
uint32_t RowOf(int group, const char* key) {
    for (uint32_t n = 0; n < CommandGroupRows(group); ++n) {
        if (std::strcmp(g_CommandKeys[group][n].Text, key) == 0) return n;
    }
    ADD_FAILURE() << "no row " << key;
    return 0;
}

bool IsBlank(const LineRecord& line) {
    static const std::string blank(kLineRecordChars, ' ');
    return std::memcmp(line.Text, blank.data(), kLineRecordChars) == 0;
}

void SetValue(LineRecord& line, const std::string& value) {
    std::memset(line.Field(kLineValueColumn), ' ', kLineValueChars);
    std::memcpy(line.Field(kLineValueColumn), value.data(), value.size());
}

uint8_t* KeyEntry(unsigned station, unsigned key) {
    return StationKeyRecord(station) + 2 * (key - 1);
}
std::string EntryOf(unsigned station, unsigned key) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X %02X", KeyEntry(station, key)[0], KeyEntry(station, key)[1]);
    return text;
}

class GroupWalkersTest : public ::testing::Test {
protected:
    void SetUp() override { InitDataImage(); }
};

TEST_F(GroupWalkersTest, RenderedLinesOfGroup0) {
    ASSERT_EQ(RenderCommandGroup('0'), 0);
    const LineRecord& first = g_LineBuffer[0];
    EXPECT_EQ(Field(first, kLineKeyColumn, kLineKeyChars), Padded("*000#", 16));
    EXPECT_EQ(Field(first, kLineDisplayColumn, kLineDisplayChars), Padded("000=7350c", 48));
    EXPECT_EQ(Field(first, kLineValueColumn, kLineValueChars), Padded("7350", 32));
    EXPECT_EQ(Field(first, kLineTemplateColumn, kLineTemplateChars), Padded("*000    #", 32));
    EXPECT_EQ(Field(first, kLineReplayColumn, 64), std::string(64, ' '));

    // Several data fields keep their commas; a refused read leaves "--P" and a blank value; a
    // value of blanks is recorded as shown.
    ASSERT_EQ(RenderCommandGroup('1'), 0);
    const LineRecord& pairs = g_LineBuffer[RowOf(1, "*10101##")];
    EXPECT_EQ(Trimmed(pairs, kLineDisplayColumn, kLineDisplayChars), "101=01,-0,0c");
    EXPECT_EQ(Trimmed(pairs, kLineValueColumn, kLineValueChars), "0,0");
    ASSERT_EQ(RenderCommandGroup('0'), 0);
    const LineRecord& refused = g_LineBuffer[RowOf(0, "*00303#")];
    EXPECT_EQ(Field(refused, kLineDisplayColumn, kLineDisplayChars), Padded("--P", 48));
    EXPECT_EQ(Field(refused, kLineValueColumn, kLineValueChars), std::string(32, ' '));
    const LineRecord& text = g_LineBuffer[RowOf(0, "*00300#")];
    EXPECT_EQ(Trimmed(text, kLineDisplayColumn, kLineDisplayChars), "003=00-      c");

    // The line after the group's last starts with a blank, and so does every later line, even
    // after a larger group was rendered before.
    ASSERT_EQ(RenderCommandGroup('3'), 0);
    ASSERT_EQ(RenderCommandGroup('0'), 0);
    EXPECT_TRUE(g_LineBuffer[2912].Text[0] == '*');
    for (uint32_t n = 2913; n < kLineBufferLines; ++n) ASSERT_TRUE(IsBlank(g_LineBuffer[n])) << n;
}

TEST_F(GroupWalkersTest, EmptyGroupsAndBadCharacters) {
    for (char group : {'2', '4'}) {
        ASSERT_EQ(RenderCommandGroup('5'), 0);
        EXPECT_EQ(RenderCommandGroup(group), 0);
        for (uint32_t n = 0; n < kLineBufferLines; ++n) ASSERT_TRUE(IsBlank(g_LineBuffer[n])) << n;
        EXPECT_EQ(ReplayCommandGroup(group), 0);
    }

    ASSERT_EQ(RenderCommandGroup('7'), 0);
    const std::string line5(g_LineBuffer[5].Text, kLineRecordChars);
    const std::string beyond(g_LineBuffer[3000].Text, kLineRecordChars);
    const uint64_t image = ImageDigest();
    for (char group : {'A', '/', ':', '\0'}) {
        EXPECT_EQ(RenderCommandGroup(group), 3);
        g_FirstRejectedLine = 77;
        EXPECT_EQ(ReplayCommandGroup(group), 2);
        EXPECT_EQ(g_FirstRejectedLine, 0u);
    }
    EXPECT_EQ(std::string(g_LineBuffer[5].Text, kLineRecordChars), line5);
    EXPECT_EQ(std::string(g_LineBuffer[3000].Text, kLineRecordChars), beyond);
    EXPECT_EQ(ImageDigest(), image);
}

TEST_F(GroupWalkersTest, ReplayKeysValuesAndReportsTheFirstRefusal) {
    ASSERT_EQ(RenderCommandGroup('1'), 0);
    const uint32_t pairs = RowOf(1, "*10101##");
    const uint32_t blank = RowOf(1, "*10102##");
    SetValue(g_LineBuffer[pairs], "1,1");
    SetValue(g_LineBuffer[blank], "");
    EXPECT_EQ(ReplayCommandGroup('1'), 0);
    // Commas use up no blank: both digits are keyed.
    EXPECT_EQ(Trimmed(g_LineBuffer[pairs], kLineReplayColumn, kLineReplayChars), "101=01,-1,1P");
    // A blank value keys the read command itself.
    EXPECT_EQ(Trimmed(g_LineBuffer[blank], kLineReplayColumn, kLineReplayChars), "101=02,-0,0c");
    ASSERT_EQ(RenderCommandGroup('1'), 0);
    EXPECT_EQ(Trimmed(g_LineBuffer[pairs], kLineValueColumn, kLineValueChars), "1,1");

    // A value ends at its NUL; a blank inside it is taken without a key.
    SetValue(g_LineBuffer[pairs], "0");
    g_LineBuffer[pairs].Text[kLineValueColumn + 1] = '\0';
    g_LineBuffer[pairs].Text[kLineValueColumn + 2] = '1';
    EXPECT_EQ(ReplayCommandGroup('1'), 0);
    EXPECT_EQ(Trimmed(g_LineBuffer[pairs], kLineReplayColumn, kLineReplayChars), "101=01,-0,P");
    SetValue(g_LineBuffer[pairs], " 1");
    EXPECT_EQ(ReplayCommandGroup('1'), 0);
    EXPECT_EQ(Trimmed(g_LineBuffer[pairs], kLineReplayColumn, kLineReplayChars), "101=01,-1,P");

    // The reads of code 003 that the factory image refuses are keyed as reads again and refused;
    // the first of them is reported. "--c" is not reported.
    ASSERT_EQ(RenderCommandGroup('0'), 0);
    EXPECT_EQ(ReplayCommandGroup('0'), 1);
    EXPECT_EQ(g_FirstRejectedLine, RowOf(0, "*00303#"));
    EXPECT_EQ(Field(g_LineBuffer[g_FirstRejectedLine], kLineReplayColumn, kLineReplayChars),
              Padded("--P", 48));
    EXPECT_EQ(Trimmed(g_LineBuffer[0], kLineReplayColumn, kLineReplayChars), "000=7350P");

    // A value that the handler refuses is reported; replay goes on with the next line.
    ASSERT_EQ(RenderCommandGroup('1'), 0);
    const uint32_t refused = RowOf(1, "*10103##");
    SetValue(g_LineBuffer[refused], "9,9");
    SetValue(g_LineBuffer[refused + 1], "1,1");
    EXPECT_EQ(ReplayCommandGroup('1'), 1);
    EXPECT_EQ(g_FirstRejectedLine, refused);
    EXPECT_EQ(Trimmed(g_LineBuffer[refused + 1], kLineReplayColumn, kLineReplayChars), "101=04,-1,1P");
}

// Replayed key assignments of station 101 (record 1); the factory keys 1-16 hold functions 01-16.
TEST_F(GroupWalkersTest, ReplayedKeyAssignmentsStoreTheKeyAndClearItsDuplicates) {
    ASSERT_EQ(EntryOf(1, 3), "0C 03");
    ASSERT_EQ(RenderCommandGroup('0'), 0);
    SetValue(g_LineBuffer[RowOf(0, "*030101#05#")], "03");
    ASSERT_EQ(ReplayCommandGroup('0'), 1);  // the refused reads of code 003
    EXPECT_EQ(EntryOf(1, 5), "0C 03");
    EXPECT_EQ(EntryOf(1, 3), "0C 00");
    EXPECT_EQ(EntryOf(2, 3), "0C 03");  // other stations keep theirs

    // Key 35 lies outside the keys that the replay assigns.
    InitDataImage();
    ASSERT_EQ(RenderCommandGroup('0'), 0);
    SetValue(g_LineBuffer[RowOf(0, "*030101#35#")], "03");
    const std::string keys(reinterpret_cast<const char*>(g_StationKeys), sizeof g_StationKeys);
    ReplayCommandGroup('0');
    EXPECT_EQ(EntryOf(1, 35), "0C 00");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_StationKeys), sizeof g_StationKeys), keys);
}

TEST_F(GroupWalkersTest, KeyRequestsOutsideTheirRangesStoreNothing) {
    ProgrammingContext& ctx = g_ProgrammingContext;
    const uint64_t image = ImageDigest();
    struct Request {
        uint8_t station, key;
        uint16_t function;
    };
    for (const Request& r :
         {Request{0, 5, 3}, Request{129, 5, 3}, Request{255, 5, 3}, Request{1, 0, 3}, Request{1, 33, 3},
          Request{1, 36, 3}, Request{1, 5, 1000}, Request{1, 5, 0xFFFF}}) {
        ctx.RequestStation = r.station;
        ctx.RequestKey = r.key;
        ctx.RequestCode = r.function;
        ApplyReplayKeyRequest();
        EXPECT_EQ(ImageDigest(), image) << int(r.station) << " " << int(r.key) << " " << r.function;
    }

    // Station 128, key 32 and function 999 are the last ones taken.
    ctx.RequestStation = 128;
    ctx.RequestKey = 32;
    ctx.RequestCode = 999;
    ApplyReplayKeyRequest();
    EXPECT_EQ(EntryOf(128, 32), "9C 99");
}

// Duplicates are cleared among keys 1-32 only, and only when the assigned key's entry changed.
TEST_F(GroupWalkersTest, DuplicatesClearedOnlyWhenTheEntryChanged) {
    ProgrammingContext& ctx = g_ProgrammingContext;
    auto request = [&](uint8_t key, uint16_t function) {
        ctx.RequestStation = 1;
        ctx.RequestKey = key;
        ctx.RequestCode = function;
        ApplyReplayKeyRequest();
    };
    KeyEntry(1, 20)[1] = 0x03;  // keys 20 and 34 duplicate key 3's function 03
    KeyEntry(1, 34)[1] = 0x03;
    request(3, 3);  // key 3 keeps its entry: nothing is cleared
    EXPECT_EQ(EntryOf(1, 3), "0C 03");
    EXPECT_EQ(EntryOf(1, 20), "0C 03");

    request(7, 3);
    EXPECT_EQ(EntryOf(1, 7), "0C 03");
    EXPECT_EQ(EntryOf(1, 3), "0C 00");
    EXPECT_EQ(EntryOf(1, 20), "0C 00");
    EXPECT_EQ(EntryOf(1, 34), "0C 03");  // keys 33-36 are left alone

    // An entry of kind 10 is kept for function 0, so its twin is kept as well.
    KeyEntry(1, 9)[0] = 0x0A;
    KeyEntry(1, 9)[1] = 0x00;
    KeyEntry(1, 10)[0] = 0x0A;
    KeyEntry(1, 10)[1] = 0x00;
    request(9, 0);
    EXPECT_EQ(EntryOf(1, 9), "0A 00");
    EXPECT_EQ(EntryOf(1, 10), "0A 00");
}

TEST_F(GroupWalkersTest, LineBufferBlankingCoversEveryLineWritten) {
    BlankLineBuffer();
    EXPECT_EQ(WrittenLines(g_LineBuffer), 0u);
    std::memcpy(g_LineBuffer[60000].Text, "*x", 2);
    MarkLinesWritten(g_LineBuffer, 60001);
    ASSERT_EQ(RenderCommandGroup('8'), 0);
    EXPECT_EQ(WrittenLines(g_LineBuffer), 1005u);
    EXPECT_EQ(g_LineBuffer[60000].Text[0], ' ');
    MarkLinesWritten(g_LineBuffer, 1u << 30);  // clamped to the buffer
    EXPECT_EQ(WrittenLines(g_LineBuffer), kLineBufferLines);
    BlankLinesFrom(g_LineBuffer, 10);
    EXPECT_EQ(WrittenLines(g_LineBuffer), 10u);
    EXPECT_EQ(g_LineBuffer[10].Text[0], ' ');
    EXPECT_EQ(g_LineBuffer[9].Text[0], '*');
}

}  // namespace

namespace {

// A value longer than its template's run of blanks is keyed whole: the template of code 395 has
// two blanks, while its sub-entries 1-3 hold three-digit values.
TEST_F(GroupWalkersTest, ValueLongerThanItsBlanksIsKeyedWhole) {
    ASSERT_EQ(RenderCommandGroup('3'), 0);
    const uint32_t row = RowOf(3, "*395011#");
    ASSERT_EQ(Trimmed(g_LineBuffer[row], kLineValueColumn, kLineValueChars), "101");
    for (uint32_t n = 0; n < CommandGroupRows(3); ++n) {
        if (n != row) std::memset(g_LineBuffer[n].Field(kLineValueColumn), ' ', kLineValueChars);
    }
    SetValue(g_LineBuffer[row], "102");
    ReplayCommandGroup('3');
    EXPECT_EQ(Trimmed(g_LineBuffer[row], kLineReplayColumn, kLineReplayChars), "395=01,1-102P");
    ASSERT_EQ(RenderCommandGroup('3'), 0);
    EXPECT_EQ(Trimmed(g_LineBuffer[row], kLineValueColumn, kLineValueChars), "102");
}

}  // namespace
