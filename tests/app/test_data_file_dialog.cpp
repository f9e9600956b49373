// The data-file dialog: each kind button saves and reads its kind of file through the Qt file
// dialogs, with the buttons disabled while the file is written or read.
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data_file_dialog.h"
#include "app/dialog_ids.h"
#include "files/user_info.h"
#include "modal_driver.h"
#include "platform/atomic_file.h"
#include "platform/system_info.h"
#include "platform/ui_services.h"
#include "shell_fixture.h"
#include "tests/support/temp_folder.h"

using namespace ids;

namespace {

// Notes, each time the wait cursor comes on, whether the dialog's buttons were all disabled.
struct BusyProbe : platform::WaitCursor {
    CDataFileDlg* Dialog = nullptr;
    std::vector<bool> AllDisabled;
    void Show(bool on) override {
        if (!on || Dialog == nullptr) return;
        bool disabled = true;
        for (int id : {data_file::kSettingFile, data_file::kKeyFile, data_file::kPhoneBookFile,
                       data_file::kExtensionBookFile, IDCANCEL})
            disabled = disabled && !FindControl<QPushButton>(Dialog, id)->isEnabled();
        AllDisabled.push_back(disabled);
    }
};

class DataFileDialogTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_Folder = m_Temp.Path();
        platform::SetFreeDiskQuery({});
        platform::SetWaitCursor(&m_Probe);
    }
    void TearDown() override {
        platform::SetWaitCursor(nullptr);
        ShellTest::TearDown();
    }

    // Presses kind button `id` of a dialog opened in `saveMode`; the file dialog titled `title`
    // gets `name` typed into it. Returns the filters the file dialog offered.
    QStringList Press(int saveMode, int id, const std::string& title, const std::string& name) {
        g_DataFileSaveMode = saveMode;
        CDataFileDlg dialog;
        m_Probe.Dialog = &dialog;
        dialog.show();
        QStringList filters;
        ModalDriver driver;
        driver.Then(title, [&](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            if (files == nullptr) {
                ADD_FAILURE() << "not a file dialog";
                qobject_cast<QDialog*>(w)->reject();
                return;
            }
            filters = files->nameFilters();
            if (saveMode == 1) {
                EXPECT_FALSE(files->testOption(QFileDialog::DontConfirmOverwrite));
            }
            files->setDirectory(QString::fromStdString(m_Folder));
            files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(name));
            static_cast<QDialog*>(files)->accept();
        });
        EXPECT_TRUE(driver.Run([&] { ClickControl(&dialog, id); }));
        // The dialog stays open for the next file, with the pressed button focused again.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), FindControl<QPushButton>(&dialog, id));
        EXPECT_TRUE(FindControl<QPushButton>(&dialog, IDCANCEL)->isEnabled());
        dialog.reject();
        m_Probe.Dialog = nullptr;
        return filters;
    }

    testsupport::TempFolder m_Temp{"data-file-dialog"};
    std::string m_Folder;
    BusyProbe m_Probe;
};

TEST_F(DataFileDialogTest, EachKindSavesAndReadsItsFile) {
    const struct {
        int Id;
        const char* Name;     // typed without its extension
        const char* Written;  // the file made
        // as the file dialog lists them (it drops the leading blank)
        QStringList Filters;
    } kinds[] = {
        {data_file::kSettingFile, "settings", "settings.dat1", {"dat1ﾌｧｲﾙ(*.dat1) (*.dat1)"}},
        {data_file::kKeyFile, "keys", "keys.dat2", {"dat2ﾌｧｲﾙ(*.dat2) (*.dat2)"}},
        {data_file::kPhoneBookFile,
         "book",
         "book.dat3",
         {"dat3ﾌｧｲﾙ(*.dat3) (*.dat3)", "csvﾌｧｲﾙ(*.csv) (*.csv)"}},
        {data_file::kExtensionBookFile,
         "extensions",
         "extensions.dat4",
         {"dat4ﾌｧｲﾙ(*.dat4) (*.dat4)", "csvﾌｧｲﾙ(*.csv) (*.csv)"}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Written);
        BlankUserInfo();
        std::strcpy(g_UserName, kind.Name);
        EXPECT_EQ(Press(1, kind.Id, "ファイルの保存", kind.Name), kind.Filters);
        ASSERT_TRUE(std::filesystem::exists(m_Folder + "/" + kind.Written));

        // Every kind carries the user information: reading the file brings the name back.
        BlankUserInfo();
        EXPECT_EQ(Press(0, kind.Id, "ファイルの選択", kind.Written), kind.Filters);
        EXPECT_EQ(std::string(g_UserName).substr(0, std::strlen(kind.Name)), kind.Name);
    }
    // Every save and read ran with the dialog's buttons disabled.
    EXPECT_EQ(m_Probe.AllDisabled, std::vector<bool>(8, true));
    // Only the four files: no scratch file is left beside them.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_Folder)) ++files;
    EXPECT_EQ(files, 4);
}

TEST_F(DataFileDialogTest, PhoneBookAsCsvAndCancelledChooserChangeNothingElse) {
    std::strcpy(g_UserName, "csv");
    Press(1, data_file::kPhoneBookFile, "ファイルの保存", "book.csv");
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/book.csv"));
    BlankUserInfo();
    Press(0, data_file::kPhoneBookFile, "ファイルの選択", "book.csv");
    EXPECT_EQ(std::string(g_UserName, 3), "csv");

    // A cancelled chooser: nothing is disabled, nothing read.
    BlankUserInfo();
    const std::string before(g_UserName, kUserNameStore);
    m_Probe.AllDisabled.clear();
    g_DataFileSaveMode = 0;
    CDataFileDlg dialog;
    dialog.show();
    ModalDriver driver;
    driver.Then("ファイルの選択", [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(driver.Run([&] { ClickControl(&dialog, data_file::kPhoneBookFile); }));
    EXPECT_TRUE(m_Probe.AllDisabled.empty());
    EXPECT_EQ(std::string(g_UserName, kUserNameStore), before);
    dialog.reject();
}

// The file dialog of a press, in the test folder, with `filter` chosen and `name` typed, accepted.
void TypeName(QWidget* w, const std::string& folder, int filter, const QString& name) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    files->setDirectory(QString::fromStdString(folder));
    files->selectNameFilter(files->nameFilters().at(filter));
    files->findChild<QLineEdit*>("fileNameEdit")->setText(name);
    static_cast<QDialog*>(files)->accept();
}

// A name typed without its extension: the question covers the name that would be written, and
// "いいえ" leaves the file as it was.
TEST_F(DataFileDialogTest, SavingOverAnExistingFileAsksFirst) {
    const std::string existing = m_Folder + "/settings.dat1";
    const std::string bytes = std::string("kept\r\n\x82\xa0", 8);
    std::ofstream(existing, std::ios::binary) << bytes;
    g_DataFileSaveMode = 1;
    CDataFileDlg dialog;
    dialog.show();
    QString question;
    ModalDriver driver;
    driver.Then("ファイルの保存", [&](QWidget* w) { TypeName(w, m_Folder, 0, "settings"); })
        .Then("ファイルの保存",
              [&](QWidget* w) {
                  auto* box = qobject_cast<QMessageBox*>(w);
                  ASSERT_NE(box, nullptr);
                  question = box->text();
                  ClickWidget(box->button(QMessageBox::No));
              })
        .Then("ファイルの保存", [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(driver.Run([&] { ClickControl(&dialog, data_file::kSettingFile); }));
    EXPECT_TRUE(question.contains("settings.dat1")) << question.toStdString();
    std::string now;
    ASSERT_TRUE(platform::ReadWholeFile(existing, &now));
    EXPECT_TRUE(now == bytes) << "the file was replaced";
    dialog.reject();
}

// A bare name with the CSV filter chosen is written as a CSV file.
TEST_F(DataFileDialogTest, BareNameTakesTheChosenFiltersExtension) {
    const struct {
        int Id, Filter;
        const char* Written;
    } cases[] = {{data_file::kPhoneBookFile, 1, "book.csv"},
                 {data_file::kPhoneBookFile, 0, "book.dat3"},
                 {data_file::kExtensionBookFile, 1, "book.csv"},
                 {data_file::kExtensionBookFile, 0, "book.dat4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Written);
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        g_DataFileSaveMode = 1;
        CDataFileDlg dialog;
        dialog.show();
        ModalDriver driver;
        driver.Then("ファイルの保存", [&](QWidget* w) { TypeName(w, m_Folder, c.Filter, "book"); });
        EXPECT_TRUE(driver.Run([&] { ClickControl(&dialog, c.Id); }));
        dialog.reject();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
            names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{c.Written});
        if (c.Filter == 1) {
            std::string text;
            ASSERT_TRUE(platform::ReadWholeFile(m_Folder + "/" + c.Written, &text));
            EXPECT_NE(text.find(','), std::string::npos);
        }
    }
}

// A name that is not there: this program's box, then the chooser again.
TEST_F(DataFileDialogTest, ReadingAMissingNameAsksForAnotherFile) {
    g_DataFileSaveMode = 0;
    CDataFileDlg dialog;
    dialog.show();
    ModalDriver driver;
    driver.Then("ファイルの選択", [&](QWidget* w) { TypeName(w, m_Folder, 0, "missing.dat1"); })
        .Answer("ファイルの確認", platform::kAnswerOk)
        .Then("ファイルの選択", [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(driver.Run([&] { ClickControl(&dialog, data_file::kSettingFile); }));
    EXPECT_EQ(driver.LastBox().Text, " ファイルが見つかりません。再度ファイルを選択して下さい。");
    dialog.reject();
}

TEST_F(DataFileDialogTest, ModeIsFixedWhenOpenedAndCancelEndsTheDialog) {
    g_DataFileSaveMode = 1;
    CDataFileDlg saving;
    EXPECT_EQ(saving.m_ReadMode, 0);
    g_DataFileSaveMode = 0;
    CDataFileDlg reading;
    EXPECT_EQ(reading.m_ReadMode, 1);
    EXPECT_EQ(reading.windowTitle(), QStringLiteral("ファイル選択"));

    // While busy neither キャンセル nor the close box ends it; afterwards キャンセル does.
    ModalDriver driver;
    driver.Then("ファイル選択", [&](QWidget* w) {
        reading.SetBusy(true);
        RequestClose(w);
        reading.reject();
        EXPECT_TRUE(w->isVisible());
        reading.SetBusy(false);
        ClickControl(w, IDCANCEL);
    });
    int result = -1;
    EXPECT_TRUE(driver.Run([&] { result = reading.exec(); }));
    EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace
