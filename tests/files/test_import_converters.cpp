/*
 * Tests the converters that turn the element text of imported transfer files into catalogue
 * commands, key-assignment lines and phone-book CSV. Each test starts from a freshly initialised
 * data image with the import collections emptied. Page items become "*code…#" commands through
 * BuildPageCommand, and ImportPageValues runs each one and appends it to a sink. One-touch and
 * multima items become fixed-width key lines whose assignments can be read back. Speed-dial and
 * extension sections become CRLF CSV under a CP932 header, taken either from a parsed node or, for
 * a file that does not parse, from the raw text.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/command_preprocessing.h"
#include "catalogue/command_runner.h"
#include "catalogue/key_assignments.h"
#include "engine/image.h"
#include "engine/startup.h"
#include "files/import_converters.h"
#include "files/xml_reader.h"
#include "platform/cp932.h"

namespace {

// The header the speed-dial converters write first, converted from UTF-8 to CP932 so that it
// compares byte for byte with the sink.
const std::string kSpeedDialHeader =
    *platform::Utf8ToCp932("短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G\r\n");
const std::string kExtensionHeader = *platform::Utf8ToCp932("収容位置,内線番号,内線名称,ヨミガナ\r\n");

class ImportConvertersTest : public ::testing::Test {
protected:
    // The image is reset before the collections, so every test sees the default image and no code
    // 84 or 85 commands left over from an earlier test.
    void SetUp() override {
        InitDataImage();
        ResetImportCollections();
    }

    // The first element `tag` of a small document holding `text`.
    XmlNodeList Element(const std::string& tag, const std::string& text) {
        // The reader lives in a member so that the document outlives this call while the returned
        // node list is in use; each call replaces the previous document.
        m_Reader = std::make_unique<CXmlReader>();
        // The tag is wrapped in a root element so that it is a child element that
        // GetElementsByTagName can find.
        EXPECT_EQ(m_Reader->LoadBytes("<root><" + tag + ">" + text + "</" + tag + "></root>"), 1);
        return m_Reader->GetElementsByTagName(tag.c_str());
    }

    std::unique_ptr<CXmlReader> m_Reader;
};

TEST_F(ImportConvertersTest, PageItemsBecomeCommands) {
    // The code is zero-padded to three digits (3 gives "003"), while 9520 keeps all four. The item
    // text is reshaped per item, as the two code-30 cases show. Text too long for the command
    // buffer gives an empty string instead of a cut-down command.
    EXPECT_EQ(BuildPageCommand(30, "101s01@701"), "*030101#01701#");
    EXPECT_EQ(BuildPageCommand(30, "A5"), "*0305#");
    EXPECT_EQ(BuildPageCommand(9520, "AB12"), "*9520AB12#");
    EXPECT_EQ(BuildPageCommand(3, "12s3"), "*00312s3#");
    EXPECT_EQ(BuildPageCommand(302, "5"), "*3025#");
    EXPECT_EQ(BuildPageCommand(30, std::string(70, '1')), "");  // longer than the command buffer
}

TEST_F(ImportConvertersTest, PageValuesRunEachItemAndWriteIt) {
    std::string sink;
    // The return value is only the last command run, while the sink gets every command, each
    // followed by "\n". A blank item or an empty item between commas produces no command.
    EXPECT_EQ(ImportPageValues(30, "101s01@701, ,102s01@702,", sink), "*030102#01702#\n");
    EXPECT_EQ(sink, "*030101#01701#\n*030102#01702#\n");
    sink.clear();
    // Empty element text runs nothing and leaves both the return value and the sink empty.
    EXPECT_EQ(ImportPageValues(30, "", sink), "");
    EXPECT_EQ(sink, "");
}

TEST_F(ImportConvertersTest, EveryLineOfAnElementIsAnItem) {
    // Code 9520 writes its items with the display's closing "c" and no ",".
    std::string sink;
    // A newline separates items just as a comma does.
    ImportPageValues(9520, "1@00000000c\n2@0A1B2C3Dc", sink);
    EXPECT_EQ(sink, "*9520100000000c#\n*952020A1B2C3Dc#\n");
    // Reading item 2 back through the command keys shows that the import really stored the value,
    // not only that it wrote it to the sink.
    const char* shown = RunCommandKeys(1, "*95202#");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown, 16), "9520=2-0A1B2C3Dc");
    sink.clear();
    // CRLF, a comma before a newline and trailing blank lines all act as separators and add no
    // empty commands.
    ImportPageValues(30, "101s01@701\r\n102s01@702,\n\n", sink);
    EXPECT_EQ(sink, "*030101#01701#\n*030102#01702#\n");
}

// For these three codes, element text holding only a blank runs the code's default command. The
// check compares the image digest with one taken after running that default directly, and the
// default is not written to the sink.
TEST_F(ImportConvertersTest, EmptyElementsOfCodes83_163_164RunTheirDefaults) {
    for (int code : {83, 163, 164}) {
        // The default leaves the image as the default command itself does.
        InitDataImage();
        const char* defaults = code == 83 ? "*08300#" : code == 163 ? "*1630#" : "*16400000#";
        std::string command = defaults;
        RunImportedCommand(command);
        const uint64_t expected = ImageDigest();
        InitDataImage();
        std::string sink;
        ImportPageValues(code, " ", sink);
        EXPECT_EQ(ImageDigest(), expected) << code;
        EXPECT_EQ(sink, "");
    }
}

// Code 84 and 85 items are collected instead of run. Code 9535 replays both lists and empties
// them. ResetImportCollections throws away commands that were collected but never replayed.
TEST_F(ImportConvertersTest, Code84And85CommandsAreReplayedAt9535AndNeverIntoALaterImport) {
    std::string sink;
    ImportPageValues(84, "1@1,2@1,3@1,4@1,5@1", sink);
    ImportPageValues(85, "1@2", sink);
    ASSERT_EQ(g_Code84Commands.size(), 5u);
    ASSERT_EQ(g_Code85Commands.size(), 1u);
    // The item "1@1" becomes "*08411#".
    EXPECT_EQ(g_Code84Commands[0], "*08411#");  // "@" joins the next field
    ImportPageValues(9535, "", sink);
    EXPECT_TRUE(g_Code84Commands.empty());
    EXPECT_TRUE(g_Code85Commands.empty());

    ImportPageValues(84, "1@1", sink);
    ResetImportCollections();
    EXPECT_TRUE(g_Code84Commands.empty());
}

// The key line places the command at column 0 and repeats it at 16 and 96, puts the label at 27, a
// "c" at 45 (18 places after the label's start), the kind letter at 64, "," at 65 and the value
// from 66. For example, "105_12" becomes "i92=105#12-".
TEST_F(ImportConvertersTest, OneTouchItemGivesItsCommandAndKeyLine) {
    const std::string line = ImportOneTouchItem("105_12@B@5@label");
    ASSERT_EQ(line.size(), kImportKeyLineChars);
    EXPECT_EQ(line.substr(0, 11), "i92=105#12-");
    EXPECT_EQ(line.substr(16, 11), "i92=105#12-");
    EXPECT_EQ(line.substr(96, 11), "i92=105#12-");
    EXPECT_EQ(line.substr(27, 5), "label");
    EXPECT_EQ(line[45], 'c');
    EXPECT_EQ(line[64], 'B');
    EXPECT_EQ(line[65], ',');
    EXPECT_EQ(line.substr(66, 2), "5 ");
    // The fourth "@" is a label character; "Z" and "-" are dropped.
    EXPECT_EQ(ImportOneTouchItem("101_01@Z@Z@a@b-c").substr(27, 4), "a@bc");
    // Parts that do not fit the key line are refused whole.
    EXPECT_EQ(ImportOneTouchItem("101_01@B@1@" + std::string(170, 'x')), "");
    // A value of 130 digits also overflows the line, so the whole item is refused.
    EXPECT_EQ(ImportOneTouchItem("101_01@B@" + std::string(130, '1') + "@x"), "");
}

// Each stored item adds its key line plus two characters to the sink. The assignment can be read
// back under the key "i92_<station>_<key>" as "kind,value".
TEST_F(ImportConvertersTest, OneTouchItemsAreStored) {
    // Station 101 key 01 to function 05, through the element text the key file carries.
    std::string sink;
    ImportOneTouchItems(Element("i92", "101_01@B@05@label,101_02@B@06@x,"), sink);
    EXPECT_EQ(sink.size(), 2u * (kImportKeyLineChars + 2));
    std::string line = "i92_101_01";
    char label[kKeyLabelChars + 1] = {};
    std::string value;
    ReadKeyAssignmentText(line, label, value);
    EXPECT_EQ(value, "B,05");
    line = "i92_101_02";
    ReadKeyAssignmentText(line, label, value);
    EXPECT_EQ(value, "B,06");
    // The dial key "-" keeps its value; a "-" elsewhere is dropped.
    ImportOneTouchItem("101_0-3@E@-@<label-x>");
    line = "i92_101_03";
    ReadKeyAssignmentText(line, label, value);
    EXPECT_EQ(value, "E,-");
}

// A single item with no trailing comma is still parsed. An empty node list adds nothing, so the
// sink keeps exactly one line.
TEST_F(ImportConvertersTest, ASingleKeyItemKeepsItsWholeText) {
    std::string sink;
    ImportOneTouchItems(Element("i92", "101_01@B@07@"), sink);
    std::string line = "i92_101_01";
    char label[kKeyLabelChars + 1] = {};
    std::string value;
    ReadKeyAssignmentText(line, label, value);
    EXPECT_EQ(value, "B,07");
    ImportOneTouchItems(XmlNodeList(), sink);  // no element: nothing
    EXPECT_EQ(sink.size(), kImportKeyLineChars + 2);
}

// The bank digit from "101_01_1" goes into the command after "#". The value "A_1234" splits into
// the kind "A" at column 64 and "1234" from column 66.
TEST_F(ImportConvertersTest, MultimaItemGivesItsCommandAndKeyLine) {
    const std::string line = ImportMultimaItem("101_01_1@A_1234@la(b)");
    ASSERT_EQ(line.size(), kImportKeyLineChars);
    EXPECT_EQ(line.substr(0, 11), "i14=101#13-");  // bank digit, then the template's "3"
    EXPECT_EQ(line.substr(96, 11), "i14=101#13-");
    EXPECT_EQ(line.substr(66, 5), "1234 ");
    // "(" closes its field: the next character starts the label afresh.
    EXPECT_EQ(line.substr(27, 3), "b> ");
    EXPECT_EQ(line[64], 'A');
}

// The third argument decides the layout. With 1, every CR or LF line end becomes CRLF. With 0,
// empty lines are dropped and the text is trimmed first, so only the first line loses its trailing
// ",".
TEST_F(ImportConvertersTest, SpeedDialAndExtensionNodesBecomeCsv) {
    std::string sink;
    ConvertSpeedDialNode(Element("systan", "\n0000,1,a,b,1,01,0,\r0001,2,c,d,1,01,0\r"), sink, 1);
    EXPECT_EQ(sink, kSpeedDialHeader + "0000,1,a,b,1,01,0,\r\n0001,2,c,d,1,01,0\r\n");
    sink.clear();
    ConvertSpeedDialNode(Element("systan", "0000,1,a,b,1,01,0,\n\n0001,2,c,d,1,01,0,\n\n"), sink, 0);
    EXPECT_EQ(sink,
              kSpeedDialHeader +
                  "0000,1,a,b,1,01,0\r\n0001,2,c,d,1,01,0,\r\n");  // the trimmed text keeps its last ","
    sink.clear();
    // With no node and flag 1, the converter writes the header and one empty line.
    ConvertSpeedDialNode(XmlNodeList(), sink, 1);
    EXPECT_EQ(sink, kSpeedDialHeader + "\r\n");

    sink.clear();
    ConvertExtensionNode(Element("naisen", "101,201,n,k,\n102,202,m,l,\n"), sink, 1);
    EXPECT_EQ(sink, kExtensionHeader + "101,201,n,k,\r\n102,202,m,l,\r\n");
    sink.clear();
    ConvertExtensionNode(Element("naisen", "101,201,n,k,\n\n102,202,m,l,\n\n"), sink, 0);
    EXPECT_EQ(sink, kExtensionHeader + "101,201,n,k,\r\n102,202,m,l,\r\n");
    sink.clear();
    // An extension conversion with no node and flag 0 writes the header alone.
    ConvertExtensionNode(XmlNodeList(), sink, 0);
    EXPECT_EQ(sink, kExtensionHeader);
}

// The fallbacks find the section by its tag line in the raw text, so characters that break XML
// parsing, such as "<" and "&", pass through unchanged. The copied text runs to the end of the
// file, closing tag lines included. With no section line, or with empty text, the output is the
// header and one empty line.
TEST_F(ImportConvertersTest, TextFallBacksReadTheSectionOfABrokenFile) {
    std::string sink;
    ConvertSpeedDialText(
        "<root>\r\n<USER>\r\nx\r\n</USER>\r\n<systan>\r\n0000,1,a<b,b,1,01,0,\r"
        "0001,2,c,d,1,01,0\r</systan>\r\n</root>",
        sink, 1);
    EXPECT_EQ(sink, kSpeedDialHeader + "0000,1,a<b,b,1,01,0,\r\n0001,2,c,d,1,01,0,\r\n\r\n</root>\r\n");
    sink.clear();
    ConvertExtensionText("<naisen>\r\n101,201,n&,k,\n</naisen>\r\n", sink, 1);
    EXPECT_EQ(sink, kExtensionHeader + "101,201,n&,k,\r\n</naisen>\r\n\r\n");
    // Without the section line the text ends at the end of the file.
    sink.clear();
    ConvertExtensionText("no section here", sink, 1);
    EXPECT_EQ(sink, kExtensionHeader + "\r\n");
    sink.clear();
    ConvertSpeedDialText("", sink, 1);
    EXPECT_EQ(sink, kSpeedDialHeader + "\r\n");
}

}  // namespace
