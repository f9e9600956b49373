// Status windows driven through the progress bus exactly as the senders use it: posted by
// caption through platform::PostProgress, shown when the thread next runs its events.
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <thread>

#include "app/dialog_ids.h"
#include "app/status_windows.h"
#include "modal_driver.h"
#include "shell_fixture.h"

using namespace ids;

namespace {

using platform::PostProgress;

// Runs several passes of processEvents rather than one, so that the posts queued through
// PostProgress have reached their windows before the test checks them.
void RunPosted() {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

class StatusWindowTest : public ShellTest {};

// One post to a window: the message number and the value handed to PostProgress with it.
struct Message {
    unsigned Number;
    intptr_t Value;
};

// Posted is sent in order to a fresh window, and Shown is both the bar position and the percent
// text expected afterwards.
struct ProgressCase {
    const char* Name;
    std::vector<Message> Posted;
    int Shown;
};

TEST_F(StatusWindowTest, ProgressMessagesMoveTheBar) {
    // A phase from 20 to 60 in 3 steps; step n shows 20 + 40 * n / 3, truncated, so step 1 gives
    // 33, step 2 gives 46 and step 3 gives 60.
    const std::vector<Message> phase = {
        {WM_PROGRESS_STARTPOS, 20}, {WM_PROGRESS_ENDPOS, 60}, {WM_PROGRESS_RANGE, 3}};
    // Puts the phase ahead of each step case, so every step is measured from the same start, end
    // and range.
    auto with = [&](std::vector<Message> more) {
        std::vector<Message> all = phase;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // SETPOS is clamped to 0..100. A step is clamped to the phase: -1 gives the start, 9 or 2^40
    // gives the end, and range 0 goes straight to the end. An end of 400 reached in one step still
    // shows 100.
    const ProgressCase cases[] = {
        {"set position", {{WM_PROGRESS_SETPOS, 40}}, 40},
        {"above 100", {{WM_PROGRESS_SETPOS, 150}}, 100},
        {"below 0", {{WM_PROGRESS_SETPOS, -5}}, 0},
        {"later post wins", {{WM_PROGRESS_SETPOS, 10}, {WM_PROGRESS_SETPOS, 70}}, 70},
        {"step 1", with({{WM_PROGRESS_STEP, 1}}), 33},
        {"step 2", with({{WM_PROGRESS_STEP, 2}}), 46},
        {"step 3", with({{WM_PROGRESS_STEP, 3}}), 60},
        {"beyond the range", with({{WM_PROGRESS_STEP, 9}}), 60},
        {"step -1 is the start", with({{WM_PROGRESS_STEP, -1}}), 20},
        {"range 0 is the end", with({{WM_PROGRESS_RANGE, 0}, {WM_PROGRESS_STEP, 5}}), 60},
        {"end above 100",
         {{WM_PROGRESS_STARTPOS, 0},
          {WM_PROGRESS_ENDPOS, 400},
          {WM_PROGRESS_RANGE, 1},
          {WM_PROGRESS_STEP, 1}},
         100},
        {"huge step", with({{WM_PROGRESS_STEP, intptr_t{1} << 40}}), 60},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case runs against both progress windows, which handle the same messages alike.
        for (int which = 0; which < 2; ++which) {
            std::unique_ptr<ProgressWindow> window;
            if (which == 0) {
                auto transfer = std::make_unique<CTransferProgressDlg>();
                // The kind only changes the running text; the caption the posts are addressed to
                // is the same for every kind (see KindTextsAndStart).
                transfer->SetKind(1, 0);
                window = std::move(transfer);
            } else {
                window = std::make_unique<CFileProgressDlg>();
            }
            window->show();
            // Posts are matched to a window by its title, so they are addressed by the caption the
            // window shows.
            const std::string caption = window->windowTitle().toStdString();
            for (const Message& m : c.Posted) PostProgress(caption, m.Number, m.Value);
            RunPosted();
            EXPECT_EQ(window->Position(), c.Shown) << caption;
            // The percent box must follow the bar, not merely the stored position.
            EXPECT_EQ(FindControl<QLineEdit>(window.get(), status::kPercent)->text().toInt(), c.Shown);
            window->hide();
        }
    }
}

TEST_F(StatusWindowTest, KindTextsAndStart) {
    // Indexed by kind - 1, since kinds run from 1 to 4.
    const char* const texts[] = {"主装置データアップロード実行中です。",
                                 "主装置データダウンロード実行中です。", "短縮データアップロード実行中です。",
                                 "短縮データダウンロード実行中です。"};
    for (int kind = 1; kind <= 4; ++kind) {
        for (int remote = 0; remote <= 1; ++remote) {
            CTransferProgressDlg window;
            window.SetKind(kind, remote);
            window.show();
            EXPECT_EQ(window.objectName(), DialogName(status::kTransferProgressDialog));
            EXPECT_EQ(window.windowTitle().toStdString(), kTransferProgressCaption);
            EXPECT_EQ(FindControl<QLineEdit>(&window, status::kRunning)->text().toStdString(),
                      std::string(remote ? "リモート" : "") + texts[kind - 1]);
            // A fresh window starts at 0 of a 100 scale, with focus on the bar.
            EXPECT_EQ(FindControl<QLineEdit>(&window, status::kPercent)->text(), "0");
            EXPECT_EQ(FindControl<QProgressBar>(&window, status::kBar)->maximum(), 100);
            EXPECT_EQ(window.focusWidget(), FindControl<QProgressBar>(&window, status::kBar));
            window.hide();
        }
    }
}

TEST_F(StatusWindowTest, MessagesForAMissingWindowAreDroppedAndOthersUntouched) {
    CFileProgressDlg file;
    file.show();
    // No transfer window is open, so this post has nowhere to go and is dropped.
    PostProgress(kTransferProgressCaption, WM_PROGRESS_SETPOS, 80);
    PostProgress("ファイル作成", WM_PROGRESS_SETPOS, 80);  // not the exact caption
    RunPosted();
    // Neither post reached the file window: the second caption differs from its title, and
    // matching needs the exact caption.
    EXPECT_EQ(file.Position(), 0);
    file.hide();
}

TEST_F(StatusWindowTest, PostsFromAWorkerThreadKeepTheirOrder) {
    CTransferProgressDlg window;
    window.SetKind(3, 0);
    window.show();
    std::thread worker([] {
        PostProgress(kTransferProgressCaption, platform::kProgressSetPos, 5);
        PostProgress(kTransferProgressCaption, platform::kProgressStartPos, 10);
        PostProgress(kTransferProgressCaption, platform::kProgressEndPos, 90);
        // Range 8 between 10 and 90 gives 10 per step, so the last step, 4, lands on 10 + 4 * 10 =
        // 50; the earlier SETPOS of 5 is overwritten.
        PostProgress(kTransferProgressCaption, platform::kProgressRange, 8);
        for (int step = 1; step <= 4; ++step)
            PostProgress(kTransferProgressCaption, platform::kProgressStep, step);
    });
    // Joined first so every post is already queued; one pass of the events must then apply them in
    // the order they were posted.
    worker.join();
    RunPosted();
    EXPECT_EQ(window.Position(), 50);
    EXPECT_EQ(window.Range(), 8);
    window.hide();
}

TEST_F(StatusWindowTest, EnterAndEscapeCannotCloseAStatusWindow) {
    CTransferProgressDlg transfer;
    CFileProgressDlg file;
    CCallingDlg calling;
    CRemoteTransferDlg remote;
    for (QDialog* window : std::initializer_list<QDialog*>{&transfer, &file, &calling, &remote}) {
        window->show();
        // Escape, Return and Enter are all tried on each window.
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) PressKey(window, key);
        RunPosted();
        EXPECT_TRUE(window->isVisible()) << window->windowTitle().toStdString();
        window->hide();
    }
}

// Records the cancel messages a status window sends its owner.
class Owner : public QObject {
public:
    // Only progress events are recorded, each by its message number; everything else goes to
    // QObject as usual.
    bool event(QEvent* event) override {
        if (event->type() != ProgressEvent::EventType()) return QObject::event(event);
        Received.push_back(static_cast<ProgressEvent*>(event)->Message);
        return true;
    }
    std::vector<unsigned> Received;
};

TEST_F(StatusWindowTest, CallingAndRemoteWindowsTellTheirOwnerOnCancel) {
    Owner owner;
    CCallingDlg calling;
    calling.Create(&owner);
    EXPECT_EQ(calling.windowTitle().toStdString(), kCallingCaption);
    EXPECT_EQ(FindControl<QLineEdit>(&calling, status::kRunning)->text().toStdString(), "主装置呼出中");
    // The calling window ignores progress posts: its running text stays fixed.
    PostProgress(kCallingCaption, WM_PROGRESS_SETPOS, 3);
    RunPosted();
    EXPECT_EQ(FindControl<QLineEdit>(&calling, status::kRunning)->text().toStdString(), "主装置呼出中");
    ClickControl(&calling, IDCANCEL);
    RunPosted();
    EXPECT_FALSE(calling.isVisible());
    // Cancel both hides the window and sends exactly one WM_DIAL_CANCEL to its owner.
    EXPECT_EQ(owner.Received, std::vector<unsigned>{WM_DIAL_CANCEL});

    // Indexed by kind - 1, as in KindTextsAndStart.
    const char* const kinds[] = {"(リモート主装置データアップロード)", "(リモート主装置データダウンロード)",
                                 "(リモート短縮データアップロード)", "(リモート短縮データダウンロード)"};
    for (int kind = 1; kind <= 4; ++kind) {
        CRemoteTransferDlg remote;
        remote.Create(&owner, kind);
        EXPECT_EQ(FindControl<QLineEdit>(&remote, status::kRemoteKinds)->text().toStdString(),
                  kinds[kind - 1]);
        EXPECT_FALSE(FindControl<QWidget>(&remote, status::kRemoteConnect)->isVisible());
        PostProgress(kRemoteTransferCaption, WM_PROGRESS_SETPOS, 50);  // not followed
        RunPosted();
        // The remote window does not follow progress posts, so its bar stays at 0.
        EXPECT_EQ(FindControl<QProgressBar>(&remote, status::kBar)->value(), 0);
        ClickControl(&remote, status::kRemoteDisconnect);
        RunPosted();
        EXPECT_FALSE(remote.isVisible());
    }
    // One message from the calling window's cancel, and one from each of the four remote windows'
    // disconnect.
    EXPECT_EQ(owner.Received.size(), 5u);
}

}  // namespace
