// The speed-dial range dialogs of the LAN and the remote download: twenty ranges of 500 numbers
// and the extension phone book, held in g_SpeedDialSendSelection.
#pragma once

#include <QDialog>

class SpeedDialRangeDialog : public QDialog {
    Q_OBJECT
public:
    void OnOK();
    // Control id of the check box of flag `flag` (0-20).
    static int CheckBoxId(int flag);

protected:
    // `transfer` names the download in the texts ("短縮データダウンロード" or its remote form),
    // `upload` the upload that must come first.
    SpeedDialRangeDialog(QWidget* parent, int dialogId, const QString& title, const QString& transfer,
                         const QString& upload);
};

class CDownloadRangeDlg : public SpeedDialRangeDialog {
    Q_OBJECT
public:
    explicit CDownloadRangeDlg(QWidget* parent = nullptr);
};

class CRemoteDownloadRangeDlg : public SpeedDialRangeDialog {
    Q_OBJECT
public:
    explicit CRemoteDownloadRangeDlg(QWidget* parent = nullptr);
};
