/*
 * Tests the XML reader, which loads a document from bytes or from a file and returns 1 on success
 * or 0 on refusal. After loading, it hands out elements by tag name as node lists. A list's text
 * has its outer blanks and line end trimmed, and any CR or CRLF inside becomes LF. A refused input
 * leaves no elements behind and keeps ErrorCode at 0. A list stays readable after its reader is
 * gone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "files/xml_reader.h"
#include "platform/atomic_file.h"

namespace {

// The process id in the name keeps parallel test processes from sharing a file.
std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + std::to_string(getpid()) + "-" + name;
}

TEST(XmlReader, ReadsShiftJisWhateverTheDeclarationSays) {
    // "ソ表" (trail bytes 0x5C) and a NEC row-13 character; the declaration names another code.
    const std::string doc =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<USER>\r\n"
        "  \x83\x5C\x95\x5C\x87\x40 ,\r\n</USER>\r\n<a>x\r\ny\rz</a><a>2</a></root>";
    // Each declared encoding must give back the same bytes, so the body is read as Shift_JIS
    // whatever the declaration names.
    for (const char* declared : {"Shift_JIS", "EUC-JP", "UTF-8"}) {
        std::string bytes = doc;
        bytes.replace(bytes.find("Shift_JIS"), 9, declared);
        CXmlReader reader;
        ASSERT_EQ(reader.LoadBytes(bytes), 1) << declared << reader.ParseError();
        const XmlNodeList user = reader.GetElementsByTagName("USER");
        ASSERT_EQ(user.Length(), 1u);
        EXPECT_EQ(user.Text(0), "\x83\x5C\x95\x5C\x87\x40 ,");
        const XmlNodeList a = reader.GetElementsByTagName("a");
        ASSERT_EQ(a.Length(), 2u);
        EXPECT_EQ(a.Text(0), "x\ny\nz");
        EXPECT_EQ(a.Text(1), "2");
        // Index 2 is one past the two elements found, and it gives an empty text rather than
        // failing.
        EXPECT_EQ(a.Text(2), "");
        EXPECT_TRUE(reader.GetElementsByTagName("missing").Empty());
    }
}

TEST(XmlReader, DecodesEntitiesAndCharacterReferences) {
    CXmlReader reader;
    ASSERT_EQ(reader.LoadBytes("<root><i92>a&lt;b&amp;c&gt;&#60;&#62;</i92></root>"), 1);
    EXPECT_EQ(reader.GetElementsByTagName("i92").Text(0), "a<b&c><>");
}

TEST(XmlReader, RefusesWhatIsNoPlainDocument) {
    const std::string cases[] = {
        "<root><a>1</a>",                                                              // not closed
        "<root>a < b</root>",                                                          // bare "<"
        "<root>&#62</root>",                                                           // cut reference
        "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY e \"x\">]><root>&e;</root>",  // DOCTYPE
        "<!DOCTYPE root SYSTEM \"file:///etc/passwd\"><root/>",
        std::string("<root>a\0b</root>", 16),  // NUL
        "<root>\x81</root>",                   // cut character
        "",
    };
    for (const std::string& bytes : cases) {
        CXmlReader reader;
        EXPECT_EQ(reader.LoadBytes(bytes), 0) << bytes;
        EXPECT_TRUE(reader.GetElementsByTagName("root").Empty());
        EXPECT_EQ(reader.ErrorCode(), 0);
    }
}

TEST(XmlReader, LoadsFilesAndRefusesMissingAndOversizedOnes) {
    const std::string path = TempPath("reader.xml");
    // The comma inside the element is kept as text.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "<root><h000>1,2</h000></root>"));
    CXmlReader reader;
    EXPECT_EQ(reader.Load(path), 1);
    EXPECT_EQ(reader.Path(), path);
    EXPECT_EQ(reader.GetElementsByTagName("h000").Text(0), "1,2");

    CXmlReader missing;
    EXPECT_EQ(missing.Load(TempPath("no-such-file.xml")), 0);
    EXPECT_EQ(missing.ErrorCode(), 0);
    EXPECT_TRUE(missing.ErrorMessage().empty());

    // The filler alone is kXmlReaderMaxBytes, so the 13 bytes of "<root>" and "</root>" push the
    // file past the limit.
    std::string big = "<root>" + std::string(kXmlReaderMaxBytes, 'a') + "</root>";
    ASSERT_TRUE(platform::WriteFileAtomically(path, big));
    CXmlReader oversized;
    EXPECT_EQ(oversized.Load(path), 0);
    std::remove(path.c_str());
}

TEST(XmlReader, ListsOutliveTheirReader) {
    XmlNodeList list;
    {
        CXmlReader reader;
        ASSERT_EQ(reader.LoadBytes("<root><x> kept </x></root>"), 1);
        list = reader.GetElementsByTagName("x");
    }
    EXPECT_EQ(list.Text(0), "kept");
}

}  // namespace
