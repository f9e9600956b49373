// The data-file dialog: one button per kind of data file. Opened by the data-setting dialog for
// reading (g_DataFileSaveMode 0) or saving (1); each button lets the user choose a file of its
// kind and reads it into the data image or saves the image into it. The dialog stays open for
// further files until "キャンセル".
#pragma once

#include <QDialog>
#include <array>

#include "files/data_file_io.h"

class QPushButton;

class CDataFileDlg : public QDialog, public DataFileControls {
    Q_OBJECT
public:
    explicit CDataFileDlg(QWidget* parent = nullptr);

    // 1 when the dialog reads files, 0 when it saves them; fixed when the dialog is made.
    int m_ReadMode = 1;

    void OnSettingFile();
    void OnKeyFile();
    void OnPhoneBookFile();
    void OnExtensionBookFile();

    // While a file is read or saved the buttons are disabled and the dialog cannot be closed.
    void SetBusy(bool busy) override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    void RunKind(int kind, QPushButton* button);

    std::array<QPushButton*, 4> m_KindButtons{};
    QPushButton* m_CancelButton = nullptr;
    bool m_Busy = false;
};
