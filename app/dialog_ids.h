// Resource ids of the dialogs and their controls: a dialog is named "dlg_<id>", a control
// "idc_<id>", so tests and tools find them by the ids the menus and handlers use.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline void SetDialogId(QWidget* dialog, int id) { dialog->setObjectName(QString("dlg_%1").arg(id)); }
inline void SetControlId(QWidget* control, int id) { control->setObjectName(QString("idc_%1").arg(id)); }
inline QString ControlName(int id) { return QString("idc_%1").arg(id); }

template <typename Widget>
Widget* FindControl(QWidget* dialog, int id) {
    return dialog->findChild<Widget*>(ControlName(id));
}

struct OkCancelButtons {
    QPushButton* Ok;
    QPushButton* Cancel;
};

// The dialog's default button (id 1) and its cancel button (id 2), which rejects the dialog; the
// caller connects the default button to its own handler.
inline OkCancelButtons MakeOkCancel(QDialog* dialog, const QString& okText, const QString& cancelText) {
    auto* ok = new QPushButton(okText, dialog);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    SetControlId(cancel, IDCANCEL);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}
