// The dial-up dialog driven as the installer uses it: the dialog's buttons clicked, the status
// events fired by the scripted control as a real line would, every box answered by its title.
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dialog_ids.h"
#include "app/status_windows.h"
#include "dial_up_fixture.h"
#include "files/record_files.h"
#include "modal_driver.h"
#include "platform/atomic_file.h"
#include "platform/dial_up_pppd.h"
#include "tests/support/box_recorder.h"

using namespace ids;

using platform::kAnswerOk;

// Records every build request in Calls so tests can compare the exact order with other link calls,
// and clears FileWindowShown whenever a build runs without the file-progress window on screen.
// FileWindowShown therefore stays true only if that window was visible for each build. The result
// is 0 only for the one request named in FailingBuild, which is how a test makes one build step
// fail; an empty FailingBuild matches no build request.
int ScriptedLinkSession::Build(const std::string& what) {
    Calls.push_back(what);
    if (FindVisibleWindow(QString::fromUtf8(kFileProgressCaption)) == nullptr) FileWindowShown = false;
    return what == FailingBuild ? 0 : 1;
}

namespace {

// The dial button's control id, shortened because almost every test clicks it.
constexpr int kDial = ids::dial_up::kDial;
// The dial-up dialog's caption; ModalDriver matches windows by caption, so each Then(kTitle, ...)
// step runs when this dialog is the active modal window.
constexpr const char* kTitle = "発信先選択";
// Server and client addresses of the "unit-line" connection; the expected "peers" call is built
// from them, server first.
constexpr const char* kServer = "192.168.100.1";
constexpr const char* kClient = "192.168.100.2";

class DialUpDialogTest : public DialUpTest {
protected:
    // Exports both record files into the base folder by pointing the shared work-folder and
    // file-name globals at it before each export. Later code that reads these globals sees the
    // last values set here.
    void WriteSpeedDialFiles() {
        g_WorkFolderPtr = g_BaseFolder + "/";
        g_RecordFileNamePtr = "sys-tan.txt";
        ASSERT_EQ(ExportRecordFile(kRecordFileSpeedDial), 0);
        g_RecordFileNamePtr = "naisen.txt";
        ASSERT_EQ(ExportRecordFile(kRecordFileExtension), 0);
    }
    // 発信, then the line comes up as the control reports it.
    void DialAndConnect(QWidget* dialog) {
        // After the dial click the dialog must be disabled and the calling window shown. Both
        // happen before any status event arrives.
        ClickControl(dialog, kDial);
        EXPECT_FALSE(dialog->isEnabled());
        EXPECT_NE(FindVisibleWindow(QString::fromUtf8(kCallingCaption)), nullptr);
        // Two live connections, so the peers call can only match if the dialog picks the
        // "unit-line" entry it dialled rather than the first one listed. The list is filled before
        // the statuses are emitted, so it is in place when the connected status arrives.
        Dialer.Connections = {{"office", "10.9.9.9", "10.9.9.8"}, {"unit-line", kClient, kServer}};
        // Emits the statuses in the order a real line would, ending with kDialConnected, which
        // starts the transfer in the mode tests.
        for (int32_t status :
             {platform::kDialOpenPort, platform::kDialDeviceConnected, platform::kDialAuthenticate,
              platform::kDialAuthenticated, platform::kDialConnected})
            Dialer.Emit(status);
    }
};

// One expected run per dialog mode: the link calls in order, plus the text and caption of the
// final success box.
struct ModeCase {
    int Mode;
    std::vector<std::string> Calls;
    const char* Text;
    const char* Caption;
};

TEST_F(DialUpDialogTest, EachModeDialsTransfersHangsUpAndCloses) {
    const std::string peers = std::string("peers ") + kServer + ":9000 " + kClient + ":9000";
    const ModeCase cases[] = {
        {1,
         {peers, "receive unit slow=1"},
         "\nリモート主装置データアップロードが正常に終了しました。\n",
         "リモート主装置データアップロードの終了"},
        {2,
         {"build unit", peers, "send unit slow=1"},
         "\nリモート主装置データダウンロードが正常に終了しました。\n",
         "リモート主装置データダウンロードの終了"},
        {3,
         {peers, "receive speed dial"},
         "\nリモート短縮データアップロードが正常に終了しました。\n",
         "リモート短縮データアップロードの終了"},
        {4,
         {"build speed dial", "build extension", peers, "send speed dial"},
         "\nリモート短縮データダウンロードが正常に終了しました。\n",
         "リモート短縮データダウンロードの終了"},
    };
    // Fixture state is shared by all four cases, so the link and dialer records are cleared first;
    // otherwise a later case would also see the calls and dials of earlier ones.
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        Link->Calls.clear();
        Dialer.Dials.clear();
        Dialer.HangUps = 0;
        Dialer.Connections.clear();
        // The fake clock only accumulates, so each case measures the difference from this
        // baseline.
        const uint64_t slept = Sleeper.SleptMs();
        bool progressShown = false;
        // Runs while the transfer is in progress. The progress window must show a kind text
        // starting with "リモート", the calling window must be closed, and LinkState must be 2 at that
        // moment.
        Link->During = [&] {
            QWidget* progress = FindVisibleWindow(QString::fromUtf8(kTransferProgressCaption));
            progressShown = progress != nullptr &&
                            static_cast<CTransferProgressDlg*>(progress)->KindText().startsWith("リモート");
            EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kCallingCaption)), nullptr);
            EXPECT_EQ(Dialog->LinkState(), 2);
            // What a speed-dial upload receives.
            if (c.Mode == 3) WriteSpeedDialFiles();
        };
        int result = -1;
        ModalDriver driver;
        // Dials and connects once the dialog appears, then answers the success box by its caption
        // with OK; the dialog then closes by itself.
        driver.Then(kTitle, [&](QWidget* dialog) { DialAndConnect(dialog); }).Answer(c.Caption, kAnswerOk);
        ASSERT_TRUE(driver.Run([&] { result = RunDialog(c.Mode); }));
        // Even a successful transfer ends the dialog with IDCANCEL.
        EXPECT_EQ(result, IDCANCEL);
        // Downloads (modes 2 and 4) build their files before the peers call; uploads (modes 1 and
        // 3) start with peers.
        EXPECT_EQ(Link->Calls, c.Calls);
        EXPECT_EQ(Link->WorkFolder, g_BaseFolder);
        EXPECT_TRUE(Link->FileWindowShown);
        EXPECT_TRUE(progressShown);
        ASSERT_EQ(Dialer.Dials.size(), 1u);
        EXPECT_EQ(Dialer.Dials[0].Entry, "unit-line");
        // The dialled number is the area code followed by the phone number from the fixture's
        // user: "03" + "12345678".
        EXPECT_EQ(Dialer.Dials[0].Number, "0312345678");
        EXPECT_EQ(Dialer.Dials[0].User, "948372");
        EXPECT_EQ(Dialer.Dials[0].Password, "948372");
        // At least one hang-up, because the line is dropped after the transfer and closing the
        // dialog can hang up again.
        EXPECT_GE(Dialer.HangUps, 1);
        EXPECT_EQ(driver.LastBox().Text, c.Text);
        EXPECT_EQ(driver.LastBox().Icon, QMessageBox::Information);
        // Ten and fifty rounds of 100 ms before the first request, on the fake clock.
        EXPECT_EQ(Sleeper.SleptMs() - slept, 6000u);
        if (c.Mode == 1) {
            EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder / "data-set.txt")));
        }
        if (c.Mode == 2 || c.Mode == 4) {
            for (const char* name : {"sys-tan.txt", "naisen.txt"})
                EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder / name))) << name;
        }
    }
}

TEST_F(DialUpDialogTest, FieldsAndEntriesInReverseOrder) {
    // Entries are listed newest first: the combo shows "third" at index 0. Each item's data stays
    // the entry's original index, so "third" has 0 and "first" has 2.
    Dialer.Entries = {"first", "second", "third"};
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* dialog) {
        auto* combo = FindControl<QComboBox>(dialog, dial_up::kEntry);
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0), "third");
        EXPECT_EQ(combo->itemText(2), "first");
        EXPECT_EQ(combo->itemData(0).toInt(), 0);
        EXPECT_EQ(combo->itemData(2).toInt(), 2);
        EXPECT_EQ(combo->currentText(), "third");
        // The destination, area code and phone fields are filled from the fixture's user before
        // anything is clicked.
        EXPECT_EQ(FindControl<QLineEdit>(dialog, dial_up::kDestination)->text(),
                  QString::fromUtf8("株式会社テスト"));
        EXPECT_EQ(FindControl<QLineEdit>(dialog, dial_up::kAreaCode)->text(), "03");
        EXPECT_EQ(FindControl<QLineEdit>(dialog, dial_up::kPhone)->text(), "12345678");
        ClickControl(dialog, IDCANCEL);
    });
    ASSERT_TRUE(driver.Run([&] { EXPECT_EQ(RunDialog(1), IDCANCEL); }));
    // Cancelling without dialling must leave no dial behind.
    EXPECT_TRUE(Dialer.Dials.empty());
}

TEST_F(DialUpDialogTest, NameBeginningWithBlankLeavesTheFieldEmpty) {
    // A name whose first character is a blank is not copied into the destination field at all.
    SetUser(" 名前", "03", "1234");
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* dialog) {
        EXPECT_TRUE(FindControl<QLineEdit>(dialog, dial_up::kDestination)->text().isEmpty());
        ClickControl(dialog, IDCANCEL);
    });
    ASSERT_TRUE(driver.Run([&] { RunDialog(1); }));
}

// An area code or phone number that is empty, or that starts with a blank, is refused before the
// dialog shows.
TEST_F(DialUpDialogTest, MissingAreaCodeOrNumberEndsAtOnce) {
    const struct {
        const char* Area;
        const char* Phone;
        const char* Text;
    } cases[] = {
        {"", "1234", "市外局番が設定されていません。"},
        {" 03", "1234", "市外局番が設定されていません。"},
        {"03", "", "電話番号が設定されていません。"},
        {"03", " 1234", "電話番号が設定されていません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        SetUser("name", c.Area, c.Phone);
        ModalDriver driver;
        driver.Answer("エラー", kAnswerOk);
        int result = 0;
        ASSERT_TRUE(driver.Run([&] { result = RunDialog(1); }));
        // The dialog returns 1 without ever showing; the box has no icon.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(driver.LastBox().Text, c.Text);
        EXPECT_EQ(driver.LastBox().Icon, QMessageBox::NoIcon);
    }
    EXPECT_TRUE(Dialer.Dials.empty());
}

// Refusals before dialling: the box, no dial, the dialog still usable.
TEST_F(DialUpDialogTest, RefusedBeforeDialling) {
    // Shared text for every case where the chosen entry is not a registered one.
    const std::string noEntry = "接続先が登録されていません。\nﾀﾞｲﾔﾙｱｯﾌﾟ接続を追加して下さい。";
    const struct {
        const char* Name;
        std::vector<std::string> Entries;
        bool OtherConnection;
        const char* Typed;  // nullptr: the selected entry
        const char* Area;
        const char* Text;
    } cases[] = {
        {"already connected",
         {"unit-line"},
         true,
         nullptr,
         "03",
         "既にダイヤルアップ接続中の為、発信できません。"},
        {"no entries", {}, false, nullptr, "03", noEntry.c_str()},
        {"typed unknown entry", {"unit-line"}, false, "other", "03", noEntry.c_str()},
        {"typed option", {"unit-line"}, false, "-unit-line", "03", noEntry.c_str()},
        {"typed path", {"unit-line"}, false, "../unit-line", "03", noEntry.c_str()},
        {"bad number", {"unit-line"}, false, nullptr, "03;", "\n入力値エラーです。\n"},
    };
    // Each case leaves the dialog open and usable, and nothing is dialled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialer.Entries = c.Entries;
        Dialer.Connections.clear();
        // Any live connection, even on another entry, blocks a new dial.
        if (c.OtherConnection) Dialer.Connections = {{"elsewhere", "", ""}};
        SetUser("name", c.Area, "1234");
        ModalDriver driver;
        driver
            .Then(kTitle,
                  [&](QWidget* dialog) {
                      // Typed text replaces the selection. Text shaped like an option
                      // ("-unit-line") or a relative path ("../unit-line") is not in Entries, so
                      // it gets the same refusal as an unknown name.
                      if (c.Typed != nullptr)
                          FindControl<QComboBox>(dialog, dial_up::kEntry)->setEditText(c.Typed);
                      ClickControl(dialog, kDial);
                  })
            .Answer("エラー", kAnswerOk)
            .Then(kTitle, [](QWidget* dialog) {
                EXPECT_TRUE(dialog->isEnabled());
                EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kCallingCaption)), nullptr);
                ClickControl(dialog, IDCANCEL);
            });
        ASSERT_TRUE(driver.Run([&] { RunDialog(1); }));
        // Only the first box is checked; the second Then step proves the dialog came back enabled
        // with no calling window.
        EXPECT_EQ(driver.Boxes().at(0).Text, c.Text);
        EXPECT_TRUE(Dialer.Dials.empty());
    }
}

// A failed dial shows its boxes in a fixed order and leaves the dialog enabled. -2003 gives only
// the dial box; other codes show a PPP box first, and the last box appends the code in
// parentheses.
TEST_F(DialUpDialogTest, DialRefusedShowsItsBoxesInOrder) {
    const struct {
        int32_t Code;
        std::vector<std::string> Titles;
        std::vector<std::string> Texts;
    } cases[] = {
        {-2003, {"ダイヤルエラー"}, {"Entryが見つからない(-2003)"}},
        {716,
         {"PPPエラー", "ダイヤルエラー"},
         {"PPPエラー  " + platform::LineErrorText(716), platform::LineErrorText(716) + "(716)"}},
        {-77, {"PPPエラー", "ダイヤルエラー"}, {"PPPエラー  不明なエラー", "不明なエラー(-77)"}},
        {static_cast<int32_t>(0x80000018u),
         {"Error translating address", "PPPエラー", "ダイヤルエラー"},
         {" 通話ハンドル無効エラー", "PPPエラー  不明なエラー", "不明なエラー(-2147483624)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        Dialer.DialResult = c.Code;
        ModalDriver driver;
        driver.Then(kTitle, [](QWidget* dialog) { ClickControl(dialog, kDial); });
        // Boxes are answered in the listed order; a box with any other title would not be
        // answered.
        for (const std::string& title : c.Titles) driver.Answer(title, kAnswerOk);
        driver.Then(kTitle, [](QWidget* dialog) {
            EXPECT_TRUE(dialog->isEnabled());
            EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kCallingCaption)), nullptr);
            ClickControl(dialog, IDCANCEL);
        });
        ASSERT_TRUE(driver.Run([&] { RunDialog(3); }));
        ASSERT_EQ(driver.Boxes().size(), c.Texts.size());
        for (size_t i = 0; i < c.Texts.size(); ++i) EXPECT_EQ(driver.Boxes()[i].Text, c.Texts[i]);
        // No link call is made when the dial itself fails.
        EXPECT_TRUE(Link->Calls.empty());
    }
}

TEST_F(DialUpDialogTest, ErrorEventHangsUpAndLetsTheUserDialAgain) {
    Link->Result = 0;
    ModalDriver driver;
    driver
        .Then(kTitle,
              [&](QWidget* dialog) {
                  ClickControl(dialog, kDial);
                  // The port opens, then the line drops with code 719; the dialog shows a PPP box
                  // for that code.
                  Dialer.Emit(platform::kDialOpenPort);
                  Dialer.Emit(platform::kDialDisconnected, 719);
              })
        .Answer("PPPエラー", kAnswerOk)
        .Then(kTitle, [&](QWidget* dialog) {
            // The hang-up runs from a queued event, so pending events are processed before
            // checking state.
            RunEvents();
            EXPECT_TRUE(dialog->isEnabled());
            EXPECT_EQ(Dialog->LinkState(), 0);
            EXPECT_EQ(Dialer.HangUps, 1);
            EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kCallingCaption)), nullptr);
            // A late event of the old call changes nothing.
            Dialer.Emit(platform::kDialConnected);
            RunEvents();
            EXPECT_EQ(Dialog->LinkState(), 0);
            EXPECT_TRUE(Link->Calls.empty());
            ClickControl(dialog, IDCANCEL);
        });
    ASSERT_TRUE(driver.Run([&] { RunDialog(1); }));
    EXPECT_EQ(driver.Boxes().at(0).Text, "PPPエラー  " + platform::LineErrorText(719));
}

// The driver's actions run inside an event: what they set off is looked at in the next step.
TEST_F(DialUpDialogTest, CancelInTheCallingWindowHangsUpAndDialWorksAgain) {
    ModalDriver driver;
    // A guarded pointer becomes null once the widget is destroyed, so the test can check that the
    // first calling window is gone.
    QPointer<QWidget> firstCalling;
    driver
        .Then(kTitle,
              [&](QWidget* dialog) {
                  ClickControl(dialog, kDial);
                  Dialer.Emit(platform::kDialOpenPort);
              })
        .Then(kCallingCaption,
              [&](QWidget* calling) {
                  // LinkState 1 while the port is open and the line is not yet connected.
                  EXPECT_EQ(Dialog->LinkState(), 1);
                  firstCalling = calling;
                  ClickControl(calling, IDCANCEL);
              })
        .Then(kTitle,
              [&](QWidget* dialog) {
                  EXPECT_TRUE(dialog->isEnabled());
                  EXPECT_EQ(Dialer.HangUps, 1);
                  EXPECT_EQ(Dialog->LinkState(), 0);
                  // HangingUp stays true after the cancel until the next dial clears it.
                  EXPECT_TRUE(Dialog->HangingUp());
                  // A late event of the cancelled call.
                  Dialer.Emit(platform::kDialConnected);
              })
        .Then(kTitle,
              [&](QWidget* dialog) {
                  EXPECT_EQ(Dialog->LinkState(), 0);
                  EXPECT_TRUE(Link->Calls.empty());
                  // 発信 again: the old calling window is gone before the new one comes.
                  ClickControl(dialog, kDial);
                  EXPECT_TRUE(firstCalling.isNull());
                  EXPECT_EQ(Dialer.Dials.size(), 2u);
                  EXPECT_FALSE(Dialog->HangingUp());
                  Dialer.Emit(platform::kDialOpenPort);
              })
        .Then(kCallingCaption,
              [&](QWidget* calling) {
                  EXPECT_EQ(Dialog->LinkState(), 1);
                  ClickControl(calling, IDCANCEL);
              })
        .Then(kTitle, [](QWidget* dialog) { ClickControl(dialog, IDCANCEL); });
    ASSERT_TRUE(driver.Run([&] { RunDialog(3); }));
    // Three hang-ups: one for each cancelled call and one when the dialog itself closes.
    EXPECT_EQ(Dialer.HangUps, 3);
}

TEST_F(DialUpDialogTest, FailedTransferHangsUpAndLeavesTheDialogOpen) {
    // A transfer result of -1 makes the dialog hang up, close the progress window and show a
    // warning box, but stay open.
    Link->Result = -1;
    ModalDriver driver;
    driver.Then(kTitle, [&](QWidget* dialog) { DialAndConnect(dialog); })
        .Answer("エラー", kAnswerOk)
        .Then(kTitle, [&](QWidget* dialog) {
            EXPECT_TRUE(dialog->isEnabled());
            EXPECT_EQ(Dialer.HangUps, 1);
            EXPECT_EQ(Dialog->LinkState(), 0);
            EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kTransferProgressCaption)), nullptr);
            ClickControl(dialog, IDCANCEL);
        });
    ASSERT_TRUE(driver.Run([&] { RunDialog(1); }));
    EXPECT_EQ(driver.Boxes().at(0).Text, "\n通信エラーが発生しました。\n");
    EXPECT_EQ(driver.Boxes().at(0).Icon, QMessageBox::Warning);
}

// A download whose files could not be built dials nothing and says so; the user can try again.
TEST_F(DialUpDialogTest, FailedFileBuildingSendsNothing) {
    struct Case {
        int Mode;
        // An empty FailingBuild means no build step fails; the failure instead comes from the base
        // folder being unusable.
        std::string FailingBuild;  // empty: the record files cannot be written
    };
    const Case cases[] = {
        {2, "build unit"}, {4, "build speed dial"}, {4, "build extension"}, {2, ""}, {4, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        SCOPED_TRACE(c.FailingBuild);
        Link->Calls.clear();
        Dialer.Dials.clear();
        Link->FailingBuild = c.FailingBuild;
        // A plain file where the base folder should be: neither record file can be written.
        const std::string base = g_BaseFolder;
        // "plain" is created below as a regular file, so nothing can be created under
        // "plain/base".
        if (c.FailingBuild.empty()) g_BaseFolder = (Folder / "plain/base");
        QFile plain(QString::fromStdString(Folder / "plain"));
        if (c.FailingBuild.empty()) {
            // Opening for writing creates the plain file in place of a folder.
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }
        ModalDriver driver;
        driver.Then(kTitle, [&](QWidget* dialog) { ClickControl(dialog, kDial); })
            .Answer("エラー", kAnswerOk)
            .Then(kTitle, [&](QWidget* dialog) {
                EXPECT_TRUE(dialog->isEnabled());
                EXPECT_EQ(FindVisibleWindow(QString::fromUtf8(kFileProgressCaption)), nullptr);
                ClickControl(dialog, IDCANCEL);
            });
        ASSERT_TRUE(driver.Run([&] { RunDialog(c.Mode); }));
        // Restored and cleaned up before the assertions below, so a failing ASSERT cannot leave
        // the next case with the broken folder.
        g_BaseFolder = base;
        plain.remove();
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].Text, "\nファイルデータ保存エラー発生\n");
        EXPECT_TRUE(Dialer.Dials.empty());
        // rfind(..., 0) only matches at position 0, so this checks that no recorded call starts
        // with "send".
        for (const std::string& call : Link->Calls)
            EXPECT_EQ(call.rfind("send", 0), std::string::npos) << call;
    }
}

TEST_F(DialUpDialogTest, FailedImportAfterTheUploadShowsItsError) {
    ModalDriver driver;
    // Mode 3 with no files written by During: the import after the upload fails, shows its box,
    // and the dialog still returns IDCANCEL.
    driver.Then(kTitle, [&](QWidget* dialog) { DialAndConnect(dialog); }).Answer("エラー", kAnswerOk);
    int result = 0;
    ASSERT_TRUE(driver.Run([&] { result = RunDialog(3); }));
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(driver.LastBox().Text, "\nファイルデータ取得エラー発生\n");
}

// While the transfer runs, a second announcement and a cancel change nothing: one transfer, the
// dialog disabled, the hang-up only at the end.
TEST_F(DialUpDialogTest, TransferIsNeverNested) {
    int transfers = 0;
    // Runs inside the transfer and tries to start it again three ways: a second connected status,
    // a posted cancel message, and a direct OnDial and reject. The dialog must stay disabled and
    // visible with no hang-up yet.
    Link->During = [&] {
        ++transfers;
        Dialer.Emit(platform::kDialConnected);
        PostWindowMessage(Dialog, WM_DIAL_CANCEL);
        RunEvents();
        EXPECT_FALSE(Dialog->isEnabled());
        EXPECT_EQ(Dialer.HangUps, 0);
        Dialog->OnDial();
        static_cast<QDialog*>(Dialog)->reject();
        EXPECT_TRUE(Dialog->isVisible());
    };
    ModalDriver driver;
    driver.Then(kTitle, [&](QWidget* dialog) { DialAndConnect(dialog); })
        .Answer("リモート主装置データアップロードの終了", kAnswerOk);
    ASSERT_TRUE(driver.Run([&] { RunDialog(1); }));
    // Only one transfer and one dial, despite the attempts made inside During.
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(Dialer.Dials.size(), 1u);
}

TEST_F(DialUpDialogTest, ErrorTexts) {
    CDialUpDlg dialog(Dialer);
    {
        testsupport::BoxRecorder boxes;
        // Codes listed in this table return their text without showing any box.
        const std::pair<int32_t, const char*> silent[] = {
            {0, "エラーなし"},
            {-2, "関数は実装されていない"},
            {-11, "このＯＳではサポートされていない機能"},
            {-1010, "ScriptTypeプロパティで設定されている言語が見つからない"},
            {-2009, "指定のPhoneNumberのサイズが大きい"},
            {-2010, "指定のPhoneNumberのサイズが大きい"},
            {-2017, "指定のDevice Infoのサイズが大きい"},
            {-3001, "NetbiosとIPX/SPXがインストールされていません"},
            {-3028, "不正なパケット"},
        };
        for (const auto& [code, text] : silent) EXPECT_EQ(dialog.GetErrorText(code), text) << code;
        EXPECT_TRUE(boxes.Boxes.empty());
        // Codes outside the table get "不明なエラー", codes 600 to 999 get the line error text, and each
        // of these six calls shows a box. The first box, for -1, is "PPPエラー  不明なエラー".
        EXPECT_EQ(dialog.GetErrorText(-1), "不明なエラー");
        EXPECT_EQ(dialog.GetErrorText(-3029), "不明なエラー");
        EXPECT_EQ(dialog.GetErrorText(599), "不明なエラー");
        EXPECT_EQ(dialog.GetErrorText(1000), "不明なエラー");
        EXPECT_EQ(dialog.GetErrorText(600), platform::LineErrorText(600));
        EXPECT_EQ(dialog.GetErrorText(999), platform::LineErrorText(999));
        EXPECT_EQ(boxes.Boxes.size(), 6u);
        EXPECT_EQ(boxes.Boxes.front().Text, "PPPエラー  不明なエラー");
    }
    InstallQtPlatform();
}

TEST_F(DialUpDialogTest, EscapeClosesAsBack) {
    ModalDriver driver;
    // Escape closes the dialog like Back: it returns IDCANCEL and hangs up once.
    driver.Then(kTitle, [](QWidget* dialog) { PressKey(dialog, Qt::Key_Escape); });
    int result = 0;
    ASSERT_TRUE(driver.Run([&] { result = RunDialog(1); }));
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Dialer.HangUps, 1);
}

TEST_F(DialUpDialogTest, LoginComesFromTheSettings) {
    // Defaults used when no settings file applies.
    DialUpSettings settings;
    EXPECT_EQ(settings.LoginUser, "948372");
    EXPECT_EQ(settings.LoginPassword, "948372");
    const std::string path = (Folder / "dial_up.ini");
    // The file does not exist yet, so loading returns the defaults.
    EXPECT_EQ(LoadDialUpSettings(path).LoginPassword, "948372");
    std::ofstream(path) << "[login]\nuser=111111\npassword=222222\n[pppd]\npeers=/tmp/peers\n";
    const DialUpSettings read = LoadDialUpSettings(path);
    EXPECT_EQ(read.LoginUser, "111111");
    EXPECT_EQ(read.LoginPassword, "222222");
    EXPECT_EQ(read.Pppd.PeersFolder, "/tmp/peers");
    // A key missing from the file keeps its default value.
    EXPECT_EQ(read.Pppd.PppdPath, "/usr/sbin/pppd");

    // The override supplies the login used for the dial; it is cleared right after the run so
    // later tests get the defaults again.
    SetDialUpSettingsOverride(&read);
    // The dial fails with -2003, so only the dial box appears, but the attempt is still recorded
    // with its login.
    Dialer.DialResult = -2003;
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* dialog) { ClickControl(dialog, kDial); })
        .Answer("ダイヤルエラー", kAnswerOk)
        .Then(kTitle, [](QWidget* dialog) { ClickControl(dialog, IDCANCEL); });
    ASSERT_TRUE(driver.Run([&] { RunDialog(2); }));  // a download: files are written before the call
    SetDialUpSettingsOverride(nullptr);
    ASSERT_EQ(Dialer.Dials.size(), 1u);
    EXPECT_EQ(Dialer.Dials[0].User, "111111");
    EXPECT_EQ(Dialer.Dials[0].Password, "222222");
    // The login is kept nowhere else: not in the files written, and the settings file is only read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder.Path())) {
        if (!entry.is_regular_file() || entry.path() == path) continue;
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(entry.path().string(), &bytes));
        EXPECT_EQ(bytes.find("222222"), std::string::npos) << entry.path();
    }
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(path, &kept));
    // The settings file is unchanged byte for byte after the run.
    EXPECT_EQ(kept, "[login]\nuser=111111\npassword=222222\n[pppd]\npeers=/tmp/peers\n");
}

TEST_F(DialUpDialogTest, RunDialUpDialogUsesTheFactoryControl) {
    ScriptedDialUp* made = nullptr;
    // RunDialUpDialog gets its control from this factory; the test keeps a raw pointer to check it
    // after the dialog has taken ownership.
    SetDialUpControlFactory([&] {
        auto control = std::make_unique<ScriptedDialUp>();
        control->Entries = {"unit-line"};
        made = control.get();
        return std::unique_ptr<platform::DialUpControl>(std::move(control));
    });
    ModalDriver driver;
    driver.Then(kTitle, [&](QWidget* dialog) {
        // The factory's single entry is selected, which shows the dialog is using this control.
        EXPECT_EQ(FindControl<QComboBox>(dialog, dial_up::kEntry)->currentText(), "unit-line");
        ASSERT_NE(made, nullptr);
        ClickControl(dialog, IDCANCEL);
        // Cancelling hangs up once on the factory's control, before the dialog returns.
        EXPECT_EQ(made->HangUps, 1);
    });
    ASSERT_TRUE(driver.Run([&] { EXPECT_EQ(RunDialUpDialog(nullptr, 3), IDCANCEL); }));
    // The factory is cleared so later tests do not reuse this control.
    SetDialUpControlFactory(nullptr);
}

}  // namespace
