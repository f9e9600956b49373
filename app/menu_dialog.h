// Base of the menus: a modal dialog that cannot be ended by Escape or a close request while a
// long operation runs (see OperationScope), and the application icon.
#pragma once

#include <QDialog>
#include <QIcon>

class MenuDialog : public QDialog {
    Q_OBJECT
public:
    explicit MenuDialog(QWidget* parent = nullptr);

    // Enables or disables every control of the menu; windows it opened keep their own state (a
    // disabled menu window would grey them out with it).
    void SetContentsEnabled(bool enable);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

// Application icon 128.
QIcon AppIcon();
