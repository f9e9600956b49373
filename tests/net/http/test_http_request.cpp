// Request parsing and response framing of the web-setting server, as pure functions.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "net/http/http_param_store.h"
#include "net/http/http_request.h"
#include "tests/support/temp_folder.h"

namespace net {
namespace {

TEST(HttpParamStore, KeepsTheFirst200PairsAndFindsTheFirstOfAName) {
    CHttpParamStore store;
    store.AddParam("a", "1");
    store.AddParam("a", "2");
    for (int i = 2; i < 201; ++i) store.AddParam("n" + std::to_string(i), "v");
    EXPECT_EQ(store.ParamCount(), 200);
    EXPECT_EQ(store.GetParam("a"), "1");
    EXPECT_EQ(store.GetParam("n199"), "v");
    EXPECT_EQ(store.GetParam("n200"), "");  // the 201st pair is lost
    EXPECT_EQ(store.GetParam("A"), "");
    store.SetKnownHeader(6, "127.0.0.1");
    store.SetKnownHeader(11, "x");
    EXPECT_EQ(store.GetKnownHeader(6), "127.0.0.1");
    EXPECT_EQ(store.GetKnownHeader(11), "");
}

TEST(HttpRequest, UrlDecode) {
    const std::pair<const char*, std::string> cases[] = {
        {"a+b%41%2f", "a bA/"},          {"%e3", "\xE3"},  {"%4", "%4"}, {"%", "%"}, {"%zz1", "%zz1"},
        {"%00x", std::string("\0x", 2)}, {"%252e", "%2e"},  // decoded once only
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UrlDecode(in), out) << in;
    EXPECT_EQ(UrlEncodePath("/a b/\xE3x.html"), "/a%20b/%E3x.html");
}

HttpRequestFramer FeedAll(const std::string& bytes, size_t limit = 2024000, size_t step = 0) {
    HttpRequestFramer framer(limit);
    if (step == 0) {
        framer.Feed(bytes.data(), bytes.size());
    } else {
        for (size_t i = 0; i < bytes.size(); i += step)
            framer.Feed(bytes.data() + i, std::min(step, bytes.size() - i));
    }
    return framer;
}

TEST(HttpRequest, FramesHeadAndBodyWhateverTheChunks) {
    const std::string request =
        "POST /01hosyu_01m.html?5&x=%41 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: 7\r\nCookie: a=1; mt=tok\r\nOrigin: "
        "http://127.0.0.1:8080\r\n\r\nh000=12trailing";
    for (size_t step : {0, 1, 3, 17}) {
        HttpRequestFramer framer = FeedAll(request, 2024000, step);
        ASSERT_EQ(framer.GetState(), HttpRequestFramer::State::Complete) << step;
        const HttpRequestHead& head = framer.Head();
        EXPECT_EQ(head.Method, "POST");
        EXPECT_EQ(head.Path, "/01hosyu_01m.html");
        EXPECT_EQ(head.Query, "5&x=%41");
        EXPECT_EQ(head.Params.GetParam("x"), "A");
        EXPECT_EQ(head.Headers[kHeaderHost], "127.0.0.1:8080");
        EXPECT_EQ(head.Params.GetKnownHeader(kHeaderContentLength), "7");
        EXPECT_EQ(head.ContentLength, 7u);
        EXPECT_EQ(framer.Body(), "h000=12");
        EXPECT_EQ(CookieValue(head.Cookie, "mt"), "tok");
        EXPECT_EQ(head.Origin, "http://127.0.0.1:8080");
    }
}

TEST(HttpRequest, RequestLineAndHeaderLimits) {
    using State = HttpRequestFramer::State;
    struct Case {
        std::string Bytes;
        State Expected;
        int Status;
    };
    const std::string longTarget(1023 - 14, 'a');  // "GET /" + target + " HTTP/1.0" = 1023
    const Case cases[] = {
        {"GET /" + longTarget + " HTTP/1.0\r\n\r\n", State::Complete, 0},
        {"GET /" + longTarget + "a HTTP/1.0\r\n\r\n", State::Failed, 414},
        {"GET /x HTTP/1.0\r\nUser-Agent: " + std::string(1100, 'u') + "\r\n\r\n", State::Failed, 400},
        {"GET\r\n\r\n", State::Failed, 0},  // no blank: closed without an answer
        {"GET /x HTTP/1.0\r\nContent-Length: -1\r\n\r\n", State::Failed, 400},
        {"GET /x HTTP/1.0\r\nContent-Length: 12abc\r\n\r\n", State::Failed, 400},
        {"GET /x HTTP/1.0\r\nContent-Length: 99999999999\r\n\r\n", State::Failed, 400},
        {"POST /x HTTP/1.0\r\nContent-Length: 2024001\r\n\r\n", State::Failed, 400},
        {"POST /x HTTP/1.0\r\nContent-Length: 2024000\r\n\r\n", State::Body, 0},
        {"POST /x HTTP/1.0\r\ncontent-length: 5\r\n\r\n", State::Complete, 0},  // not recognised
        {"GET /x HTTP/1.0\r\nHost: a\nCookie: b\r\n\r\n", State::Complete, 0},  // a bare LF is a character
    };
    for (const Case& c : cases) {
        HttpRequestFramer framer = FeedAll(c.Bytes);
        EXPECT_EQ(framer.GetState(), c.Expected) << c.Bytes.substr(0, 60);
        EXPECT_EQ(framer.FailStatus(), c.Status) << c.Bytes.substr(0, 60);
    }
    HttpRequestFramer bare = FeedAll("GET /x HTTP/1.0\r\nHost: a\nCookie: b\r\n\r\n");
    EXPECT_EQ(bare.Head().Headers[kHeaderHost], "a\nCookie: b");
    EXPECT_TRUE(bare.Head().Cookie.empty());
    HttpRequestFramer single = FeedAll("GET /x\r\n\r\n");  // one blank: empty target
    EXPECT_EQ(single.Head().Path, "");
}

class DocumentRoot : public testing::Test {
protected:
    void SetUp() override {
        m_Base = m_Folder.Path();
        m_Root = m_Base + "/root";
        ASSERT_EQ(mkdir(m_Root.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_Root + "/sub").c_str(), 0755), 0);
        std::ofstream(m_Root + "/hoshu.html") << "index";
        std::ofstream(m_Root + "/sub/page.html") << "page";
        std::ofstream(m_Base + "/secret.txt") << "secret";
        ASSERT_EQ(symlink((m_Base + "/secret.txt").c_str(), (m_Root + "/out.txt").c_str()), 0);
        ASSERT_EQ(symlink((m_Root + "/sub/page.html").c_str(), (m_Root + "/in.html").c_str()), 0);
        m_Canonical = CanonicalRoot(m_Root + "/");
    }
    testsupport::TempFolder m_Folder{"http_root"};
    std::string m_Base, m_Root, m_Canonical;
};

TEST_F(DocumentRoot, ResolvesOnlyFilesInsideTheRoot) {
    EXPECT_EQ(ResolveUnderRoot(m_Canonical, "/", "hoshu.html"), m_Canonical + "/hoshu.html");
    EXPECT_EQ(ResolveUnderRoot(m_Canonical, "", "hoshu.html"), m_Canonical + "/hoshu.html");
    EXPECT_EQ(ResolveUnderRoot(m_Canonical, "\\sub\\page.html", "hoshu.html"),
              m_Canonical + "/sub/page.html");
    EXPECT_EQ(ResolveUnderRoot(m_Canonical, "/in.html", "hoshu.html"), m_Canonical + "/sub/page.html");
    for (const std::string& path :
         std::vector<std::string>{"/../secret.txt", "/sub/../../secret.txt", "/..\\secret.txt", "/out.txt",
                                  "/c:x", "/missing.html", "/sub/..", "/" + std::string(300, 'a')}) {
        EXPECT_FALSE(ResolveUnderRoot(m_Canonical, path, "hoshu.html")) << path;
    }
    EXPECT_FALSE(ResolveUnderRoot(m_Canonical, std::string("/hoshu.html\0x", 13), "hoshu.html"));
}

TEST(HttpRequest, ScriptPathsPageNamesAndContentTypes) {
    EXPECT_TRUE(IsPageScriptPath("/01hosyu_01m.js"));
    EXPECT_TRUE(IsPageScriptPath("/sub/x.js"));
    EXPECT_FALSE(IsPageScriptPath("/common.js"));
    EXPECT_FALSE(IsPageScriptPath("/menu/x.js"));
    EXPECT_EQ(ScriptPageName("/hoshu/01hosyu_01m.js"), "01hosyu_01m.js");
    EXPECT_EQ(ScriptPageName("\\user\\a\\b.js"), "ab.js");
    EXPECT_EQ(GeneratedPageKey("/hoshu/01hosyu_01m.html"), "hoshu01hosyu_01m.html");
    const std::pair<const char*, const char*> types[] = {
        {"a.txt", "text/plain"},
        {"a.html", "text/html"},
        {"a.htm", "text/html"},
        {"logo.gif", "image/gif"},
        {"a.jpeg", "image/jpeg"},
        {"a.bmp", "image/bmp"},
        {"photo.jpg", "application/octet-stream"},
        {"a.css", "application/octet-stream"},
        {"a.js", "application/octet-stream"},
        {"noext", "application/octet-stream"},
        {"a.HTML", "application/octet-stream"},
    };
    for (const auto& [name, type] : types) EXPECT_STREQ(ContentTypeText(ContentTypeCode(name)), type) << name;
}

TEST(HttpRequest, ResponseHeader) {
    const std::time_t when = 1781524800;  // Mon, 15 Jun 2026 12:00:00 GMT
    EXPECT_EQ(
        FormatResponseHeader(404, 0, 0, "EasyHttpServer/1.0", {}, when),
        "HTTP/1.0 404 Not Found\r\nDate: Mon, 15 Jun 2026 12:00:00 GMT\r\nServer: EasyHttpServer/1.0\r\n"
        "Cache-Control: no-cache\r\n\r\n");
    EXPECT_EQ(
        FormatResponseHeader(200, 3, 12, "S", {"Set-Cookie: a=b"}, when),
        "HTTP/1.0 200 OK\r\nDate: Mon, 15 Jun 2026 12:00:00 GMT\r\nServer: S\r\nContent-Type: image/gif\r\n"
        "Content-Length: 12\r\nSet-Cookie: a=b\r\nCache-Control: no-cache\r\n\r\n");
    EXPECT_STREQ(StatusText(303), "303 See Other");
    EXPECT_STREQ(StatusText(999), "200 OK");
}

TEST(HttpRequest, OwnHostOriginAndReferer) {
    EXPECT_TRUE(IsOwnHost("127.0.0.1:8080", 8080));
    EXPECT_TRUE(IsOwnHost("localhost:8080", 8080));
    EXPECT_TRUE(IsOwnHost("127.0.0.1", 80));
    EXPECT_FALSE(IsOwnHost("127.0.0.1", 8080));
    EXPECT_FALSE(IsOwnHost("127.0.0.1:80800", 8080));
    EXPECT_FALSE(IsOwnHost("evil.example:8080", 8080));
    EXPECT_FALSE(IsOwnHost("", 8080));
    EXPECT_TRUE(IsOwnOrigin("http://127.0.0.1:8080", 8080));
    EXPECT_FALSE(IsOwnOrigin("null", 8080));
    EXPECT_FALSE(IsOwnOrigin("http://127.0.0.1:8080.evil.example", 8080));
    EXPECT_TRUE(IsOwnReferer("http://127.0.0.1:8080/01hosyu_01m.html", 8080));
    EXPECT_FALSE(IsOwnReferer("http://127.0.0.1:8080", 8080));
    EXPECT_FALSE(IsOwnReferer("http://127.0.0.1:8080@evil.example/", 8080));
}

}  // namespace
}  // namespace net
