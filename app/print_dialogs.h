// Data-sheet printing: the print-choice dialog picks the sheet, the print-type dialog the output
// (preview window, printer dialog, fixed printer set-up) and drives the report component.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "app/report_library.h"

// Print kinds.
inline constexpr int kPrintKindCommands = 0;
inline constexpr int kPrintKindSpeedDial = 1;
inline constexpr int kPrintKindExtensions = 2;
inline constexpr int kPrintKindKeys = 3;
inline constexpr int kPrintKinds = 4;

// Modes of a run.
inline constexpr int kPrintModePreview = 1;
inline constexpr int kPrintModeFixed = 3;   // the fixed printer set-up
inline constexpr int kPrintModeDialog = 4;  // the printer dialog first

inline constexpr const char* kPrintBoxCaption = "KELTA-QBN";
inline constexpr const char* kPrintErrorCaption = "エラー";
inline constexpr const char* kPrintJobName = "VX-qBN ｼｽﾃﾑﾃﾞｰﾀ";
inline constexpr const char* kPreviewCaption = "プレビュー";

inline constexpr const char* kTextPrintCancelled = "印刷／プレビューは中止されました。";
inline constexpr const char* kTextReportNotFound = "レポートファイルが見つかりません。";
inline constexpr const char* kTextPrintError = "印刷エラーです。";
inline constexpr const char* kTextPreviewAlreadyOpen = "既にプレビューは表示されています。";
inline constexpr const char* kTextPreviewShown = "プレビュー表示中です。";

// The template of a print kind under the base folder ("qBNReport/..."); empty for another kind.
std::string ReportTemplatePath(const std::string& baseFolder, int printKind);
// The template a run loads: the base folder's own when it has one, else the one the build placed
// beside the program; the base folder's path when neither exists.
std::string FindReportTemplate(const std::string& baseFolder, const std::string& programFolder,
                               int printKind);

class CPrintTypeDlg : public QDialog {
public:
    explicit CPrintTypeDlg(QWidget* parent = nullptr);
    ~CPrintTypeDlg() override;

    void SetPrintKind(int kind) { m_PrintKind = kind; }
    int PrintKind() const { return m_PrintKind; }
    // The folder that holds "qBNReport": the application's base folder unless set.
    void SetBaseFolder(std::string folder) { m_BaseFolder = std::move(folder); }
    int32_t PreviewHandle() const { return m_Preview; }

    // The buttons: a run of the mode with the active window as owner.
    void Print(int mode);
    // One run; nonzero when every page was output (a preview then stays open).
    int RunReport(QWidget* owner, int mode);
    int OpenPreview(int32_t& preview);
    int OpenPrinter(int32_t report, int mode, QWidget* owner, int32_t& printer);
    int SetupPrinter(int32_t printer);
    int FillReport(int mode, int32_t report, int32_t preview, int32_t printer);
    // Events of the open preview window; 1 for the two it handles.
    int OnReportEvent(int32_t preview, int event, int firstPage, int lastPage);
    // "戻る": refused while the preview window is open.
    void OnCancel();
    void reject() override { OnCancel(); }

private:
    void OnInitDialog();
    void DropPreview(int32_t& preview);

    ReportLibrary& m_Library;
    int32_t m_Preview = 0;
    int m_PrintKind = 0;
    int m_PreviewAlreadyOpen = 0;
    int m_PrinterDialogCancelled = 0;
    int32_t m_PrinterKeep = 0;
    int32_t m_EventPrinterKeep = 0;
    std::string m_BaseFolder;
};

class CPrintSelectDlg : public QDialog {
public:
    explicit CPrintSelectDlg(QWidget* parent = nullptr);

    // A print-choice button: the print-type dialog of the kind, modal; the component's use ends
    // when it has closed.
    void OnPrintKind(int kind);
};
