// The Qt desktop services behind platform/: box styles to icons and buttons, Escape answers,
// and the file choosers.
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "modal_driver.h"
#include "platform/ui_services.h"
#include "shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using QtPlatformTest = ShellTest;

// For each style, the driver answers the box titled 箱 with the last listed answer, then checks the
// icon, the text and the button set. A second run presses Escape instead.
TEST_F(QtPlatformTest, BoxStylesGiveTheirIconsAndButtons) {
    using namespace platform;
    const struct {
        unsigned Style;
        QMessageBox::Icon Icon;
        std::vector<int> Answers;
        int EscapeAnswer;
    } cases[] = {
        {kBoxOk | kBoxIconWarning, QMessageBox::Warning, {kAnswerOk}, kAnswerOk},
        {kBoxOk | kBoxIconInformation, QMessageBox::Information, {kAnswerOk}, kAnswerOk},
        {kBoxOk | kBoxIconError, QMessageBox::Critical, {kAnswerOk}, kAnswerOk},
        {kBoxOkCancel | kBoxIconQuestion, QMessageBox::Question, {kAnswerOk, kAnswerCancel}, kAnswerCancel},
        {kBoxYesNoCancel, QMessageBox::NoIcon, {kAnswerCancel, kAnswerYes, kAnswerNo}, kAnswerCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Style);
        ModalDriver driver;
        driver.Answer("箱", c.Answers.back());
        int answer = 0;
        ASSERT_TRUE(driver.Run([&] { answer = ShowBox("\n本文\n", "箱", c.Style); }));
        EXPECT_EQ(answer, c.Answers.back());
        EXPECT_EQ(driver.LastBox().Icon, c.Icon);
        // The body keeps its leading and trailing newlines.
        EXPECT_EQ(driver.LastBox().Text, "\n本文\n");
        // Answers are compared sorted, so the order in which the buttons are laid out is not
        // checked.
        std::vector<int> sorted = c.Answers;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(driver.LastBox().Answers, sorted);

        ModalDriver escape;
        escape.Then("箱", [](QWidget* box) { PressKey(box, Qt::Key_Escape); });
        ASSERT_TRUE(escape.Run([&] { answer = ShowBox("x", "箱", c.Style); }));
        // Escape gives Cancel when the box has a Cancel button, and OK on an OK-only box.
        EXPECT_EQ(answer, c.EscapeAnswer);
    }
}

TEST_F(QtPlatformTest, FileChoosersReturnThePathOrNothing) {
    const testsupport::TempFolder temp("shell-chooser");
    const std::string folder = temp.Path();
    // A real file is needed so the open chooser can accept its name.
    std::ofstream(folder + "/data.dat1") << "x";
    const std::vector<platform::FileFilter> filters = {{"設定データ", {"*.dat1"}}};

    ModalDriver open;
    open.Then("開く", [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Each filter shows as its label followed by its patterns in parentheses.
        EXPECT_EQ(dialog->nameFilters(), QStringList{"設定データ (*.dat1)"});
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder);
        // Typing into fileNameEdit and accepting picks the file as a user would; the chooser
        // returns the full path.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("data.dat1");
        static_cast<QDialog*>(dialog)->accept();
    });
    std::string chosen;
    ASSERT_TRUE(open.Run([&] { chosen = platform::ChooseOpenFile("開く", folder, filters); }));
    EXPECT_EQ(chosen, folder + "/data.dat1");

    ModalDriver cancel;
    cancel.Then("保存", [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // The preset value lets the check prove that the cancelled chooser returned an empty string.
    chosen = "not yet";
    ASSERT_TRUE(cancel.Run([&] { chosen = platform::ChooseSaveFile("保存", folder, "new.dat1", filters); }));
    EXPECT_EQ(chosen, "");
}

}  // namespace

namespace {

TEST_F(QtPlatformTest, TheDialogFaceMapsToAnInstalledJapaneseFont) {
    // InstallDialogFont leaves the application font at 9 points. QFontInfo reports the family
    // actually resolved, which must be an IPA or Noto Sans CJK face.
    InstallDialogFont();
    QFontInfo shown(QApplication::font());
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    EXPECT_TRUE(shown.family().contains("IPA") || shown.family().contains("Noto Sans CJK"))
        << shown.family().toStdString();
    EXPECT_TRUE(QFontMetrics(QApplication::font()).inFont(QChar(0x4E3B)));  // 主
}

}  // namespace
