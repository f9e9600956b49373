// Speed-dial range dialogs: the check boxes toggle the 21 send flags, OK refuses an empty choice.
#include <QCheckBox>
#include <QLabel>

#include "app/dialog_ids.h"
#include "app/link_session_port.h"
#include "app/range_dialogs.h"
#include "modal_driver.h"
#include "shell_fixture.h"

using namespace ids;

namespace {

// The warning text expected when OK is pressed with no flag set.
const char* const kNothingChosen =
    "ダウンロード対象がありません。\n【OK】ボタンをクリックして指定してください。";

class RangeDialogTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Each test starts with every send flag cleared, since the flags are global and outlive
        // any dialog.
        for (int32_t& flag : g_SpeedDialSendSelection) flag = 0;
    }
};

// Both dialogs share the SpeedDialRangeDialog base, so one test body covers the LAN and remote
// forms.
std::unique_ptr<SpeedDialRangeDialog> MakeDialog(bool remote) {
    if (remote) return std::make_unique<CRemoteDownloadRangeDlg>();
    return std::make_unique<CDownloadRangeDlg>();
}

// A copy of the global flags as a vector, for comparison with an expected vector.
std::vector<int> Flags() {
    return {std::begin(g_SpeedDialSendSelection), std::end(g_SpeedDialSendSelection)};
}

struct ChoiceCase {
    const char* Name;
    std::vector<int> Clicked;  // flags whose box is clicked, in order
    bool Accepted;
};

TEST_F(RangeDialogTest, ClicksToggleFlagsAndOkNeedsOne) {
    std::vector<int> all;
    for (int flag = 0; flag < kSpeedDialSendFlags; ++flag) all.push_back(flag);
    const ChoiceCase cases[] = {
        {"nothing", {}, false},
        {"checked and unchecked", {3, 3}, false},
        {"extension book only", {20}, true},
        {"last range", {19}, true},
        {"all", all, true},
    };
    for (bool remote : {false, true}) {
        for (const ChoiceCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (remote ? " (remote)" : ""));
            for (int32_t& flag : g_SpeedDialSendSelection) flag = 0;
            std::unique_ptr<SpeedDialRangeDialog> dialog = MakeDialog(remote);
            const std::string title = dialog->windowTitle().toStdString();
            std::vector<int> expected(kSpeedDialSendFlags, 0);
            // Each click toggles a flag, so XOR gives the expected value: clicking box 3 twice
            // leaves it at 0.
            for (int flag : c.Clicked) expected[flag] ^= 1;
            int result = -1;
            ModalDriver driver;
            driver.Then(title, [&](QWidget* w) {
                for (int flag : c.Clicked) ClickControl(w, SpeedDialRangeDialog::CheckBoxId(flag));
                ClickControl(w, IDOK);
            });
            // When nothing ends up chosen, OK raises the エラー warning, which is answered with OK.
            // The dialog then comes back, and the second step cancels it.
            if (!c.Accepted) {
                driver.Answer("エラー", platform::kAnswerOk).Then(title, [](QWidget* w) {
                    ClickControl(w, IDCANCEL);
                });
            }
            ASSERT_TRUE(driver.Run([&] { result = dialog->exec(); }));
            // An accepted dialog returns IDOK, not QDialog::Accepted; a cancelled one returns
            // Rejected.
            EXPECT_EQ(result, c.Accepted ? IDOK : QDialog::Rejected);
            // Flags match the clicks whether or not the dialog was accepted, so each click writes
            // the globals at once.
            EXPECT_EQ(Flags(), expected);
            if (!c.Accepted) {
                EXPECT_EQ(driver.LastBox().Text, kNothingChosen);
                EXPECT_EQ(driver.LastBox().Icon, QMessageBox::Warning);
            }
        }
    }
}

TEST_F(RangeDialogTest, CancelKeepsWhatTheClicksMade) {
    CDownloadRangeDlg dialog;
    ModalDriver driver;
    driver.Then("短縮データダウンロード確認", [](QWidget* w) {
        // kSecondBlocks is the box of flag 16, the range 8000～8499; Cancel does not undo it.
        ClickControl(w, speed_dial_range::kSecondBlocks);
        ClickControl(w, IDCANCEL);
    });
    ASSERT_TRUE(driver.Run([&] { dialog.exec(); }));
    EXPECT_EQ(g_SpeedDialSendSelection[16], 1);
}

TEST_F(RangeDialogTest, ControlsAndTexts) {
    CDownloadRangeDlg lan;
    CRemoteDownloadRangeDlg remote;
    EXPECT_EQ(lan.objectName(), DialogName(speed_dial_range::kDownloadDialog));
    EXPECT_EQ(remote.objectName(), DialogName(speed_dial_range::kRemoteDownloadDialog));
    EXPECT_EQ(lan.windowTitle().toStdString(), "短縮データダウンロード確認");
    EXPECT_EQ(remote.windowTitle().toStdString(), "リモート短縮データダウンロード確認");
    const char* const ranges[] = {"0000～0499", "0500～0999", "1000～1499", "1500～1999", "2000～2499",
                                  "2500～2999", "3000～3499", "3500～3999", "4000～4499", "4500～4999",
                                  "5000～5499", "5500～5999", "6000～6499", "6500～6999", "7000～7499",
                                  "7500～7999", "8000～8499", "8500～8999", "9000～9499", "9500～9999"};
    std::vector<int> boxes;  // sixteen blocks, four more, then the extension book
    for (int i = 0; i < 16; ++i) boxes.push_back(speed_dial_range::kFirstBlocks + i);
    for (int i = 0; i < 4; ++i) boxes.push_back(speed_dial_range::kSecondBlocks + i);
    boxes.push_back(speed_dial_range::kExtensionBook);
    // In both dialogs all 21 boxes start unchecked. Flags 0 to 19 carry the 500-number ranges, and
    // flag 20 carries the extension book.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&lan, &remote}) {
        for (int flag = 0; flag < kSpeedDialSendFlags; ++flag) {
            auto* box = FindControl<QCheckBox>(dialog, boxes[flag]);
            ASSERT_NE(box, nullptr) << boxes[flag];
            EXPECT_FALSE(box->isChecked());
            EXPECT_EQ(box->text().toStdString(), flag < 20 ? ranges[flag] : "内線電話帳をダウンロードする");
        }
    }
    const std::string intro =
        "短縮データダウンロードを開始します。\n主装置側の短縮データ・内線電話帳データが変更されます。\nダウン"
        "ロードしたい"
        "短縮番号を指定してください。内線電話帳をダウンロードする場合に「内線電話帳」をチェックしてください。"
        "\n\n【OK】"
        "ボタンをクリックすると主装置の短縮データ・内線電話帳データが変更されます。ボタンをクリックする前にも"
        "う一度チェック"
        "した内容を確認してください。";
    const std::string notice =
        "【ご注意】［短縮データダウンロード］で内線電話帳のダウンロードも行う場合は、操作する前に必ず［短縮デ"
        "ータアップ"
        "ロード］を行ってから、ダウンロードを行ってください。\n［短縮データアップロード］を行わずにダウンロー"
        "ドを行うと、"
        "主装置側の内線電話帳が初期化されたり内線名称が変更されたりしますので注意してください。未実施の場合は"
        "、【キャン"
        "セル】ボタンをクリックし、電話帳データをいったん保存して［短縮データアップロード］からやり直してくだ"
        "さい。";
    auto texts = [](QDialog* dialog) {
        std::vector<std::string> all;
        // Label texts are compared in the order findChildren returns them: intro, then notice.
        for (QLabel* label : dialog->findChildren<QLabel*>()) all.push_back(label->text().toStdString());
        return all;
    };
    // The remote texts equal the LAN ones with リモート inserted before each occurrence of the two
    // phrases.
    auto remoteForm = [](std::string text) {
        for (const char* word : {"短縮データダウンロード", "短縮データアップロード"}) {
            std::string from = word;
            for (size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + from.size() + 12)) {
                text.insert(at, "リモート");
            }
        }
        return text;
    };
    EXPECT_EQ(texts(&lan), (std::vector<std::string>{intro, notice}));
    EXPECT_EQ(texts(&remote), (std::vector<std::string>{remoteForm(intro), remoteForm(notice)}));
}

}  // namespace
