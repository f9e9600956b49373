// One exchange of the unit on connection B, answered by the PC: credentials, names, phases,
// methods and the rebuilt files.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <filesystem>
#include <thread>

#include "net/link/link_files.h"
#include "net/link/link_session.h"
#include "net/link/text_codec.h"
#include "platform/atomic_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_main_unit.h"

namespace net {
namespace {

// Run fills this in from one exchange: ServiceProcess's return value and what the unit thread read
// back.
struct Exchange {
    int Result = -1;
    // Each entry is the text after "HTTP/1.1 " up to its CR LF, such as "200 OK".
    std::vector<std::string> Statuses;  // the status lines the PC sent
    // The body is taken after the last blank line, so it belongs to the last response.
    std::string Body;                   // the body of a 200
};

class LinkServer : public ::testing::Test {
protected:
    void SetUp() override {
        m_Work = m_Temp.Path();
        // dset-000.txt is the file served in phase 3. list.tmp is served as /file_list.xml, as
        // PhasesDecideWhatIsServed shows.
        platform::WriteFileAtomically(m_Work + "/dset-000.txt", "dset zero");
        platform::WriteFileAtomically(m_Work + "/list.tmp", "<root>\r\n</root>\r\n");
        LinkFileHooks hooks;
        // This hook stands in for rebuilding the dset files. It records group*10+fw501, so group 9
        // with flag 1 is 91. When m_RebuildFails is set, it returns 0 without writing.
        hooks.WriteDsetFiles = [this](int group, const std::string& folder, int, int fw501) {
            m_Rebuilt.push_back(group * 10 + fw501);
            if (m_RebuildFails) return 0;
            platform::WriteFileAtomically(folder + "/dset-9100.txt", "group nine");
            return 1;
        };
        // SetLinkFiles hands back the hooks it replaces, and TearDown puts them back so that later
        // tests see the original ones.
        m_Saved = SetLinkFiles(std::move(hooks));
    }
    void TearDown() override { SetLinkFiles(std::move(m_Saved)); }

    // Runs ServiceProcess against a unit that sends `requests` (enciphered) up front.
    Exchange Run(const std::string& requests, int phase = 3,
                 std::vector<std::string> files = {"dset-000.txt", "dset-9100.txt", "dset-100.txt"}) {
        testunit::FakeClockGuard clock;
        CLinkSession session;
        session.SetWorkFolder(m_Work);
        session.m_nPhase = phase;
        session.m_SessionFiles = files;
        // Both lists start with the same names. A served file leaves m_TransferList, as
        // TwoRequestsPerFile shows.
        session.m_TransferList = files;
        session.m_szFileListPath = m_Work + "/list.tmp";
        session.m_strUnitPassword = "7350";
        session.m_bFw501 = 1;
        // Connection A, so that connection B is taken from the same address.
        CTcpSocket unitListener, unitSide;
        unitListener.Create();
        unitListener.BindListen(0, 1, "127.0.0.1");
        session.m_pClientSocket = std::make_unique<CTimedSocket>();
        session.m_pClientSocket->Create();
        session.m_pClientSocket->Connect("127.0.0.1", unitListener.GetLocalPort());
        unitListener.Accept(unitSide);
        session.m_pListenSocket = std::make_unique<CTimedSocket>();
        session.m_pListenSocket->Create();
        // Connection B arrives on this listener. Its local port is passed to the unit thread
        // below.
        session.m_pListenSocket->BindListen(0, 2, "127.0.0.1");
        session.m_pAcceptedSocket = std::make_unique<CTimedSocket>();
        EXPECT_TRUE(session.m_Cipher.KeyCreate(session.m_Key));
        // The accepted socket deciphers with the session cipher. The unit thread uses the Unit
        // side of the same key, so its enciphered requests read plainly on the PC.
        session.m_pAcceptedSocket->SetCipher(&session.m_Cipher, kCipherBoth);
        session.m_pMessage = std::make_unique<CHttpMessage>();
        LinkCipher unitCipher;
        unitCipher.Start(session.m_Key, LinkCipher::Side::Unit);

        std::string received;
        int port = session.m_pListenSocket->GetLocalPort();
        // The unit thread sends every request at once, then reads replies until the PC closes or
        // the receive limit expires.
        std::thread unit([&] {
            CTcpSocket b;
            b.Create();
            if (!b.Connect("127.0.0.1", port)) return;
            timeval limit{10, 0};
            // The 10-second receive limit keeps the thread from blocking forever if no close
            // comes. The join below depends on it.
            setsockopt(b.Handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            b.SetCipher(&unitCipher, kCipherBoth);
            std::string copy = requests;
            b.Send(copy.data(), static_cast<int>(copy.size()));
            char buffer[512];
            int n;
            while ((n = b.Recv(buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(n));
        });
        Exchange exchange;
        exchange.Result = session.ServiceProcess(0);
        m_ListAfter = session.m_TransferList;
        // Closing here ends the unit's read loop with 0, so it must come before the join.
        session.m_pAcceptedSocket->Close();
        unit.join();
        size_t at = 0;
        // Each "HTTP/1.1 " (9 characters) starts a status line. The search resumes past it, so
        // every response is listed in order.
        while ((at = received.find("HTTP/1.1 ", at)) != std::string::npos) {
            exchange.Statuses.push_back(received.substr(at + 9, received.find("\r\n", at) - at - 9));
            at += 9;
        }
        size_t body = received.rfind("\r\n\r\n");
        if (body != std::string::npos) exchange.Body = received.substr(body + 4);
        return exchange;
    }

    // Each request carries a Host header. An Authorization header is added only when credentials
    // are given, and the method is replaceable for the POST case.
    static std::string Get(const std::string& target, const std::string& credentials = "",
                           const std::string& method = "GET") {
        std::string request = method + " " + target + " HTTP/1.1\r\nHost: pc\r\n";
        if (!credentials.empty()) request += "Authorization: " + credentials + "\r\n";
        return request + "\r\n";
    }
    // This adds the scheme word "Basic" before the base64 text, which the "no scheme word" case
    // leaves out.
    static std::string Basic(const std::string& text) { return "Basic " + CTextCodec::EncodeBase64(text); }

    testsupport::TempFolder m_Temp{"link_server"};
    std::string m_Work;
    std::vector<int> m_Rebuilt;
    bool m_RebuildFails = false;
    std::vector<std::string> m_ListAfter;
    LinkFileHooks m_Saved;
};

TEST_F(LinkServer, TwoRequestsPerFile) {
    Exchange e = Run(Get("/dset-000.txt") + Get("/dset-000.txt", Basic("7350")));
    EXPECT_EQ(e.Result, 1);
    EXPECT_EQ(e.Statuses, (std::vector<std::string>{"401 Unauthorized", "200 OK"}));
    EXPECT_EQ(e.Body, "dset zero");
    // The served file has left the transfer list, and the other two remain in order.
    EXPECT_EQ(m_ListAfter, (std::vector<std::string>{"dset-9100.txt", "dset-100.txt"}));
}

TEST_F(LinkServer, CredentialsAndNames) {
    struct Case {
        const char* What;
        std::string Requests;
        int Result;
        std::vector<std::string> Statuses;
    } cases[] = {
        {"credentials first: no 401",
         Get("/dset-000.txt", Basic("7350")) + Get("/dset-000.txt"),
         1,
         {"200 OK"}},
        {"lower-case scheme",
         Get("/dset-000.txt") + Get("/dset-000.txt", "basic " + CTextCodec::EncodeBase64("7350")),
         1,
         {"401 Unauthorized", "200 OK"}},
        {"colon then password",
         Get("/dset-000.txt") + Get("/dset-000.txt", Basic(":7350")),
         1,
         {"401 Unauthorized", "200 OK"}},
        {"user name and password",
         Get("/dset-000.txt") + Get("/dset-000.txt", Basic("user:7350")),
         0,
         {"401 Unauthorized", "401 Unauthorized"}},
        {"no scheme word",
         Get("/dset-000.txt") + Get("/dset-000.txt", CTextCodec::EncodeBase64("7350")),
         0,
         {"401 Unauthorized", "401 Unauthorized"}},
        {"query dropped",
         Get("/dset-000.txt?x=1") + Get("/dset-000.txt?x=1", Basic("7350")),
         1,
         {"401 Unauthorized", "200 OK"}},
        {"upper-case name",
         Get("/DSET-000.TXT") + Get("/DSET-000.TXT", Basic("7350")),
         1,
         {"401 Unauthorized", "200 OK"}},
        {"no leading slash",
         Get("dset-000.txt") + Get("dset-000.txt", Basic("7350")),
         0,
         {"401 Unauthorized", "404 Not Found"}},
        {"POST",
         Get("/file_list.xml") + Get("/file_list.xml", Basic("7350"), "POST"),
         0,
         {"401 Unauthorized", "501 Not Implemented"}},
        {"listed but not built",
         Get("/dset-100.txt") + Get("/dset-100.txt", Basic("7350")),
         0,
         {"401 Unauthorized", "404 Not Found"}},
        {"not in this session's list",
         Get("/dset-500.txt") + Get("/dset-500.txt", Basic("7350")),
         0,
         {"401 Unauthorized", "404 Not Found"}},
        {"a path",
         Get("/../dset-000.txt") + Get("/../dset-000.txt", Basic("7350")),
         0,
         {"401 Unauthorized", "404 Not Found"}},
        {"bad length",
         Get("/dset-000.txt") + "GET /dset-000.txt HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
         0,
         {"401 Unauthorized"}},
    };
    // Result is 1 only in the cases whose last status is 200. After a 200 or an error past the
    // first 401, no further request is answered, as in the first case and "bad length".
    for (const Case& c : cases) {
        Exchange e = Run(c.Requests);
        EXPECT_EQ(e.Result, c.Result) << c.What;
        EXPECT_EQ(e.Statuses, c.Statuses) << c.What;
    }
}

TEST_F(LinkServer, PhasesDecideWhatIsServed) {
    // In phase 2 the file list is served with the bytes of list.tmp.
    Exchange list = Run(Get("/file_list.xml") + Get("/file_list.xml", Basic("7350")), 2);
    EXPECT_EQ(list.Result, 1);
    EXPECT_EQ(list.Body, "<root>\r\n</root>\r\n");
    Exchange early = Run(Get("/dset-000.txt") + Get("/dset-000.txt", Basic("7350")), 2);
    EXPECT_EQ(early.Result, 0);
    // A dset file asked for in phase 2 is refused with 403.
    EXPECT_EQ(early.Statuses.back(), "403 Forbidden");
    Exchange again = Run(Get("/file_list.xml") + Get("/file_list.xml", Basic("7350")), 3);
    EXPECT_EQ(again.Result, 1);
    // m_ListAfter comes from the last Run. Serving the file list in phase 3 removed no name.
    EXPECT_EQ(m_ListAfter.size(), 3u);  // nothing left the list
}

TEST_F(LinkServer, GroupNineIsRebuiltWithTheUnitsFirmwareFlag) {
    Exchange e = Run(Get("/dset-9100.txt") + Get("/dset-9100.txt", Basic("7350")));
    EXPECT_EQ(e.Result, 1);
    EXPECT_EQ(e.Body, "group nine");
    // Asking for dset-9100.txt runs the rebuild hook once, with group 9 and firmware flag 1.
    EXPECT_EQ(m_Rebuilt, (std::vector<int>{91}));
    m_RebuildFails = true;
    Exchange failed = Run(Get("/dset-9100.txt") + Get("/dset-9100.txt", Basic("7350")));
    EXPECT_EQ(failed.Result, 0);
    EXPECT_EQ(failed.Statuses.back(), "404 Not Found");
    // The first run left dset-9100.txt in the work folder. Its absence shows that the session
    // removed it before the failing hook, which then led to 404.
    EXPECT_FALSE(std::filesystem::exists(m_Work + "/dset-9100.txt"));  // the old file went first
}

}  // namespace
}  // namespace net
