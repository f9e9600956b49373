// The session object without traffic: lists, parsers, credentials, headers, the file list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "net/link/link_session.h"
#include "net/link/text_codec.h"
#include "platform/atomic_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_main_unit.h"

namespace net {
namespace {

TEST(LinkSession, ListsAndTransferNames) {
    EXPECT_EQ(std::string(g_UnitSendFiles[30]), "one-touch.txt");
    // Entries 30 and 31 are the same name, so the send list may hold duplicates.
    EXPECT_EQ(std::string(g_UnitSendFiles[31]), "one-touch.txt");
    std::set<std::string> unique(g_TransferFileNames.begin(), g_TransferFileNames.end());
    // The names are counted through a set, so 72 is the number of distinct names.
    EXPECT_EQ(unique.size(), 72u);
    for (const char* name : g_UnitSendFiles) EXPECT_TRUE(IsTransferFileName(name)) << name;
    for (const char* name : g_UnitReceiveFiles) EXPECT_TRUE(IsTransferFileName(name)) << name;
    // The name check ignores case. It rejects a name not in the list and any name with a path in
    // front.
    EXPECT_TRUE(IsTransferFileName("DSET-000.TXT"));
    EXPECT_FALSE(IsTransferFileName("dset-001.txt"));
    EXPECT_FALSE(IsTransferFileName("../dset-000.txt"));
}

TEST(LinkSession, SpeedDialSelectionBuildsItsList) {
    struct Case {
        std::vector<int> Flags;
        std::vector<std::string> List;
    } cases[] = {
        {{3}, {"sys-tan1500.txt", "sys-tan1500.txt"}},
        {{0, 20}, {"sys-tan0000.txt", "naisen101.txt", "naisen144.txt", "naisen337.txt", "naisen337.txt"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CLinkSession session;
        // SendSpeedDialData builds the list before the refused connection, so the list can be
        // checked even though it returns -1.
        session.SetUnitAddress("-", 1);  // refused before any traffic
        SpeedDialSelection selection{};
        for (int flag : c.Flags) selection[flag] = 1;
        // Any box raised by the failed connection is caught here instead of being shown.
        testunit::BoxRecorder boxes;
        EXPECT_EQ(session.SendSpeedDialData(selection), -1);
        EXPECT_EQ(session.m_TransferList, c.List);
        if (!c.List.empty()) {
            // File count and the slow flag are checked only when the selection built a list.
            EXPECT_EQ(session.m_nFileCount, static_cast<int>(c.List.size()));
            EXPECT_EQ(session.m_bSlow, 1);
        }
    }
}

TEST(LinkSession, RequestLines) {
    struct Case {
        const char* Line;
        int Result, Method;
        const char* Target;
    } cases[] = {
        {"GET /dset-000.txt HTTP/1.1", 1, 1, "\\dset-000.txt"},
        {"get /dset-000.txt?x=1&y HTTP/1.1", 1, 1, "\\dset-000.txt"},
        {"POST /file_list.xml HTTP/1.1", 1, 2, "\\file_list.xml"},
        {"HEAD /a%2Fb+c HTTP/1.1", 1, 3, "\\a\\b c"},
        {"PUT /x HTTP/1.1", 1, 0, "\\x"},
        {"GET dset-000.txt HTTP/1.1", 1, 1, "dset-000.txt"},
        {"GET /x", 0, -1, ""},
        {"GET", 0, -1, ""},
    };
    for (const Case& c : cases) {
        CLinkSession session;
        // A parse that fails leaves the method at this -1 and the target empty.
        session.m_nMethod = -1;
        // The method codes are GET 1, POST 2, HEAD 3 and 0 for others, such as PUT. The query is
        // dropped and slashes become backslashes. For example, "/a%2Fb+c" decodes %2F to a slash
        // that also turns into a backslash and '+' to a space, giving "\a\b c".
        EXPECT_EQ(session.ParseRequestLine(c.Line), c.Result) << c.Line;
        EXPECT_EQ(session.m_nMethod, c.Method) << c.Line;
        EXPECT_EQ(session.m_strTarget, c.Target) << c.Line;
    }
}

TEST(LinkSession, StatusLinesAndClasses) {
    struct Case {
        const char* Line;
        int Result, Code, Class;
    } cases[] = {
        {"HTTP/1.1 200 OK", 1, 200, 2},
        {"HTTP/1.1 404 Not Found", 1, 404, 4},
        {"HTTP/1.1 401 Unauthorized", 1, 401, 4},
        {"HTTP/1.1 200", 0, -1, -1},
        {"HTTP/1.1 20", 0, -1, -1},
        {"HTTP/1.1 20 x", 1, 20, -1},
        {"HTTP/1.1 abc x", 1, 0, -1},
        {"HTTP/1.1 99 Low", 1, 99, -1},
        {"HTTP/1.1 600 High", 1, 600, -1},
        {"HTTP/1.1 99999999999999 Big", 1, 999999999, -1},
        {"", 0, -1, -1},
    };
    for (const Case& c : cases) {
        CLinkSession session;
        // A status line needs a reason phrase: "HTTP/1.1 200" alone fails. Non-digits give code 0,
        // and an overlong number stops at 999999999. The class is the hundreds digit for 200 and
        // 404, and it is -1 for 20, 99 and 600.
        EXPECT_EQ(session.ParseStatusLine(c.Line), c.Result) << c.Line;
        EXPECT_EQ(session.m_nStatusCode, c.Code) << c.Line;
        EXPECT_EQ(session.GetStatusClass(), c.Class) << c.Line;
    }
}

TEST(LinkSession, HeaderLinesByPhase) {
    CLinkSession session;
    session.m_pMessage = std::make_unique<CHttpMessage>();
    CHttpMessage& m = *session.m_pMessage;
    session.m_nPhase = 1;
    // Header names ignore case, and blanks around the colon and the value are trimmed. A known
    // header returns 0.
    EXPECT_EQ(session.ParseHeaderLine("server :  unit one  "), 0);
    EXPECT_EQ(m.m_strServer, "unit one");
    EXPECT_EQ(session.ParseHeaderLine("Title: t"), 0);
    // Host is not read in phase 1, so it returns 1 and leaves the field empty. An empty name or a
    // line with no colon also returns 1.
    EXPECT_EQ(session.ParseHeaderLine("Host: h"), 1);  // not a header of phase 1
    EXPECT_TRUE(m.m_strHost.empty());
    EXPECT_EQ(session.ParseHeaderLine(": x"), 1);
    EXPECT_EQ(session.ParseHeaderLine("no colon"), 1);

    struct Length {
        const char* Value;
        int Expected;
        bool Bad;
    } lengths[] = {
        {"120", 120, false},           {"0", 0, false},        {"-5", -1, true},         {"12x", -1, true},
        {"16777216", 16777216, false}, {"16777217", -1, true}, {"99999999999", -1, true}};
    // Lengths from 0 to 16777216 are taken. A minus sign, trailing junk, 16777217 or an
    // overflowing number give -1 with the bad flag set.
    for (const Length& l : lengths) {
        // The message is reset each time so that a value or flag from the case before cannot carry
        // over.
        m = CHttpMessage();
        session.ParseHeaderLine(std::string("Content-Length: ") + l.Value);
        EXPECT_EQ(m.m_nContentLength, l.Expected) << l.Value;
        EXPECT_EQ(m.m_BadContentLength, l.Bad) << l.Value;
    }
    m = CHttpMessage();
    // An empty value leaves -1 but does not count as bad.
    session.ParseHeaderLine("Content-Length: ");
    EXPECT_EQ(m.m_nContentLength, -1);
    EXPECT_FALSE(m.m_BadContentLength);

    session.m_nPhase = 3;
    std::string encoded = CTextCodec::EncodeBase64("7350");
    // In phase 3 the scheme word may be lower case and followed by extra blanks. The value is
    // stored decoded.
    EXPECT_EQ(session.ParseHeaderLine("Authorization: basic   " + encoded), 0);
    EXPECT_EQ(m.m_strAuthorization, "7350");
    // Without the scheme word the header is refused with -1, and the stored credentials are
    // cleared.
    EXPECT_EQ(session.ParseHeaderLine("Authorization: " + encoded), -1);
    EXPECT_TRUE(m.m_strAuthorization.empty());
    EXPECT_EQ(session.ParseHeaderLine("Title: t"), 1);  // phase 1 only
}

TEST(LinkSession, Credentials) {
    CLinkSession session;
    session.m_strUnitPassword = "7350";
    struct Case {
        const char* Credentials;
        int Expected;
    } cases[] = {{"7350", 1}, {":7350", 1}, {"73:50", 1}, {"user:7350", 0},
                 {"", 0},     {"7351", 0},  {"7350 ", 0}};
    // Per this table, ":7350" and "73:50" pass, while a user name before the colon, a wrong digit,
    // a trailing blank or an empty value fail.
    for (const Case& c : cases)
        EXPECT_EQ(session.CheckAuthorization(c.Credentials), c.Expected) << c.Credentials;
    session.m_strUnitPassword.clear();
    // An empty password does not let empty credentials pass.
    EXPECT_EQ(session.CheckAuthorization(""), 0);
}

TEST(LinkSession, RequestsAndResponseHeaders) {
    CLinkSession session;
    session.m_strUnitHost = "192.0.2.1";
    session.m_strCurrentFile = "dset-000.txt";
    session.m_strUnitPassword = "7350";
    for (size_t i = 0; i < session.m_Key.size(); ++i) session.m_Key[i] = static_cast<uint8_t>(i * 4);
    std::string text;
    session.BuildRequest(1, text);
    EXPECT_EQ(text.substr(0, 41), "GET /connection.xml HTTP/1.1\r\nCryptoKey: ");
    // The 41 characters are "GET /connection.xml HTTP/1.1" (28), CR LF (2) and "CryptoKey: " (11).
    // Then come 128 hex digits for the 64 key bytes and a final CR LF.
    EXPECT_EQ(text.size(), 41u + 128 + 2);
    // The key bytes are i*4, so the first four are 00 04 08 0C in upper-case hex, and bytes 62 and
    // 63 are F8 and FC.
    EXPECT_EQ(text.substr(41, 8), "0004080C");
    EXPECT_EQ(text.substr(41 + 124, 6), "F8FC\r\n");
    session.BuildRequest(5, text);
    // Kind 5 sends no Authorization. Kind 3 adds the password in base64 with no scheme word.
    EXPECT_EQ(text, "GET /dset-000.txt HTTP/1.1\r\nHost: 192.0.2.1\r\n");
    session.BuildRequest(3, text);
    EXPECT_EQ(text, "GET /dset-000.txt HTTP/1.1\r\nHost: 192.0.2.1\r\nAuthorization: " +
                        CTextCodec::EncodeBase64("7350") + "\r\n");

    session.m_pMessage = std::make_unique<CHttpMessage>();
    session.m_pMessage->m_nContentLength = 3000;
    text.clear();
    session.AppendHeaders(2, 0, text);
    EXPECT_EQ(text, "Accept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\nContent-Length: 3000\r\n");
    session.m_pMessage->m_nContentLength = -1;
    text.clear();
    session.AppendHeaders(3, 0, text);
    // A length of -1 is written as an empty value.
    EXPECT_EQ(text, "Accept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\nContent-Length: \r\n");
    text.clear();
    session.AppendHeaders(5, 0, text);
    // Kind 5 writes 0 whatever length the message holds.
    EXPECT_EQ(text, "Accept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\nContent-Length: 0\r\n");
}

TEST(LinkSession, FileListAndWorkFolder) {
    const testsupport::TempFolder folder("link_list");
    const std::string pattern = folder.Path();
    CLinkSession session;
    session.SetWorkFolder(std::string(pattern) + "\\");
    // A trailing backslash is dropped from the work folder.
    EXPECT_EQ(session.GetWorkFolder(), pattern);
    session.m_strUnitHost = "unit";
    session.m_strLocalAddress = "10.0.0.2";
    session.m_TransferList = {"DSET-000.TXT",   "not-a-file.txt", "sys-tan.txt",
                              "multima101.txt", "one-touch.txt",  "one-touch.txt"};
    // In upload mode (0) each line names the local address. Names that fail the transfer-name
    // check, such as "not-a-file.txt", are skipped, and duplicates are kept. The tag is the
    // upper-case name without ".txt", and the path uses the lower-case name.
    ASSERT_EQ(session.WriteFileList(0), 1);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(session.m_szFileListPath, &text));
    EXPECT_EQ(text,
              "<root>\r\n<UD-TYPE>UPLOAD</UD-TYPE>\r\n"
              "<DSET-000>10.0.0.2/dset-000.txt</DSET-000>\r\n"
              "<SYS-TAN>10.0.0.2/sys-tan.txt</SYS-TAN>\r\n"
              "<MULTIMA101>10.0.0.2/multima101.txt</MULTIMA101>\r\n"
              "<ONE-TOUCH>10.0.0.2/one-touch.txt</ONE-TOUCH>\r\n"
              "<ONE-TOUCH>10.0.0.2/one-touch.txt</ONE-TOUCH>\r\n"
              "</root>\r\n");
    struct stat info {};
    ASSERT_EQ(stat(session.m_szFileListPath.c_str(), &info), 0);
    // The list file is created readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(session.m_szFileListPath.rfind(std::string(pattern) + "/qBU_N/", 0), 0u);
    EXPECT_EQ(session.m_szFileListPath.substr(session.m_szFileListPath.size() - 4), ".tmp");
    ASSERT_EQ(session.WriteFileList(1), 1);
    ASSERT_TRUE(platform::ReadWholeFile(session.m_szFileListPath, &text));
    // Download mode (1) names the unit host instead of the local address.
    EXPECT_NE(text.find("<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n<DSET-000>unit/dset-000.txt"), std::string::npos);

    session.m_TransferList.clear();
    // An empty transfer list writes nothing and returns 0.
    EXPECT_EQ(session.WriteFileList(1), 0);
    session.SetWorkFolder("");
    EXPECT_EQ(session.GetWorkFolder(), "");
}

TEST(LinkSession, TheConnectionReplyGoesThroughTheXmlReader) {
    const struct {
        const char* body;
        bool read;
        const char* devType;
        const char* password;
    } cases[] = {
        // Line ends and blanks around the texts are no part of them.
        {"<root><fw_ver> 5.01 </fw_ver><dev_type>\r\nqB/N\r\n</dev_type><password>  7350\n</password></root>",
         true, "qB/N", "7350"},
        // Code page 932 (a character that only it has, 0x87 0x40), with or without a declaration.
        {"<root><fw_ver>5.01</fw_ver><dev_type>qB/N</dev_type><password>7350</password><name>\x87\x40</"
         "name></root>",
         true, "qB/N", "7350"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><root><fw_ver>5.01</fw_ver><dev_type>qB/N</dev_type>"
         "<password>\x83\x5C"
         "7350</password></root>",
         true, "qB/N",
         "\x83\x5C"
         "7350"},
        {"<root><fw_ver>5.01</fw_ver><dev_type>qB/N</dev_type></root>", false, "", ""},
        {"<root><fw_ver>5.01</fw_ver><dev_type>qB/N</dev_type><password>7350</password>", false, "", ""},
        {"<!DOCTYPE r [<!ENTITY a \"x\">]><root><fw_ver/><dev_type/><password>&a;</password></root>", false,
         "", ""},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        UnitValues values;
        // Blanks and line ends around each value are trimmed. Bytes only valid in code page 932
        // are accepted with or without a declaration. A missing password, an unclosed root or an
        // entity declaration makes the read fail.
        const bool read = ReadConnectionReply(c.body, values);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.body;
        EXPECT_EQ(read, c.read) << c.body;
        if (!c.read) continue;
        EXPECT_EQ(values.FwVer, "5.01") << c.body;
        EXPECT_EQ(values.DevType, c.devType) << c.body;
        EXPECT_EQ(values.Password, c.password) << c.body;
    }
}

TEST(LinkSession, ProgressRanges) {
    testunit::ProgressRecorder progress;
    CLinkSession session;
    // Each range call posts three messages: a caption, then start, end and range values. The two
    // calls give six posts, with captions at 0 and 3.
    session.PostProgressRange(5, 14, 3000);
    session.PostBuildProgressRange(81, 90, 11);
    ASSERT_EQ(progress.Posts.size(), 6u);
    EXPECT_EQ(progress.Posts[0].Caption, "データ通信実行中");
    EXPECT_EQ(progress.Posts[3].Caption, "ファイル作成中");
    EXPECT_EQ(progress.Values(kPostStartPos), (std::vector<intptr_t>{5, 81}));
    EXPECT_EQ(progress.Values(kPostEndPos), (std::vector<intptr_t>{14, 90}));
    EXPECT_EQ(progress.Values(kPostRange), (std::vector<intptr_t>{3000, 11}));
}

}  // namespace
}  // namespace net
