// User information dialog: what it shows of the stores, the byte limits of its edits typed as
// full-width and half-width text, and the checks and stores of 登録.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstring>

#include "app/dialog_ids.h"
#include "app/user_info_dialog.h"
#include "files/user_info.h"
#include "modal_driver.h"
#include "platform/cp932.h"
#include "shell_fixture.h"

using namespace ids;

namespace {

const std::string kTitle = "ユーザー情報設定";

// The bytes the stores hold; every text converted here has a CP932 form.
std::string Sjis(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

// Clears the whole store, then copies at most N - 1 bytes, so the last byte stays NUL and longer
// text is cut.
template <size_t N>
void Put(char (&store)[N], const std::string& bytes) {
    std::memset(store, 0, N);
    std::memcpy(store, bytes.data(), std::min(bytes.size(), N - 1));
}

QString Repeat(const char* utf8, int times) {
    return QString::fromUtf8(utf8).repeated(times);
}

// The memo is a multi-line edit and the other fields are line edits; this reads either kind.
QString EditText(QWidget* dialog, int id) {
    if (auto* line = FindControl<QLineEdit>(dialog, id)) return line->text();
    return FindControl<QPlainTextEdit>(dialog, id)->toPlainText();
}

class UserInfoTest : public ShellTest {};

TEST_F(UserInfoTest, ShowsStoredTextsWithoutBlanksAndLeavesBlankFieldsEmpty) {
    // Freshly cleared: every store blank.
    {
        CUserInfoDlg dialog;
        EXPECT_EQ(dialog.objectName(), DialogName(user_info::kDialog));
        EXPECT_EQ(dialog.windowTitle().toStdString(), kTitle);
        for (int id : {user_info::kName, user_info::kPerson, user_info::kAreaCode, user_info::kPhone,
                       user_info::kInstallDate, user_info::kMemo})
            EXPECT_TRUE(EditText(&dialog, id).isEmpty()) << id;
    }
    // The name is padded with blanks to 24 bytes, and the dialog must show it without them.
    std::string padded = Sjis("山田商事");
    padded.resize(24, ' ');
    Put(g_UserName, padded);
    // A store that begins with a blank shows as empty.
    Put(g_UserPerson, " 先頭が空白");
    Put(g_UserAreaCode, "03");
    Put(g_UserPhone, "12345678  ");
    Put(g_UserInstallDate, Sjis("2026年12月15日"));
    Put(g_UserMemo, Sjis("一行目\r\n二行目"));
    CUserInfoDlg dialog;
    EXPECT_EQ(EditText(&dialog, user_info::kName).toStdString(), "山田商事");
    EXPECT_TRUE(EditText(&dialog, user_info::kPerson).isEmpty());
    EXPECT_EQ(EditText(&dialog, user_info::kAreaCode).toStdString(), "03");
    EXPECT_EQ(EditText(&dialog, user_info::kPhone).toStdString(), "12345678");
    EXPECT_EQ(EditText(&dialog, user_info::kInstallDate).toStdString(), "2026年12月15日");
    // The CR LF stored in the memo shows as a single line break.
    EXPECT_EQ(EditText(&dialog, user_info::kMemo).toStdString(), "一行目\n二行目");
}

struct LimitCase {
    int Id;
    QString Typed;
    QString Kept;
};

TEST_F(UserInfoTest, EditsCountShiftJisBytesAndRefuseWhatDoesNotFit) {
    // Limits are counted in CP932 bytes: name 24, area code 6, phone 16, install date 24, memo 72.
    // Full-width characters take 2 bytes and half-width kana 1. Characters with no CP932 form,
    // such as Hangul or emoji, are refused and typing goes on. For example, 23 a plus 全 would need
    // 25 bytes, so 全 is refused, while 22 a plus 全 fits exactly.
    const LimitCase cases[] = {
        {user_info::kName, Repeat("あ", 24), Repeat("あ", 12)},
        {user_info::kName, Repeat("a", 30), Repeat("a", 24)},
        {user_info::kName, Repeat("a", 23) + "全", Repeat("a", 23)},
        {user_info::kName, Repeat("a", 22) + "全", Repeat("a", 22) + "全"},
        {user_info::kName, "～한" + Repeat("ｶ", 30),
         "～" + Repeat("ｶ", 22)},  // no Hangul in CP932; half-width kana is 1 byte
        {user_info::kPerson, "担当😀者", "担当者"},
        {user_info::kAreaCode, "0312345", "031234"},
        {user_info::kPhone, Repeat("9", 20), Repeat("9", 16)},
        {user_info::kInstallDate, Repeat("年", 13), Repeat("年", 12)},
        {user_info::kMemo, Repeat("メ", 40), Repeat("メ", 36)},
        {user_info::kMemo, Repeat("m", 80), Repeat("m", 72)},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        CUserInfoDlg dialog;
        dialog.show();
        TypeInto(&dialog, c.Id, c.Typed);
        EXPECT_EQ(EditText(&dialog, c.Id), c.Kept) << c.Id;
        dialog.hide();
    }
}

TEST_F(UserInfoTest, ATextPastedWholeOverTheLimitIsRefusedNotCut) {
    CUserInfoDlg dialog;
    auto* name = FindControl<QLineEdit>(&dialog, user_info::kName);
    // An insert that does not fit is refused whole, leaving the field as it was; 12 あ is exactly
    // 24 bytes and fits.
    name->insert(Repeat("あ", 24));  // 48 bytes
    EXPECT_TRUE(name->text().isEmpty());
    name->insert(Repeat("あ", 12));
    EXPECT_EQ(name->text(), Repeat("あ", 12));
    auto* memo = FindControl<QPlainTextEdit>(&dialog, user_info::kMemo);
    memo->insertPlainText(Repeat("あ", 37));
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    // 35 あ is 70 bytes and the break counts 2, which fills the memo's 72 exactly, so the x that
    // follows is refused.
    memo->insertPlainText(Repeat("あ", 35) + "\n");  // the line break counts as CR LF
    EXPECT_EQ(memo->toPlainText(), Repeat("あ", 35) + "\n");
    memo->insertPlainText("x");
    EXPECT_EQ(memo->toPlainText(), Repeat("あ", 35) + "\n");
}

// Whether 登録 writes each number into its store.
struct StoreCase {
    const char* AreaCode;
    const char* Phone;
    bool AreaStored;
    bool PhoneStored;
};

TEST_F(UserInfoTest, RegisterChecksTheNumbersAfterStoringNameAndPerson) {
    // Area and phone are checked in that order, and the first bad one stops the storing. A bad
    // area code ("03-" or full-width digits) stores neither number, while a bad phone still stores
    // the area code. * and # pass the phone check, and empty numbers are accepted.
    const StoreCase cases[] = {
        {"03", "1234*#", true, true}, {"", "", true, true},           {"03-", "1234", false, false},
        {"03", "12-34", true, false}, {"０３", "1234", false, false},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(std::string(c.AreaCode) + " / " + c.Phone);
        // Resets the stores for each case, so the blank values are read again after the reset.
        InitDataImage();
        const std::string blankArea(g_UserAreaCode);
        const std::string blankPhone(g_UserPhone);
        const bool accepted = c.AreaStored && c.PhoneStored;
        CUserInfoDlg dialog;
        int result = -1;
        ModalDriver driver;
        driver.Then(kTitle, [&](QWidget* w) {
            TypeInto(w, user_info::kName, "山田商事");
            TypeInto(w, user_info::kPerson, "佐藤");
            TypeInto(w, user_info::kAreaCode, QString::fromUtf8(c.AreaCode));
            TypeInto(w, user_info::kPhone, QString::fromUtf8(c.Phone));
            TypeInto(w, user_info::kInstallDate, "R8.12.15");
            TypeInto(w, user_info::kMemo, "メモ～");
            ClickControl(w, IDOK);
        });
        // A refused 登録 shows an error box and returns to the dialog, which is then cancelled.
        if (!accepted) {
            driver.Answer("エラー", platform::kAnswerOk).Then(kTitle, [](QWidget* w) {
                ClickControl(w, IDCANCEL);
            });
        }
        ASSERT_TRUE(driver.Run([&] { result = dialog.exec(); }));
        EXPECT_EQ(result, accepted ? IDOK : QDialog::Rejected);
        if (!accepted) {
            EXPECT_EQ(driver.LastBox().Text, "\n入力値エラーです。\n");
            EXPECT_EQ(driver.LastBox().Icon, QMessageBox::Warning);
        }
        // Name and person are stored before any check, so they are kept even when 登録 is refused.
        EXPECT_EQ(std::string(g_UserName), Sjis("山田商事"));
        EXPECT_EQ(std::string(g_UserPerson), Sjis("佐藤"));
        EXPECT_EQ(std::string(g_UserAreaCode), c.AreaStored ? c.AreaCode : blankArea);
        EXPECT_EQ(std::string(g_UserPhone), c.PhoneStored ? c.Phone : blankPhone);
        // Install date and memo are only stored when 登録 is accepted; otherwise they keep the
        // blanks InitDataImage left.
        EXPECT_EQ(std::string(g_UserInstallDate), accepted ? "R8.12.15" : std::string(24, ' '));
        EXPECT_EQ(std::string(g_UserMemo), accepted ? Sjis("メモ～") : std::string(72, ' '));
    }
}

TEST_F(UserInfoTest, EnterInTheMemoPressesRegister) {
    CUserInfoDlg dialog;
    int result = -1;
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* w) {
        TypeInto(w, user_info::kMemo, "abc");
        // Return in the memo closes the dialog with 登録 instead of adding a line, so the memo holds
        // only abc.
        PressKey(w, Qt::Key_Return);
    });
    ASSERT_TRUE(driver.Run([&] { result = dialog.exec(); }));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(g_UserMemo), "abc");
}

TEST_F(UserInfoTest, BackLeavesTheStoresUnchanged) {
    const std::string before(g_UserName);
    CUserInfoDlg dialog;
    ModalDriver driver;
    driver.Then(kTitle, [](QWidget* w) {
        TypeInto(w, user_info::kName, "新しい名前");
        // Escape leaves the dialog without storing what was typed.
        PressKey(w, Qt::Key_Escape);
    });
    ASSERT_TRUE(driver.Run([&] { dialog.exec(); }));
    EXPECT_EQ(std::string(g_UserName), before);
}

}  // namespace
