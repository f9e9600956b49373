/*
 * Builds the fixed-size about box: the application icon, a version line and an OK button in one
 * row, with OK as the default button that accepts the dialog.
 */
#include "app/about_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_ids.h"
#include "app/menu_dialog.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    SetDialogId(this, ids::about::kDialog);
    setWindowTitle(QStringLiteral("Tallowinのﾊﾞｰｼﾞｮﾝ情報"));
    setWindowIcon(AppIcon());

    auto* icon = new QLabel(this);
    SetControlId(icon, ids::about::kIcon);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Tallowin Version 1.0"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(8);
    row->addWidget(text, 1, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
