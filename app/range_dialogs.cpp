/*
 * Builds the confirmation dialog for a speed-dial download, in a LAN form and a remote form that
 * differ only in their title and texts. There are 21 check boxes: flags 0-19 cover twenty ranges
 * of 500 numbers, and flag 20 is the extension phone book. Each click flips
 * g_SpeedDialSendSelection[flag] between 0 and 1, and OnOK accepts the dialog only if some entry
 * is 1. The boxes start unchecked, so the array matches them only when all 21 entries are 0 when
 * the dialog is built.
 */
#include "app/range_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_ids.h"
#include "app/link_session_port.h"
#include "platform/ui_services.h"

namespace {

namespace speed_dial_range = ids::speed_dial_range;

constexpr int kExtensionFlag = 20;
constexpr int kRangeColumns = 4;

// Zero-padded bounds of a range of 500: flag 3 gives "1500～1999", and flag 19 gives "9500～9999".
QString RangeText(int flag) {
    return QString::asprintf("%04d", flag * 500) + QStringLiteral("～") +
           QString::asprintf("%04d", flag * 500 + 499);
}

// The fixed width makes the text wrap to that width, so the label's height grows with its text and
// the dialog does not get wider.
QLabel* WrappedText(QWidget* parent, const QString& text, int width) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFixedWidth(width);
    return label;
}

}  // namespace

int SpeedDialRangeDialog::CheckBoxId(int flag) {
    // Flags 0-15 map onto the first id block and flags 16-19 onto the second. Flag 20, and any
    // larger value, gets the phone book id.
    if (flag < 16) return speed_dial_range::kFirstBlocks + flag;
    if (flag < kExtensionFlag) return speed_dial_range::kSecondBlocks + flag - 16;
    return speed_dial_range::kExtensionBook;
}

SpeedDialRangeDialog::SpeedDialRangeDialog(QWidget* parent, int dialogId, const QString& title,
                                           const QString& transfer, const QString& upload)
    : QDialog(parent) {
    SetDialogId(this, dialogId);
    setWindowTitle(title);

    auto* numbers = new QGroupBox(QStringLiteral("短縮番号"), this);
    auto* numberGrid = new QGridLayout(numbers);
    auto* book = new QGroupBox(QStringLiteral("内線電話帳"), this);
    auto* bookLayout = new QVBoxLayout(book);
    for (int flag = 0; flag <= kExtensionFlag; ++flag) {
        QString text =
            flag == kExtensionFlag ? QStringLiteral("内線電話帳をダウンロードする") : RangeText(flag);
        auto* box = new QCheckBox(text, flag == kExtensionFlag ? book : numbers);
        SetControlId(box, CheckBoxId(flag));
        box->setChecked(false);
        connect(box, &QCheckBox::clicked, this,
                [flag] { g_SpeedDialSendSelection[flag] = g_SpeedDialSendSelection[flag] == 0 ? 1 : 0; });
        if (flag == kExtensionFlag) {
            bookLayout->addWidget(box);
        } else {
            // Four columns to a row: flag 5 goes to row 1, column 1, and the twenty range boxes
            // fill rows 0-4.
            numberGrid->addWidget(box, flag / kRangeColumns, flag % kRangeColumns);
        }
    }

    // Read after all boxes are in the grid, so both text blocks wrap to exactly the grid's width.
    const int width = numbers->sizeHint().width();
    QLabel* intro = WrappedText(
        this,
        transfer + QStringLiteral(
                       "を開始します。\n主装置側の短縮データ・内線電話帳データが変更されます。\n"
                       "ダウンロードしたい短縮番号を指定してください。内線電話帳をダウンロードする場合に"
                       "「内線電話帳」をチェックしてください。\n\n【OK】ボタンをクリックすると主装置の短縮"
                       "データ・内線電話帳データが変更されます。ボタンをクリックする前にもう一度チェックした"
                       "内容を確認してください。"),
        width);
    QLabel* notice = WrappedText(
        this,
        QStringLiteral("【ご注意】［") + transfer +
            QStringLiteral("］で内線電話帳のダウンロードも行う場合は、操作する前に必ず［") + upload +
            QStringLiteral("］を行ってから、ダウンロードを行ってください。\n［") + upload +
            QStringLiteral("］を行わずにダウンロードを行うと、主装置側の内線電話帳が初期化されたり内線名称が"
                           "変更されたりします"
                           "ので注意してください。未実施の場合は、【キャンセル】ボタンをクリックし、電話帳デ"
                           "ータをいったん"
                           "保存して［") +
            upload + QStringLiteral("］からやり直してください。"),
        width);

    auto [ok, cancel] = MakeOkCancel(this, QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"));
    connect(ok, &QPushButton::clicked, this, &SpeedDialRangeDialog::OnOK);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(numbers);
    layout->addWidget(book);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the global selection array, not the check boxes. If no entry is 1, it shows the error and
// leaves the dialog open.
void SpeedDialRangeDialog::OnOK() {
    for (int flag = 0; flag <= kExtensionFlag; ++flag) {
        if (g_SpeedDialSendSelection[flag] == 1) {
            done(IDOK);
            return;
        }
    }
    platform::ShowErrorBox("ダウンロード対象がありません。\n【OK】ボタンをクリックして指定してください。");
}

CDownloadRangeDlg::CDownloadRangeDlg(QWidget* parent)
    : SpeedDialRangeDialog(
          parent, speed_dial_range::kDownloadDialog, QStringLiteral("短縮データダウンロード確認"),
          QStringLiteral("短縮データダウンロード"), QStringLiteral("短縮データアップロード")) {}

CRemoteDownloadRangeDlg::CRemoteDownloadRangeDlg(QWidget* parent)
    : SpeedDialRangeDialog(parent, speed_dial_range::kRemoteDownloadDialog,
                           QStringLiteral("リモート短縮データダウンロード確認"),
                           QStringLiteral("リモート短縮データダウンロード"),
                           QStringLiteral("リモート短縮データアップロード")) {}
