#include "app/menu_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include "app/app_object.h"

CMenuDialog::CMenuDialog(QWidget* parent) : QDialog(parent) {}

void CMenuDialog::SetContentsEnabled(bool enable) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) child->setEnabled(enable);
    }
}

void CMenuDialog::keyPressEvent(QKeyEvent* event) {
    if (OperationRunning() && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                               event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMenuDialog::closeEvent(QCloseEvent* event) {
    if (OperationRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CMenuDialog::reject() {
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
