#include <cstring>
#include <string>

#include "files/user_info.h"
#include "files/user_record.h"
#include "files_fixture.h"

namespace {

using files_test::FixedTime;

class UserRecordTest : public files_test::FilesTest {};

std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

TEST_F(UserRecordTest, FormattedStyleAfterStartUpIsBlankFieldsInFixedColumns) {
    const std::string record = FormatUserRecord(FixedTime());
    const std::string expected = "202603040506," + Blanks(24) + "," + Blanks(24) + "," + Blanks(16) +
                                 Blanks(6) + "  ," + Blanks(24) + "," + Blanks(72) + ",    \r\n";
    EXPECT_EQ(record, expected);
    EXPECT_EQ(record.size(), kUserRecordChars);
    // The raw style of an unedited image is the same bytes.
    EXPECT_EQ(FormatRawUserRecord(FixedTime()), expected);
}

TEST_F(UserRecordTest, StylesDifferOnlyWhereTheStoresHoldTextAndOlderBytes) {
    // The dialog copies a short text with its NUL over the blanks of the store.
    std::memcpy(g_UserName, "ABC", 4);
    std::memcpy(g_UserPhone, "0312345678901234567", 20);  // longer than its 16 columns
    std::memcpy(g_UserAreaCode, "03", 3);
    const std::string formatted = FormatUserRecord(FixedTime());
    EXPECT_EQ(formatted.substr(13, 24), "ABC" + Blanks(21));
    EXPECT_EQ(formatted.substr(63, 16), "0312345678901234");
    EXPECT_EQ(formatted.substr(79, 8), "03" + Blanks(6));

    const std::string raw = FormatRawUserRecord(FixedTime());
    ASSERT_EQ(raw.size(), kUserRecordChars);
    EXPECT_EQ(raw.substr(13, 24), std::string("ABC\0", 4) + Blanks(20));
    EXPECT_EQ(raw.substr(63, 16), "0312345678901234");
    // The area-code column takes 8 bytes of its store: bytes 7 and 8 land in columns 85-86.
    EXPECT_EQ(raw.substr(79, 8), std::string("03\0", 3) + Blanks(5));
    for (size_t column : {12, 37, 62, 87, 112, 185}) EXPECT_EQ(raw[column], ',') << column;
    EXPECT_EQ(raw.substr(190), "\r\n");
}

TEST_F(UserRecordTest, FullWidthNameFillsItsColumnsWithoutNul) {
    std::memcpy(g_UserName, "123456789012345678901234", 25);
    EXPECT_EQ(FormatRawUserRecord(FixedTime()).substr(13, 25), "123456789012345678901234,");
    EXPECT_EQ(FormatUserRecord(FixedTime()).substr(13, 25), "123456789012345678901234,");
}

TEST_F(UserRecordTest, BlankStyleEndsInLineFeedAndNul) {
    std::memcpy(g_UserName, "ABC", 4);
    const std::string record = FormatBlankUserRecord(FixedTime());
    ASSERT_EQ(record.size(), kUserRecordChars);
    EXPECT_EQ(record.substr(0, 13), "202603040506,");
    EXPECT_EQ(record.substr(13, 24), Blanks(24));
    EXPECT_EQ(record[190], '\n');
    EXPECT_EQ(record[191], '\0');
}

TEST_F(UserRecordTest, ReadingTakesColumnsNotCommasAndClearsEachStore) {
    std::memcpy(g_UserMemo, "old memo text", 14);
    std::string record = FormatUserRecord(FixedTime());
    record.replace(13, 7, "N,A,M,X");  // commas inside a field are data
    record.replace(113, 3, std::string("m\0x", 3));
    ReadUserRecord(record);
    EXPECT_EQ(std::string(g_UserName, 24), "N,A,M,X" + Blanks(17));
    EXPECT_EQ(g_UserName[24], '\0');
    EXPECT_EQ(std::string(g_UserAreaCode, 11), Blanks(6) + std::string(5, '\0'));
    EXPECT_STREQ(g_UserMemo, "m");
    EXPECT_EQ(g_UserMemo[2], 'x');  // bytes behind the NUL are copied as they stand

    // A short record leaves the rest of every store zero.
    ReadUserRecord(record.substr(0, 20));
    EXPECT_EQ(std::string(g_UserName), "N,A,M,X");
    EXPECT_EQ(g_UserPerson[0], '\0');
}

}  // namespace
