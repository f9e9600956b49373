/*
 * Gives the menus their shared modal behaviour: while OperationRunning() reports an operation,
 * Escape, Return, Enter, close requests and reject are swallowed. It also draws the program icon
 * at three sizes.
 */
#include "app/menu_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include "app/app_object.h"

MenuDialog::MenuDialog(QWidget* parent) : QDialog(parent) {}

void MenuDialog::SetContentsEnabled(bool enable) {
    // Only direct children that are not windows, so child dialogs parented to the menu keep their
    // state.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) child->setEnabled(enable);
    }
}

void MenuDialog::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are swallowed too, so a default button cannot fire during an operation.
    if (OperationRunning() &&
        (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MenuDialog::closeEvent(QCloseEvent* event) {
    if (OperationRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MenuDialog::reject() {
    if (OperationRunning()) return;
    QDialog::reject();
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
        painter.setPen(Qt::NoPen);
        // For a 48-pixel icon the corner radius is 8 and the letter is 30 pixels high (48*5/8).
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(size * 5 / 8);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "T");
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
