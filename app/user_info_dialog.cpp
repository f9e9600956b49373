/*
 * Edits the user record held in the g_User* character fields: the constructor builds the edits and
 * loads them through OnInitDialog, and OnOK writes them back. The stored bytes are CP932;
 * ShownText and StoredText convert between them and the Qt text of the edits, and each edit takes
 * its field's byte limit. Loading trims each field and cuts it to its edit's limit. Storing checks
 * only the area code and the phone number, each against digits, "*" and "#".
 */
#include "app/user_info_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "app/cp932_edit.h"
#include "app/dialog_ids.h"
#include "files/user_info.h"
#include "platform/cp932.h"
#include "platform/ui_services.h"

namespace {

// The member of a field: its text when it begins with neither a blank nor the terminator,
// trailing white space removed; otherwise empty.
std::string FieldText(const char* store, size_t size) {
    // A field whose first byte is a blank counts as empty even when text follows: " ABC" gives "",
    // while "ABC   " gives "ABC".
    if (store[0] == ' ' || store[0] == '\0') return std::string();
    // strnlen reads at most `size` bytes, so a field with no terminator yields all of its bytes.
    std::string text(store, strnlen(store, size));
    size_t end = text.find_last_not_of(" \t\r\n\v\f");
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

QString ShownText(const std::string& cp932) {
    return QString::fromStdString(EditLineBreaks(platform::Cp932ToUtf8Lossy(cp932)));
}

std::string StoredText(const QString& text) {
    // Text that cannot be converted to CP932 becomes an empty string, so the field is stored
    // empty.
    return platform::Utf8ToCp932(StoreLineBreaks(text.toStdString())).value_or(std::string());
}

// Digits, "*" and "#" only (an empty text passes).
bool IsDialText(const std::string& text) {
    // For example "03" passes and "03-123" fails on the '-'.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#')) return false;
    }
    return true;
}

void ShowInputError() {
    platform::ShowErrorBox("\n入力値エラーです。\n");
}

}  // namespace

CUserInfoDlg::CUserInfoDlg(QWidget* parent) : QDialog(parent) {
    SetDialogId(this, ids::user_info::kDialog);
    setWindowTitle(QStringLiteral("ユーザー情報設定"));

    auto lineEdit = [this](int id, int limit, int width) {
        auto* edit = new Cp932LineEdit(limit, this);
        SetControlId(edit, id);
        edit->setFixedWidth(width);
        return edit;
    };
    // Half the advance of 24 U+3042 characters plus 16 pixels: an advance of 560 gives 296.
    const int wide = fontMetrics().horizontalAdvance(QString(24, QChar(0x3042))) / 2 + 16;
    m_NameEdit = lineEdit(ids::user_info::kName, kNameLimit, wide);
    m_PersonEdit = lineEdit(ids::user_info::kPerson, kPersonLimit, wide);
    // The area code gets a third of that width and the phone number the rest less 6: with wide
    // 296, the widths are 98 and 192.
    m_AreaCodeEdit = lineEdit(ids::user_info::kAreaCode, kAreaCodeLimit, wide / 3);
    m_PhoneEdit = lineEdit(ids::user_info::kPhone, kPhoneLimit, wide - wide / 3 - 6);
    m_InstallDateEdit = lineEdit(ids::user_info::kInstallDate, kInstallDateLimit, wide);
    // Digits are typed directly in the two number edits, never through an input method.
    for (Cp932LineEdit* number : {m_AreaCodeEdit, m_PhoneEdit}) {
        number->setAttribute(Qt::WA_InputMethodEnabled, false);
        number->setInputMethodHints(Qt::ImhDialableCharactersOnly | Qt::ImhNoPredictiveText);
    }
    m_MemoEdit = new Cp932TextEdit(kMemoLimit, this);
    SetControlId(m_MemoEdit, ids::user_info::kMemo);
    // The memo is four line-edit heights tall.
    m_MemoEdit->setFixedSize(wide, m_NameEdit->sizeHint().height() * 4);

    auto [store, back] = MakeOkCancel(this, QStringLiteral("登録"), QStringLiteral("戻る"));
    connect(store, &QPushButton::clicked, this, &CUserInfoDlg::OnOK);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(label("ﾕｰｻﾞｰ名："), 0, 0);
    grid->addWidget(m_NameEdit, 0, 1, 1, 2);
    grid->addWidget(label("担当者名："), 1, 0);
    grid->addWidget(m_PersonEdit, 1, 1, 1, 2);
    QLabel* areaLabel = label("市外局番");
    QLabel* phoneLabel = label("電話番号");
    grid->addWidget(areaLabel, 2, 1, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(phoneLabel, 2, 2, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(label("ﾕｰｻﾞｰ電話番号："), 3, 0);
    grid->addWidget(m_AreaCodeEdit, 3, 1);
    grid->addWidget(m_PhoneEdit, 3, 2);
    grid->addWidget(label("設置年月日："), 4, 0);
    grid->addWidget(m_InstallDateEdit, 4, 1, 1, 2);
    grid->addWidget(label("設置メモ："), 5, 0, Qt::AlignTop);
    grid->addWidget(m_MemoEdit, 5, 1, 1, 2);
    auto* buttons = new QVBoxLayout;
    // The stretch pushes both buttons to the bottom of the memo row.
    buttons->addStretch(1);
    buttons->addWidget(store);
    buttons->addSpacing(12);
    buttons->addWidget(back);
    grid->addLayout(buttons, 5, 3);
    grid->setColumnMinimumWidth(3, store->sizeHint().width());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(grid);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Runs last because it fills the edits created above.
    OnInitDialog();
}

void CUserInfoDlg::OnInitDialog() {
    m_UserName = FieldText(g_UserName, sizeof g_UserName);
    m_Person = FieldText(g_UserPerson, sizeof g_UserPerson);
    m_AreaCode = FieldText(g_UserAreaCode, sizeof g_UserAreaCode);
    m_Phone = FieldText(g_UserPhone, sizeof g_UserPhone);
    m_InstallDate = FieldText(g_UserInstallDate, sizeof g_UserInstallDate);
    m_Memo = FieldText(g_UserMemo, sizeof g_UserMemo);

    // A stored text longer than its edit's limit is shown cut at a character boundary.
    auto fill = [](Cp932LineEdit* edit, std::string& member, int limit) {
        // The member is cut as well, so it stays equal to what the edit shows.
        member.resize(platform::Cp932CutLength(member, limit));
        edit->setText(ShownText(member));
    };
    fill(m_NameEdit, m_UserName, kNameLimit);
    fill(m_PersonEdit, m_Person, kPersonLimit);
    fill(m_AreaCodeEdit, m_AreaCode, kAreaCodeLimit);
    fill(m_PhoneEdit, m_Phone, kPhoneLimit);
    fill(m_InstallDateEdit, m_InstallDate, kInstallDateLimit);
    m_Memo.resize(platform::Cp932CutLength(m_Memo, kMemoLimit));
    m_MemoEdit->SetText(ShownText(m_Memo));
}

void CUserInfoDlg::TakeEdits() {
    m_UserName = StoredText(m_NameEdit->text());
    m_Person = StoredText(m_PersonEdit->text());
    m_AreaCode = StoredText(m_AreaCodeEdit->text());
    m_Phone = StoredText(m_PhoneEdit->text());
    m_InstallDate = StoredText(m_InstallDateEdit->text());
    m_Memo = StoredText(m_MemoEdit->Text());
}

void CUserInfoDlg::OnOK() {
    // Name and person are stored before any check, and the area code is stored before the phone
    // number is checked. A rejected phone number therefore leaves those three fields already
    // written while the dialog stays open.
    TakeEdits();
    CopyToStore(g_UserName, sizeof g_UserName, m_UserName);
    CopyToStore(g_UserPerson, sizeof g_UserPerson, m_Person);
    // An empty area code or phone number passes, because IsDialText accepts empty text.
    if (!IsDialText(m_AreaCode)) {
        ShowInputError();
        return;
    }
    CopyToStore(g_UserAreaCode, sizeof g_UserAreaCode, m_AreaCode);
    if (!IsDialText(m_Phone)) {
        ShowInputError();
        return;
    }
    CopyToStore(g_UserPhone, sizeof g_UserPhone, m_Phone);
    CopyToStore(g_UserInstallDate, sizeof g_UserInstallDate, m_InstallDate);
    CopyToStore(g_UserMemo, sizeof g_UserMemo, m_Memo);
    // Reached only after all six fields were stored.
    done(IDOK);
}

void CUserInfoDlg::OnCancel() {
    reject();
}
