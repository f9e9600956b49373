// Start-up and shut-down of the application object, the wait cursor and the request lock.
#include <unistd.h>
#include <QCursor>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/dialog_ids.h"
#include "app/main_menu.h"
#include "catalogue/speed_dial_store.h"
#include "files/user_info.h"
#include "modal_driver.h"
#include "shell_fixture.h"
#include "tests/support/temp_folder.h"

using namespace ids;

namespace {

// The window title by which the modal driver recognises the main menu.
const std::string kMenuTitle = "データ設定用プログラム（qB/N）";

// Runs the test in its own working directory and goes back afterwards.
class AppObjectTest : public ShellTest {
protected:
    // Each test runs with a temporary folder as its working directory, which the start takes as
    // the base folder. The socket start and clean-up hooks become counters, and StartupResult
    // decides what the start reports.
    void SetUp() override {
        ShellTest::SetUp();
        m_Previous = std::filesystem::current_path();
        m_Folder = m_Temp.Path();
        std::filesystem::current_path(m_Folder);
        g_App.m_SocketStartup = [this] {
            ++Startups;
            return StartupResult;
        };
        g_App.m_SocketCleanup = [this] { ++Cleanups; };
    }
    void TearDown() override {
        // The working directory is restored before the temporary folder member is destroyed, so
        // that folder is no longer current when it is removed.
        std::filesystem::current_path(m_Previous);
        InstallQtPlatform();
        ShellTest::TearDown();
    }

    std::filesystem::path m_Previous;
    testsupport::TempFolder m_Temp{"shell-start"};
    std::string m_Folder;
    int Startups = 0;
    int Cleanups = 0;
    int StartupResult = 0;
};

TEST_F(AppObjectTest, StartsInOrderRunsTheMainMenuAndShutsDownOnce) {
    // The globals are set away from their factory state first, so the checks inside the menu prove
    // that the start reset each of them.
    g_UserName[0] = 'X';
    g_PhoneBookDuplicateCheck = 0;
    for (StationUseList& list : g_StationUseLists) {
        list.Slots[7] = 123;
        list.Count = 4;
    }
    bool checked = false;
    ModalDriver driver;
    // This step runs while InitInstance is still inside the menu's modal loop, so what it sees is
    // the state right after start-up.
    driver.Then(kMenuTitle, [&](QWidget* menu) {
        EXPECT_EQ(g_BaseFolder, m_Folder);  // the working directory, not the program's folder
        EXPECT_EQ(g_UserName[0], ' ');      // the image and user information are in their factory state
        EXPECT_EQ(Startups, 1);
        EXPECT_NE(g_App.m_RequestLock, nullptr);
        EXPECT_EQ(g_PhoneBookDuplicateCheck, 1);
        for (const StationUseList& list : g_StationUseLists) {
            EXPECT_EQ(list.Count, 0);
            for (int32_t entry : list.Slots) EXPECT_EQ(entry, -1);
        }
        EXPECT_EQ(SessionsMade, 1);
        checked = true;
        ClickControl(menu, main_menu::kExit);
    });
    // Answers the exit question so that the menu closes and InitInstance returns.
    driver.Answer("終了確認", platform::kAnswerYes);
    bool result = true;
    ASSERT_TRUE(driver.Run([&] { result = g_App.InitInstance(); }));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(result);
    // The session made at start outlives InitInstance and is destroyed only by ExitInstance.
    EXPECT_EQ(SessionsAlive, 1);
    EXPECT_EQ(g_App.ExitInstance(), 0);
    EXPECT_EQ(SessionsAlive, 0);
    EXPECT_EQ(SessionsMade, 1);
    EXPECT_EQ(Cleanups, 1);
    EXPECT_EQ(g_App.m_RequestLock, nullptr);
    // A second ExitInstance still returns 0 and does not call the clean-up hook again.
    EXPECT_EQ(g_App.ExitInstance(), 0);  // a second shut-down finds nothing to do
    EXPECT_EQ(Cleanups, 1);
}

// A nonzero socket start result, 10091 here, ends InitInstance before any box, session or request
// lock. ExitInstance then calls no clean-up, as the count shows.
TEST_F(AppObjectTest, ASocketStartFailureEndsTheStartWithoutAWindow) {
    StartupResult = 10091;
    bool result = true;
    ModalDriver driver(300);
    ASSERT_TRUE(driver.Run([&] { result = g_App.InitInstance(); }));
    EXPECT_FALSE(result);
    EXPECT_TRUE(driver.Boxes().empty());
    EXPECT_EQ(SessionsMade, 0);
    EXPECT_EQ(g_App.m_RequestLock, nullptr);
    EXPECT_EQ(g_App.ExitInstance(), 0);
    EXPECT_EQ(Cleanups, 0);
}

TEST_F(AppObjectTest, AnUnreadableWorkingDirectoryRefusesTheStart) {
    // The test removes the directory it stands in, so the current path cannot be read. The start
    // must refuse before setting the base folder or calling the socket hook.
    std::filesystem::create_directory(m_Folder + "/gone");
    std::filesystem::current_path(m_Folder + "/gone");
    std::filesystem::remove(m_Folder + "/gone");
    bool result = true;
    ModalDriver driver;
    driver.Answer("エラー", platform::kAnswerOk);
    ASSERT_TRUE(driver.Run([&] { result = g_App.InitInstance(); }));
    EXPECT_FALSE(result);
    EXPECT_EQ(driver.LastBox().Text, "\n現在のフォルダを読み取れないため、起動できません。\n");
    EXPECT_EQ(driver.LastBox().Icon, QMessageBox::Warning);
    EXPECT_TRUE(g_BaseFolder.empty());
    EXPECT_EQ(Startups, 0);
    EXPECT_EQ(SessionsMade, 0);
    EXPECT_EQ(g_App.ExitInstance(), 0);
}

TEST_F(AppObjectTest, WaitCursorOnThenOffLeavesTheArrow) {
    // ShowWaitCursor returns the shape shown before the call, which is the arrow when no override
    // is set.
    EXPECT_EQ(ShowWaitCursor(1), Qt::ArrowCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(ShowWaitCursor(0), Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Whatever was shown before.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    QApplication::setOverrideCursor(Qt::IBeamCursor);
    EXPECT_EQ(ShowWaitCursor(1), Qt::IBeamCursor);
    ShowWaitCursor(0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Through the platform interface the lower layers use.
    {
        // The wait cursor stays on for the scope's lifetime and is gone once the scope ends.
        platform::ScopedWaitCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The test passes only if LockRequestFromGui, while it waits for a lock held by a worker, still
// lets that worker's box be shown and answered through the driver.
TEST_F(AppObjectTest, AWorkerHoldingTheLockCanHaveABoxShownWhileTheGuiWaits) {
    RequestLock lock;
    std::atomic<bool> holding{false};
    std::atomic<int> answer{0};
    std::thread worker([&] {
        std::lock_guard<RequestLock> held(lock);
        holding = true;
        answer = platform::ShowBox("\n警告です。\n", "警告", platform::kBoxOk | platform::kBoxIconWarning);
    });
    while (!holding) std::this_thread::yield();
    bool locked = false;
    ModalDriver driver;
    driver.Answer("警告", platform::kAnswerOk);
    ASSERT_TRUE(driver.Run([&] {
        std::unique_lock<RequestLock> held = LockRequestFromGui(lock);
        locked = held.owns_lock();
        // Locking a second time on the thread that already holds the lock must also succeed.
        std::unique_lock<RequestLock> again = LockRequestFromGui(lock);  // the lock is recursive
        locked = locked && again.owns_lock();
    }));
    worker.join();
    EXPECT_TRUE(locked);
    EXPECT_EQ(answer, platform::kAnswerOk);
}

// While OperationScope is alive, neither Escape nor a close request ends the menu. Once the scope
// ends, the exit button does, and the exit question is the only box shown.
TEST_F(AppObjectTest, NoMenuEndsWhileAnOperationRuns) {
    CMainMenuDlg menu;
    int result = -1;
    ModalDriver driver(500);
    driver.Then(kMenuTitle, [](QWidget* w) {
        {
            OperationScope operation;
            PressKey(w, Qt::Key_Escape);
            RequestClose(w);
            EXPECT_TRUE(w->isVisible());
        }
        ClickControl(w, main_menu::kExit);
    });
    driver.Answer("終了確認", platform::kAnswerYes);
    ASSERT_TRUE(driver.Run([&] { result = menu.exec(); }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(driver.Boxes().size(), 1u);
}

}  // namespace
