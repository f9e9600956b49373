/*
 * Builds the data-file dialog from a table of kind buttons and runs the chosen kind through
 * RunDataFileButton. The read/save mode is taken from g_DataFileSaveMode when the dialog is built.
 * Each button press sets the global to that mode only for the duration of its run, then restores
 * the opener's value. While SetBusy marks a run in progress, Escape, the close box and reject do
 * nothing.
 */
#include "app/data_file_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_ids.h"
#include "app/menu_dialog.h"

namespace {

struct KindButton {
    int Id;
    const char* Text;
    int Kind;  // DataFileKind
    void (CDataFileDlg::*Handler)();
};

// Table order sets both the buttons' order on screen and their index in m_KindButtons. The kind
// numbers differ from that order, so each handler passes the kind and the button index separately
// (the key file is kind 3 but button 1).
const KindButton kKindButtons[] = {
    {ids::data_file::kSettingFile, "データ設定", 0, &CDataFileDlg::OnSettingFile},
    {ids::data_file::kKeyFile, "ﾜﾝﾀｯﾁ・内線ﾜﾝﾀｯﾁ・ﾎﾞｯｸｽ・\nマルチマボタン設定ファイル", 3,
     &CDataFileDlg::OnKeyFile},
    {ids::data_file::kPhoneBookFile, "電話帳ファイル", 1, &CDataFileDlg::OnPhoneBookFile},
    {ids::data_file::kExtensionBookFile, "内線電話帳ファイル", 2, &CDataFileDlg::OnExtensionBookFile},
};

}  // namespace

CDataFileDlg::CDataFileDlg(QWidget* parent) : QDialog(parent) {
    SetDialogId(this, ids::data_file::kDialog);
    setWindowTitle(QStringLiteral("ファイル選択"));
    setWindowIcon(AppIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 24, 50, 16);
    layout->setSpacing(18);
    for (std::size_t i = 0; i < std::size(kKindButtons); ++i) {
        const KindButton& entry = kKindButtons[i];
        auto* button = new QPushButton(QString::fromUtf8(entry.Text), this);
        SetControlId(button, entry.Id);
        button->setMinimumSize(180, 44);
        connect(button, &QPushButton::clicked, this, entry.Handler);
        layout->addWidget(button);
        m_KindButtons[i] = button;
    }
    m_CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    SetControlId(m_CancelButton, IDCANCEL);
    connect(m_CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addSpacing(6);
    layout->addWidget(m_CancelButton, 0, Qt::AlignRight);
    OnInitDialog();
}

void CDataFileDlg::OnInitDialog() {
    // A save mode of 0 gives m_ReadMode 1; any other value gives 0.
    m_ReadMode = g_DataFileSaveMode == 0 ? 1 : 0;
}

void CDataFileDlg::OnSettingFile() {
    RunKind(0, m_KindButtons[0]);
}
void CDataFileDlg::OnKeyFile() {
    RunKind(3, m_KindButtons[1]);
}
void CDataFileDlg::OnPhoneBookFile() {
    RunKind(1, m_KindButtons[2]);
}
void CDataFileDlg::OnExtensionBookFile() {
    RunKind(2, m_KindButtons[3]);
}

void CDataFileDlg::RunKind(int kind, QPushButton* button) {
    // The mode is the dialog's own, whatever the opener set since.
    const int openerMode = g_DataFileSaveMode;
    // The run sees 0 when m_ReadMode is 1 and 1 otherwise, the inverse of the mapping in
    // OnInitDialog.
    g_DataFileSaveMode = m_ReadMode == 1 ? 0 : 1;
    RunDataFileButton(kind, this);
    g_DataFileSaveMode = openerMode;
    button->setFocus();
}

void CDataFileDlg::SetBusy(bool busy) {
    m_Busy = busy;
    for (QPushButton* button : m_KindButtons) button->setEnabled(!busy);
    m_CancelButton->setEnabled(!busy);
}

void CDataFileDlg::keyPressEvent(QKeyEvent* event) {
    // Escape is swallowed while busy so QDialog never turns it into a reject.
    if (m_Busy && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDataFileDlg::closeEvent(QCloseEvent* event) {
    if (m_Busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CDataFileDlg::reject() {
    if (!m_Busy) QDialog::reject();
}
