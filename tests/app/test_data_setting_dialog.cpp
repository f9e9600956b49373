// The data-setting dialog with the real web-setting server on loopback: the memory check, the
// start and the browser URL, requests and posts with the session cookie, a second start, a failed
// start and its retry, closing while a worker holds the request lock, the speed-dial commits, the
// request lock around the data-file dialog, and both menus opening it. The error dialog shows the
// workers' warnings.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_object.h"
#include "app/data_setting_dialog.h"
#include "app/dialog_ids.h"
#include "app/installer_menu.h"
#include "app/main_menu.h"
#include "catalogue/command_runner.h"
#include "catalogue/speed_dial_store.h"
#include "files/data_file_io.h"
#include "net/web/http_data_work.h"
#include "platform/atomic_file.h"
#include "platform/browser.h"
#include "platform/system_info.h"
#include "tests/app/modal_driver.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/loopback_client.h"
#include "tests/support/temp_folder.h"

using namespace ids;

namespace {

// The window title by which the driver recognises the data-setting dialog.
const std::string kTitle = "メニュー選択";
const std::string kDataFileTitle = "ファイル選択";
// The text the error dialog must show after the post in the Back test, whose fourth field for
// record 0010 is 0.
const char kUsageWarning[] = "短縮番号 0010 の用途が「0」または範囲外に設定されています。";

// ---- A loopback client, bounded in time.

using testclient::Connect;
using testclient::Exchange;
using testclient::StatusLine;

// The browser's side of a running server: the first URL, the cookie it hands out, then requests.
struct Browser {
    // Port and Host are parsed from the first URL. Cookie holds only the name=value part before
    // the first ';' of Set-Cookie.
    int Port = 0;
    std::string Host, Cookie;

    // Follows the first URL as a browser does; false when no cookie came back.
    bool Open(const std::string& url) {
        const std::string prefix = "http://127.0.0.1:";
        if (url.rfind(prefix, 0) != 0) return false;
        size_t slash = url.find('/', prefix.size());
        Port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
        Host = "127.0.0.1:" + std::to_string(Port);
        std::string answer =
            Exchange(Port, "GET " + url.substr(slash) + " HTTP/1.1\r\nHost: " + Host + "\r\n\r\n");
        // The server must answer the token URL with 303 and a cookie. Adding 14, the length of
        // "\r\nSet-Cookie: ", moves at to the start of the cookie value.
        size_t at = answer.find("\r\nSet-Cookie: ");
        if (StatusLine(answer) != "HTTP/1.0 303 See Other" || at == std::string::npos) return false;
        at += 14;
        Cookie = answer.substr(at, answer.find(';', at) - at);
        return true;
    }
    std::string Get(const std::string& target) const {
        return Exchange(
            Port, "GET " + target + " HTTP/1.1\r\nHost: " + Host + "\r\nCookie: " + Cookie + "\r\n\r\n");
    }
    std::string Post(const std::string& target, const std::string& body) const {
        // A post carries the cookie, an Origin naming the same host, and a urlencoded body with
        // its exact Content-Length.
        return Exchange(Port, "POST " + target + " HTTP/1.1\r\nHost: " + Host + "\r\nCookie: " + Cookie +
                                  "\r\nOrigin: http://" + Host +
                                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body);
    }
};

// A listener on a free loopback port, so that a server cannot bind it.
struct PortBlocker {
    int Fd = -1;
    int Port = 0;
    // Binding port 0 on loopback lets the kernel choose a free port, which getsockname then reads
    // back. Port stays 0 if any step fails.
    PortBlocker() {
        Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (::bind(Fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 && ::listen(Fd, 1) == 0 &&
            ::getsockname(Fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            Port = ntohs(local.sin_port);
    }
    // Closing the socket frees the port so a later server start can bind it; a second call does
    // nothing because Fd is then -1.
    void Release() {
        if (Fd >= 0) ::close(Fd);
        Fd = -1;
    }
    ~PortBlocker() { Release(); }
};

// The page data and posts of the pages, with a post that stops at a gate while it holds the
// request lock. Marks when the worker thread that ran the post has ended.
struct GatedWork : net::HttpDataWork {
    // Mutex and Changed guard Entered, set when a post reaches the gate, and Open, set by
    // OpenGate.
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Entered = false, Open = false;
    // Set when the worker thread that ran the post exits, not when the post returns.
    std::atomic<bool> WorkerEnded{false};

    // The destructor of a thread_local instance runs at its thread's exit, which is what makes
    // Flag mark the end of the thread.
    struct ThreadEndMark {
        std::atomic<bool>* Flag = nullptr;
        ~ThreadEndMark() {
            if (Flag != nullptr) *Flag = true;
        }
    };

    // Pages are built by the default work unchanged; only posts are gated.
    std::string BuildScript(net::CEasyHttpServer& server, const std::string& page,
                            const std::string& row) override {
        return net::DefaultHttpDataWork().BuildScript(server, page, row);
    }
    std::string ApplyFormPost(net::CEasyHttpServer& server, const std::string& path,
                              std::string& body) override {
        // Being thread_local, the mark exists once per worker thread and its destructor fires when
        // that thread ends.
        thread_local ThreadEndMark mark;
        mark.Flag = &WorkerEnded;
        std::unique_lock<std::mutex> guard(Mutex);
        Entered = true;
        Changed.notify_all();
        // Waits up to 5 seconds for OpenGate. The post is then applied as usual, so a gate that
        // never opens only delays the post.
        Changed.wait_for(guard, std::chrono::seconds(5), [this] { return Open; });
        return net::DefaultHttpDataWork().ApplyFormPost(server, path, body);
    }
    // Returns true once a post has reached the gate, or false after 5 seconds.
    bool WaitEntered() {
        std::unique_lock<std::mutex> guard(Mutex);
        return Changed.wait_for(guard, std::chrono::seconds(5), [this] { return Entered; });
    }
    void OpenGate() {
        std::lock_guard<std::mutex> guard(Mutex);
        Open = true;
        Changed.notify_all();
    }
};

CDataSettingDlg* DataSetting(QWidget* window) {
    return qobject_cast<CDataSettingDlg*>(window);
}

// The attempt runs on a fresh thread because the lock is recursive: a try from the holding thread
// itself would succeed and prove nothing.
bool HeldByAnotherThread(RequestLock& lock) {
    return std::async(std::launch::async,
                      [&lock] {
                          if (!lock.try_lock()) return true;
                          lock.unlock();
                          return false;
                      })
        .get();
}

class DataSettingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Each test gets a fresh request lock, which later tests check is held or free.
        g_App.m_RequestLock = std::make_unique<RequestLock>();
        g_PhoneBookDuplicateCheck = 1;
        ResetStationUseLists();
        DataSettingServerSettings() = DataSettingServerSetup{};
        DataSettingServerSettings().Port = 0;  // any free loopback port, never port 80
        // The opener only records the URL and reports m_BrowserStarts, so no browser runs. The
        // list is guarded because Urls() may read it from other threads.
        platform::SetBrowserOpener([this](const std::string& url) {
            std::lock_guard<std::mutex> guard(m_UrlsMutex);
            m_Urls.push_back(url);
            return m_BrowserStarts;
        });
    }
    void TearDown() override {
        platform::SetBrowserOpener(nullptr);
        platform::SetAvailableMemoryQuery(nullptr);
        DataSettingServerSettings() = DataSettingServerSetup{};
        g_App.m_RequestLock.reset();
        g_PhoneBookDuplicateCheck = 0;
        ShellTest::TearDown();
    }
    std::vector<std::string> Urls() {
        std::lock_guard<std::mutex> guard(m_UrlsMutex);
        return m_Urls;
    }
    // Runs the dialog through the driver's steps.
    bool RunDialog(ModalDriver& driver) {
        // The dialog is built inside the driver's run, so its exec is the modal loop that the
        // driver's steps act on.
        return driver.Run([] {
            CDataSettingDlg dialog;
            dialog.exec();
        });
    }
    // Runs a key command under the request lock. The answer is cut to at most 27 characters, and a
    // null answer gives "--P".
    std::string Read(const char* command) {
        std::lock_guard<RequestLock> guard(*g_App.m_RequestLock);
        const char* line = RunCommandKeys(1, command);
        return line != nullptr ? std::string(line, strnlen(line, 27)) : "--P";
    }

    std::mutex m_UrlsMutex;
    // Setting this to false makes the opener report that no browser started.
    bool m_BrowserStarts = true;
    std::vector<std::string> m_Urls;
};

TEST(DataSettingPages, TheTableNamesEveryGeneratedPageOfThePageSetInOrder) {
    // The table holds 251 names in a fixed order. Index 198 is the last single page, and 199 to
    // 250 are the split pages.
    ASSERT_EQ(g_PageNames.size(), 251u);
    EXPECT_EQ(g_PageNames[0], "01hosyu_01m.html");
    EXPECT_EQ(g_PageNames[9], "01hosyu_10m.html");
    EXPECT_EQ(g_PageNames[10], "02system_01m.html");
    EXPECT_EQ(g_PageNames[58], "05gaisen_01m.html");
    EXPECT_EQ(g_PageNames[147], "18multima_01m.html");
    EXPECT_EQ(g_PageNames[173], "19one_01m.html");
    EXPECT_EQ(g_PageNames[199], "18multima_01_1m.html");
    EXPECT_EQ(g_PageNames[200], "18multima_01_2m.html");
    EXPECT_EQ(g_PageNames[198], "19one_26m.html");
    EXPECT_EQ(g_PageNames[250], "18multima_26_2m.html");
    // The build writes the same set beside the program.
    for (const std::string& name : g_PageNames)
        EXPECT_TRUE(std::filesystem::is_regular_file(DefaultDocumentRoot() + name)) << name;
    // The index page the server is configured with also lies beside the program.
    EXPECT_TRUE(std::filesystem::is_regular_file(DefaultDocumentRoot() + "hoshu.html"));
}

TEST_F(DataSettingTest, TooLittleMemoryShowsTheBoxAndStartsNothing) {
    struct Case {
        uint64_t Available;
        bool Starts;
    };
    // One byte below kServerMemoryBytes, and zero, must refuse the start with a box; exactly
    // kServerMemoryBytes must start, so the limit is inclusive.
    for (Case c : {Case{kServerMemoryBytes - 1, false}, Case{0, false}, Case{kServerMemoryBytes, true}}) {
        platform::SetAvailableMemoryQuery([c] { return std::optional<uint64_t>(c.Available); });
        m_Urls.clear();
        ModalDriver driver;
        driver.Then(kTitle, [](QWidget* w) { ClickControl(w, data_setting::kDetailSetting); });
        // The box is expected, and answered, only in the cases that refuse to start.
        if (!c.Starts) driver.Answer("エラー", platform::kAnswerOk);
        driver.Then(kTitle, [c](QWidget* w) {
            EXPECT_EQ(DataSetting(w)->Server() != nullptr, c.Starts) << c.Available;
            ClickControl(w, IDCANCEL);
        });
        ASSERT_TRUE(RunDialog(driver)) << c.Available;
        EXPECT_EQ(Urls().size(), c.Starts ? 1u : 0u);
        if (!c.Starts) {
            EXPECT_EQ(driver.LastBox().Text, "\nメモリ不足のため、\nサーバが起動できませんでした。\n");
            EXPECT_EQ(driver.LastBox().Icon, QMessageBox::Warning);
        }
    }
}

TEST_F(DataSettingTest, StartsServesThePagesAndAppliesPostsWithTheCookie) {
    net::CEasyHttpServer* first = nullptr;
    int port = 0;
    ModalDriver driver;
    driver.Then(kTitle, [&](QWidget* w) {
        EXPECT_EQ(w->objectName(), DialogName(data_setting::kDialog));
        // The detail button has focus when the dialog opens.
        EXPECT_EQ(w->focusWidget(), FindControl<QPushButton>(w, data_setting::kDetailSetting));
        ClickControl(w, data_setting::kDetailSetting);
    });
    driver.Then(kTitle, [&](QWidget* w) {
        net::CEasyHttpServer* server = DataSetting(w)->Server();
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(server->IsRunning());
        first = server;
        port = server->BoundPort();
        EXPECT_EQ(server->Config().IndexPage, "hoshu.html");
        EXPECT_EQ(server->Config().DocumentRoot, DefaultDocumentRoot());
        for (const std::string& name : g_PageNames) {
            std::string target;
            // Every table page is found as a generated page, returning 1, and maps to the same
            // target.
            EXPECT_EQ(server->FindGeneratedPage("/" + name, &target), 1) << name;
            EXPECT_EQ(target, "dlltest.dll");
        }
        std::vector<std::string> urls = Urls();
        ASSERT_EQ(urls.size(), 1u);
        // The opener gets the bound port and the server's token as the query.
        EXPECT_EQ(urls[0], "http://127.0.0.1:" + std::to_string(port) + "/?token=" + server->Token());

        Browser browser;
        ASSERT_TRUE(browser.Open(urls[0]));
        EXPECT_EQ(StatusLine(browser.Get("/")), "HTTP/1.0 200 OK");  // the index page
        EXPECT_EQ(StatusLine(browser.Get("/01hosyu_01m.html")), "HTTP/1.0 200 OK");
        // A post is answered with a redirect, and its effect shows both in a key command read and
        // in the generated script.
        EXPECT_EQ(StatusLine(browser.Post("/01hosyu_01m.html", "h001_2=123")), "HTTP/1.0 303 See Other");
        EXPECT_EQ(Read("*0012#").substr(0, 10), "001=2-123c");
        EXPECT_NE(browser.Get("/01hosyu_01m.js").find("\"123\""), std::string::npos);
        // Without the cookie nothing is served.
        EXPECT_EQ(StatusLine(Exchange(port, "GET / HTTP/1.1\r\nHost: " + browser.Host + "\r\n\r\n")),
                  "HTTP/1.0 403 Forbidden");
        // A speed-dial edit is staged in copy A until it is committed.
        browser.Post(
            "/16tansyuku_01m.html",
            "m070_0009n1=123&m070_0009n2=N&m070_0009n3=R&m070_0009n4=1&m070_0009n5=01&m070_0009n6=0");
        // The speed-dial post is only staged, so the stored record 9 still has an empty number.
        SpeedDialText record{};
        ASSERT_EQ(ReadSpeedDial(9, record), 1);
        EXPECT_STREQ(record.Number, "");
        // Pressing the detail button again while the server runs.
        ClickControl(w, data_setting::kDetailSetting);
    });
    driver.Then(kTitle, [&](QWidget* w) {
        // The second press only opens another browser window.
        EXPECT_EQ(DataSetting(w)->Server(), first);
        // The new page gets index 251, after the 251 table pages 0 to 250, which shows the same
        // server kept its pages.
        EXPECT_EQ(first->AddGeneratedPage("extra.html", "x"), 251);
        std::vector<std::string> urls = Urls();
        ASSERT_EQ(urls.size(), 2u);
        EXPECT_EQ(urls[1], urls[0]);
        ClickControl(w, IDCANCEL);
    });
    ASSERT_TRUE(RunDialog(driver));
    // Connect returns -1 because nothing listens on the port after the dialog closed.
    EXPECT_EQ(Connect(port), -1);  // stopped with the dialog
    SpeedDialText record{};
    ASSERT_EQ(ReadSpeedDial(9, record), 1);
    EXPECT_STREQ(record.Number, "123");  // committed on closing
}

// No browser could be started: the user is told where to go, and the server keeps running.
TEST_F(DataSettingTest, ABrowserThatCannotStartShowsTheAddressToOpen) {
    m_BrowserStarts = false;
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* w) { ClickControl(w, data_setting::kDetailSetting); });
    driver.Answer("エラー", platform::kAnswerOk);
    driver.Then(kTitle, [&](QWidget* w) {
        ASSERT_NE(DataSetting(w)->Server(), nullptr);
        EXPECT_TRUE(DataSetting(w)->Server()->IsRunning());
        ClickControl(w, IDCANCEL);
    });
    ASSERT_TRUE(RunDialog(driver));
    ASSERT_EQ(Urls().size(), 1u);
    // The box text is kBrowserFailedText followed by the URL and a newline.
    EXPECT_EQ(driver.Boxes().at(0).Text, std::string(kBrowserFailedText) + Urls()[0] + "\n");
    EXPECT_EQ(Urls()[0].rfind("http://127.0.0.1:", 0), 0u);
}

TEST_F(DataSettingTest, AFailedStartReportsItAndTheNextPressTriesAgain) {
    // The blocker holds the configured port, so the first start fails and shows two boxes. After
    // Release, the next press binds that same port.
    PortBlocker blocker;
    ASSERT_GT(blocker.Port, 0);
    DataSettingServerSettings().Port = static_cast<uint16_t>(blocker.Port);
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* w) { ClickControl(w, data_setting::kDetailSetting); });
    driver.Answer("エラー", platform::kAnswerOk);  // the socket layer's bind message
    driver.Answer("エラー", platform::kAnswerOk);
    driver.Then(kTitle, [&](QWidget* w) {
        EXPECT_EQ(DataSetting(w)->Server(), nullptr);
        EXPECT_TRUE(Urls().empty());
        ASSERT_EQ(driver.Boxes().size(), 2u);
        EXPECT_EQ(driver.Boxes()[0].Text.rfind("\nバインドに失敗しました。\n", 0), 0u);
        EXPECT_EQ(driver.Boxes()[1].Text, "\nサーバの起動に失敗しました。\n");
        EXPECT_EQ(driver.Boxes()[1].Icon, QMessageBox::Warning);
        blocker.Release();
        ClickControl(w, data_setting::kDetailSetting);
    });
    driver.Then(kTitle, [&](QWidget* w) {
        ASSERT_NE(DataSetting(w)->Server(), nullptr);
        EXPECT_EQ(DataSetting(w)->Server()->BoundPort(), blocker.Port);
        ASSERT_EQ(Urls().size(), 1u);
        EXPECT_EQ(Urls()[0].rfind("http://127.0.0.1:" + std::to_string(blocker.Port) + "/?token=", 0), 0u);
        ClickControl(w, IDCANCEL);
    });
    ASSERT_TRUE(RunDialog(driver));
}

TEST_F(DataSettingTest, BackWhileAWorkerHoldsTheLockShowsItsWarningAndEndsEveryWorkerFirst) {
    GatedWork work;
    // The gated work replaces the default, so a post can be held inside the server while it holds
    // the request lock.
    DataSettingServerSettings().DataWork = &work;
    std::thread client;
    int port = 0;
    bool checkedOnFinish = false;
    ModalDriver driver;
    driver.Then(kTitle, [&](QWidget* w) {
        // Connected before the press, this check runs when the dialog finishes and sees the state
        // at that moment.
        QObject::connect(DataSetting(w), &QDialog::finished, [&, w] {
            // The dialog lets the server go only once it stopped and its workers ended.
            EXPECT_TRUE(work.WorkerEnded.load());
            EXPECT_EQ(DataSetting(w)->Server(), nullptr);
            EXPECT_EQ(Connect(port), -1);
            checkedOnFinish = true;
        });
        ClickControl(w, data_setting::kDetailSetting);
    });
    driver.Then(kTitle, [&](QWidget* w) {
        ASSERT_NE(DataSetting(w)->Server(), nullptr);
        port = DataSetting(w)->Server()->BoundPort();
        Browser browser;
        ASSERT_TRUE(browser.Open(Urls().at(0)));
        // The post runs on its own thread because it blocks at the gate until the gate opens.
        client = std::thread([browser] {
            browser.Post(
                "/16tansyuku_01m.html",
                "m070_0010n1=555&m070_0010n2=N&m070_0010n3=R&m070_0010n4=0&m070_0010n5=01&m070_0010n6=0");
        });
        ASSERT_TRUE(work.WaitEntered());
        // This try runs on the GUI thread, which does not hold the recursive lock, so failure
        // shows another thread holds it.
        EXPECT_FALSE(g_App.m_RequestLock->try_lock());  // the worker holds it
        // The post goes on while "戻る" waits for the lock.
        QTimer::singleShot(200, [&work] { work.OpenGate(); });
        ClickControl(w, IDCANCEL);
    });
    driver.Then("エラー", [](QWidget* w) {
        EXPECT_EQ(w->objectName(), DialogName(error_dialog::kDialog));
        EXPECT_EQ(FindControl<QLabel>(w, error_dialog::kText)->text().toStdString(), kUsageWarning);
        ClickControl(w, IDOK);
    });
    bool ran = RunDialog(driver);
    // The gate is opened and the client joined even when a step failed, so the client thread never
    // outlives the test.
    work.OpenGate();
    if (client.joinable()) client.join();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(checkedOnFinish);
    // Once the dialog has ended, the request lock is free again.
    EXPECT_TRUE(g_App.m_RequestLock->try_lock());
    g_App.m_RequestLock->unlock();
}

// ---- Speed-dial commits and the request lock around the data-file dialog.

enum class Press { kSave, kRead, kBack, kEscape, kCloseBox };

// The press that ends the case, the duplicate-check setting, and whether copy A must end up in the
// main area.
struct CommitCase {
    Press How;
    int DuplicateCheck;
    bool Commits;
};

TEST_F(DataSettingTest, CommitsCopyAOnlyWhenSavingOrClosingWithTheDuplicateCheckOn) {
    const CommitCase cases[] = {
        {Press::kSave, 1, true},     {Press::kSave, 0, false},     {Press::kRead, 1, false},
        {Press::kBack, 1, true},     {Press::kBack, 0, false},     {Press::kEscape, 1, true},
        {Press::kCloseBox, 1, true}, {Press::kCloseBox, 0, false},
    };
    for (const CommitCase& c : cases) {
        // The trace tag combines press and flag; for example, kRead, which is 1, with the check on
        // gives 11.
        SCOPED_TRACE(static_cast<int>(c.How) * 10 + c.DuplicateCheck);
        g_PhoneBookDuplicateCheck = c.DuplicateCheck;
        // The area starts zeroed and the copies are filled with 'A' and 'B', so the area's first
        // byte shows which copy was committed.
        std::memset(g_SpeedDialArea, 0, kSpeedDialRecordSize);
        std::memset(g_SpeedDialCopyA, 'A', kSpeedDialRecordSize);
        std::memset(g_SpeedDialCopyB, 'B', kSpeedDialRecordSize);
        auto committed = [] { return g_SpeedDialArea[0] == 'A'; };
        auto copiesKept = [] { return g_SpeedDialCopyA[0] == 'A' && g_SpeedDialCopyB[0] == 'B'; };
        // Set to -1 so the check inside the data-file dialog proves that the press set it to 1 or
        // 0.
        g_DataFileSaveMode = -1;
        ModalDriver driver;
        if (c.How == Press::kSave || c.How == Press::kRead) {
            bool save = c.How == Press::kSave;
            driver.Then(kTitle, [save](QWidget* w) {
                ClickControl(w, save ? data_setting::kFileSave : data_setting::kFileRead);
            });
            driver.Then(kDataFileTitle, [&, save](QWidget* w) {
                EXPECT_EQ(g_DataFileSaveMode, save ? 1 : 0);
                // For a save with the check on, copy A is already committed when the data-file
                // dialog opens.
                EXPECT_EQ(committed(), c.Commits);  // before the dialog opened
                // The GUI thread holds the request lock while the data-file dialog is open.
                EXPECT_TRUE(HeldByAnotherThread(*g_App.m_RequestLock));
                ClickControl(w, IDCANCEL);
            });
            driver.Then(kTitle, [&](QWidget* w) {
                EXPECT_FALSE(HeldByAnotherThread(*g_App.m_RequestLock));
                // Copy A is changed and the check turned off, so a commit on Back would leave 'a'
                // in the area and make committed() false.
                std::memset(g_SpeedDialCopyA, 'a', kSpeedDialRecordSize);  // a commit now would show
                g_PhoneBookDuplicateCheck = 0;
                ClickControl(w, IDCANCEL);
            });
        } else {
            driver.Then(kTitle, [&c](QWidget* w) {
                if (c.How == Press::kBack) ClickControl(w, IDCANCEL);
                if (c.How == Press::kEscape) PressKey(w, Qt::Key_Escape);
                if (c.How == Press::kCloseBox) RequestClose(w);
            });
        }
        ASSERT_TRUE(RunDialog(driver));
        EXPECT_EQ(committed(), c.Commits);
        // Save and read cases rewrite copy A themselves, so only the other presses must keep both
        // copies.
        EXPECT_TRUE(copiesKept() || c.How == Press::kSave || c.How == Press::kRead);
        // Copy B stays as it was in every case.
        EXPECT_EQ(g_SpeedDialCopyB[0], 'B');
    }
}

TEST_F(DataSettingTest, SavingAPhoneBookWritesTheWebEditsStagedInCopyA) {
    const testsupport::TempFolder temp("data-setting");
    const std::filesystem::path folder = temp.Path();
    platform::SetFreeDiskQuery({});
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* w) { ClickControl(w, data_setting::kDetailSetting); });
    driver.Then(kTitle, [&](QWidget* w) {
        Browser browser;
        ASSERT_TRUE(browser.Open(Urls().at(0)));
        // Record 9 is posted with the number 98765 and staged in copy A. Saving the phone book
        // must commit it, so the saved bytes must contain it.
        browser.Post(
            "/16tansyuku_01m.html",
            "m070_0009n1=98765&m070_0009n2=N&m070_0009n3=R&m070_0009n4=1&m070_0009n5=01&m070_0009n6=0");
        ClickControl(w, data_setting::kFileSave);
    });
    driver.Then(kDataFileTitle, [](QWidget* w) { ClickControl(w, data_file::kPhoneBookFile); });
    driver.Then(kDataFileSaveTitle, [&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr);
        files->setDirectory(QString::fromStdString(folder.string()));
        files->findChild<QLineEdit*>("fileNameEdit")->setText("book");
        static_cast<QDialog*>(files)->accept();
    });
    driver.Then(kDataFileTitle, [](QWidget* w) { ClickControl(w, IDCANCEL); });
    driver.Then(kTitle, [](QWidget* w) { ClickControl(w, IDCANCEL); });
    bool ran = RunDialog(driver);
    std::string saved;
    // Every file in the folder is read, so the test does not depend on the extension the file
    // dialog gives the name.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string bytes;
        if (platform::ReadWholeFile(entry.path().string(), &bytes)) saved += bytes;
    }
    ASSERT_TRUE(ran);
    EXPECT_NE(saved.find("98765"), std::string::npos);
}

TEST_F(DataSettingTest, ARequestWhileTheDataFileDialogIsOpenIsAnsweredAfterItCloses) {
    std::atomic<bool> answered{false};
    std::string answer;
    std::thread client;
    ModalDriver driver(6000);
    driver.Then(kTitle, [](QWidget* w) { ClickControl(w, data_setting::kDetailSetting); });
    driver.Then(kTitle, [](QWidget* w) { ClickControl(w, data_setting::kFileRead); });
    driver.Then(kDataFileTitle, [&](QWidget* w) {
        Browser browser;
        ASSERT_TRUE(browser.Open(Urls().at(0)));  // the token needs no lock
        client = std::thread([&, browser] {
            answer = browser.Get("/01hosyu_01m.js");
            answered = true;
        });
        // After 400 ms the request has still not been answered, because the open data-file dialog
        // keeps the request lock held.
        QThread::msleep(400);
        EXPECT_FALSE(answered.load());
        ClickControl(w, IDCANCEL);
    });
    driver.Then(kTitle, [&](QWidget* w) {
        // The join returns once the server has answered the request after the data-file dialog
        // closed.
        client.join();
        EXPECT_TRUE(answered.load());
        EXPECT_EQ(StatusLine(answer), "HTTP/1.0 200 OK");
        ClickControl(w, IDCANCEL);
    });
    bool ran = RunDialog(driver);
    if (client.joinable()) client.join();
    ASSERT_TRUE(ran);
}

TEST_F(DataSettingTest, TheErrorDialogShowsItsMessageCentredWithAWarningSign) {
    CErrorDlg dialog;
    dialog.SetMessage(QString::fromUtf8(kUsageWarning));
    ModalDriver driver;
    driver.Then("エラー", [](QWidget* w) {
        auto* text = FindControl<QLabel>(w, error_dialog::kText);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text().toStdString(), kUsageWarning);
        EXPECT_TRUE(text->alignment() & Qt::AlignHCenter);
        EXPECT_TRUE(w->isModal());
        ClickControl(w, IDOK);
    });
    ASSERT_TRUE(driver.Run([&] { EXPECT_EQ(dialog.exec(), QDialog::Accepted); }));
    // A warning posted from a worker's thread comes back at once and is shown on this thread.
    ErrorDialogWarnings sink;
    // The post returns at once on the worker thread. The dialog must then appear on this thread
    // during the 1.5-second event loop below.
    std::thread([&sink] { sink.PostWarning("\nテスト\n"); }).join();
    ModalDriver shown;
    shown.Then("エラー", [](QWidget* w) {
        EXPECT_EQ(FindControl<QLabel>(w, error_dialog::kText)->text().toStdString(), "\nテスト\n");
        ClickControl(w, IDOK);
    });
    ASSERT_TRUE(shown.Run([] {
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        loop.exec();
    }));
}

TEST_F(DataSettingTest, BothMenusOpenTheDialogFromDataSetting) {
    MenuLinks saved = GetMenuLinks();
    // Both menus reach the dialog through the runner that InstallMenuLinks sets. The saved links
    // are put back at the end.
    InstallMenuLinks();
    ASSERT_TRUE(static_cast<bool>(DataSettingRunner()));
    struct MenuCase {
        std::string Title;
        std::function<void()> Run;
    };
    const MenuCase menus[] = {
        {"工事者用メニュー", [] { GetMenuLinks().RunInstallerMenu(nullptr); }},
        {"ＰＣリモートメニュー", [] { GetMenuLinks().RunRemoteMenu(nullptr); }},
    };
    for (const MenuCase& menu : menus) {
        // Setting the kind to 3 first shows that opening the dialog resets it to 0.
        g_DataFileKind = 3;
        ModalDriver driver;
        driver.Then(menu.Title, [](QWidget* w) { ClickControl(w, data_setting::kDetailSetting); });
        driver.Then(kTitle, [](QWidget* w) {
            EXPECT_EQ(w->objectName(), DialogName(data_setting::kDialog));
            EXPECT_EQ(g_DataFileKind, 0);
            ClickControl(w, IDCANCEL);
        });
        driver.Then(menu.Title, [](QWidget* w) { ClickControl(w, unit_menu::kExit); });
        EXPECT_TRUE(driver.Run(menu.Run)) << menu.Title;
    }
    DataSettingRunner() = nullptr;
    GetMenuLinks() = saved;
}

}  // namespace
