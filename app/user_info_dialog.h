// The user information dialog: user name, person in charge, area code and number, installation
// date and memo, each limited to the bytes of its field.
#pragma once

#include <QDialog>
#include <string>

class Cp932LineEdit;
class Cp932TextEdit;

class CUserInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUserInfoDlg(QWidget* parent = nullptr);

    void OnOK();
    void OnCancel();

    // Byte limits of the edits.
    static constexpr int kNameLimit = 24;
    static constexpr int kPersonLimit = 24;
    static constexpr int kPhoneLimit = 16;
    static constexpr int kAreaCodeLimit = 6;
    static constexpr int kInstallDateLimit = 24;
    static constexpr int kMemoLimit = 72;

private:
    void OnInitDialog();
    // The members from the edits (CP932).
    void TakeEdits();

    std::string m_UserName;
    std::string m_Memo;
    std::string m_Person;
    std::string m_Phone;
    std::string m_InstallDate;
    std::string m_AreaCode;

    Cp932LineEdit* m_NameEdit = nullptr;
    Cp932LineEdit* m_PersonEdit = nullptr;
    Cp932LineEdit* m_AreaCodeEdit = nullptr;
    Cp932LineEdit* m_PhoneEdit = nullptr;
    Cp932LineEdit* m_InstallDateEdit = nullptr;
    Cp932TextEdit* m_MemoEdit = nullptr;
};
