/*
 * Builds the two printing dialogs and drives one report job at a time through the report component
 * held in m_Library. The choice dialog opens a modal print-type dialog for the picked sheet kind
 * and calls WRExit once that dialog has closed. The print-type dialog calls WRStartup when it is
 * built, and each output button calls RunReport with a mode. RunReport loads the template that
 * FindReportTemplate finds, opens a preview or a printer, lets FillDataSheets put the pages in,
 * then closes the printer, drops a failed preview and deletes the report. A preview that got every
 * page is kept in m_Preview with OnReportEvent as its event procedure, and OnCancel keeps the
 * dialog open while that preview is shown.
 */
#include "app/print_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <filesystem>

#include "app/app_object.h"
#include "app/dialog_ids.h"
#include "app/print_fill.h"
#include "platform/ui_services.h"

namespace {

// Style bits for platform::ShowBox: an OK button with the information icon for notices, and with
// the warning icon for errors.
constexpr unsigned kInformationBox = platform::kBoxOk | platform::kBoxIconInformation;
constexpr unsigned kExclamationBox = platform::kBoxOk | platform::kBoxIconWarning;

// Template file names indexed by print kind; the commands kind and the keys kind share one
// template.
constexpr std::array<const char*, kPrintKinds> kTemplateNames = {"データ設定.w30", "システム短ダ.w30",
                                                                 "電話機毎短縮.w30", "データ設定.w30"};

// Creates a captioned button owned by the dialog, tags it with the control id and appends it to
// the vertical layout; the returned pointer lets the caller connect it or change its height.
QPushButton* AddButton(QDialog* dialog, QLayout* layout, int id, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), dialog);
    SetControlId(button, id);
    button->setMinimumHeight(32);
    layout->addWidget(button);
    return button;
}

}  // namespace

// A kind outside 0..kPrintKinds-1 gives an empty path, which FindReportTemplate passes back
// unchanged. A slash is added only when the folder is non-empty and lacks one, so "/base" and
// "/base/" both give "/base/qBNReport/<name>", and an empty folder gives the relative
// "qBNReport/<name>".
std::string ReportTemplatePath(const std::string& baseFolder, int printKind) {
    if (printKind < 0 || printKind >= kPrintKinds) return {};
    std::string path = baseFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "qBNReport/" + kTemplateNames[static_cast<size_t>(printKind)];
}

std::string FindReportTemplate(const std::string& baseFolder, const std::string& programFolder,
                               int printKind) {
    const std::string own = ReportTemplatePath(baseFolder, printKind);
    std::error_code error;
    // An empty path or an existing own template ends the search at once; the error_code overload
    // keeps is_regular_file from throwing, and a failed check counts as a missing file.
    if (own.empty() || std::filesystem::is_regular_file(own, error)) return own;
    const std::string beside = ReportTemplatePath(programFolder, printKind);
    // When the copy beside the program is missing too, the base folder's path is returned, so the
    // load then fails on that path.
    return std::filesystem::is_regular_file(beside, error) ? beside : own;
}

// --- print type ------------------------------------------------------------------------------

CPrintTypeDlg::CPrintTypeDlg(QWidget* parent)
    : QDialog(parent), m_Library(ActiveReportLibrary()), m_BaseFolder(g_BaseFolder) {
    SetDialogId(this, ids::print_type::kDialog);
    setWindowTitle(QStringLiteral("印刷種別選択"));
    setMinimumWidth(240);
    auto* layout = new QVBoxLayout(this);
    struct Button {
        int Id;
        const char* Caption;
        int Mode;
    };
    static constexpr Button kButtons[] = {
        {ids::print_type::kPreview, "プレビュー表示", kPrintModePreview},
        {ids::print_type::kPrinterDialog, "ダイアログ表示", kPrintModeDialog},
        {ids::print_type::kPrint, "印刷実行", kPrintModeFixed},
    };
    // Each output button captures its own mode, so a click runs Print with preview, printer-dialog
    // or fixed set-up mode.
    for (const Button& b : kButtons) {
        const int mode = b.Mode;
        connect(AddButton(this, layout, b.Id, b.Caption), &QPushButton::clicked, this,
                [this, mode] { Print(mode); });
    }
    // The back button goes through OnCancel, like reject, so it is refused while the preview is
    // shown.
    connect(AddButton(this, layout, IDCANCEL, "戻る"), &QPushButton::clicked, this, [this] { OnCancel(); });
    // Runs after the buttons exist; it starts the component and clears the preview handle and both
    // flags.
    OnInitDialog();
}

// An event procedure is installed only for a kept preview, so only then is it removed.
CPrintTypeDlg::~CPrintTypeDlg() {
    // The preview window is a child of this dialog: the event procedure goes with it.
    if (m_Preview != 0) m_Library.WRSetWEventProc(nullptr);
}

// Called once from the constructor; the value WRStartup writes into startup is not kept.
void CPrintTypeDlg::OnInitDialog() {
    m_Preview = 0;
    int32_t startup = 0;
    m_Library.WRStartup(&startup);
    m_PreviewAlreadyOpen = 0;
    m_PrinterDialogCancelled = 0;
}

// The active window owns the printer dialog and the printer when there is one, else this dialog
// does. The run's result is dropped here, since RunReport shows its own boxes.
void CPrintTypeDlg::Print(int mode) {
    QWidget* owner = QApplication::activeWindow();
    RunReport(owner != nullptr ? owner : this, mode);
}

// Closes, then deletes the preview and zeroes the caller's handle, so later checks on a nonzero
// handle skip it.
void CPrintTypeDlg::DropPreview(int32_t& preview) {
    m_Library.WRVClosePreview(preview);
    m_Library.WRVDeletePreview(preview);
    preview = 0;
}

int CPrintTypeDlg::RunReport(QWidget* owner, int mode) {
    // Each run reports its own failures.
    m_PreviewAlreadyOpen = 0;
    m_PrinterDialogCancelled = 0;
    platform::ShowWaitCursor(true);
    m_Library.WRSetErrorDispMode(0);

    int result = 0;
    // Preview mode reuses the kept preview handle, so OpenPreview can find its window still open
    // and refuse it; the printer modes start with no preview.
    int32_t preview = mode == kPrintModePreview ? m_Preview : 0;
    int32_t printer = 0;
    int32_t status = 0;  // the cancel bits of the preview and the printer
    const int32_t report = m_Library.WRRLoadReport(
        FindReportTemplate(m_BaseFolder, QCoreApplication::applicationDirPath().toStdString(), m_PrintKind));
    if (report != 0) {
        // Only layer 1 is visible while the template is set up; OpenPrinter then shows layers 1
        // and 2 for paper.
        for (int layer = 1; layer <= 5; ++layer) m_Library.WRRSetLayerVisible(report, layer, layer == 1);
        const int opened =
            mode == kPrintModePreview ? OpenPreview(preview) : OpenPrinter(report, mode, owner, printer);
        // Pages are filled only when the output opened and layer 1 could be made the edit layer;
        // otherwise result stays 0.
        if (opened != 0 && m_Library.WRRSetEditLayer(report, 1) != 0)
            result = FillReport(mode, report, preview, printer);
    }

    if (printer != 0) {
        int32_t printerStatus = 0;
        // The printer's cancel bits are merged before it is closed, for the message choice at the
        // end.
        if (m_Library.WRPGetStatus(printer, &printerStatus)) status |= printerStatus;
        // WRPClosePrinter gets the fill result, and the run counts only when both the fill and the
        // close returned nonzero.
        result = (m_Library.WRPClosePrinter(printer, result) != 0 && result != 0) ? 1 : 0;
        m_Library.WRPDeletePrinter(printer);
    }
    // A failed run drops the preview it created or reused, except when OpenPreview refused it
    // because its window was already open: that window is left as the user has it.
    if (result == 0 && m_PreviewAlreadyOpen == 0 && preview != 0) {
        int32_t previewStatus = 0;
        if (m_Library.WRVGetStatus(preview, &previewStatus)) status |= previewStatus;
        DropPreview(preview);
    }
    // The report is deleted in every outcome once it was loaded.
    if (report != 0) m_Library.WRRDeleteReport(report);
    // A filled preview is kept only when its status could be read, shows no cancel, and the event
    // procedure could be installed; otherwise it is dropped and the whole run counts as failed.
    if (result != 0 && preview != 0) {
        int32_t previewStatus = 0;
        bool kept = m_Library.WRVGetStatus(preview, &previewStatus) != 0 &&
                    (previewStatus & kReportStatusCancelled) == 0;
        status |= previewStatus;
        kept = kept && m_Library.WRSetWEventProc([this](int32_t p, int event, int first, int last) {
            return OnReportEvent(p, event, first, last);
        }) != 0;
        if (!kept) {
            DropPreview(preview);
            result = 0;
        }
    }
    // Only preview runs update m_Preview: a dropped preview stores 0, a kept one its handle for
    // OnCancel, the destructor and the next run.
    if (mode == kPrintModePreview) m_Preview = preview;
    platform::ShowWaitCursor(false);

    // No box follows the notice of an already open preview or a cancelled printer dialog.
    // Otherwise a cancel bit gives the cancelled notice, the component's template-missing error
    // its own message, and any other failure the general print error.
    if (result == 0 && m_PreviewAlreadyOpen == 0 && m_PrinterDialogCancelled == 0) {
        int32_t error = 0;
        if ((status & kReportStatusCancelled) != 0)
            platform::ShowBox(kTextPrintCancelled, kPrintBoxCaption, kInformationBox);
        else if (m_Library.WRGetLastErrorCode(&error) != 0 && error == kReportErrorTemplateNotFound)
            platform::ShowBox(kTextReportNotFound, kPrintErrorCaption, kExclamationBox);
        else
            platform::ShowBox(kTextPrintError, kPrintErrorCaption, kExclamationBox);
    }
    return result;
}

int CPrintTypeDlg::OpenPreview(int32_t& preview) {
    // A new preview is created only when no handle is passed in.
    if (preview == 0) preview = m_Library.WRVCreatePreview();
    if (preview == 0) return 0;
    int32_t status = 0;
    // A preview whose window is open is refused with a notice, and m_PreviewAlreadyOpen makes
    // RunReport keep it and show no error box.
    if (m_Library.WRVGetStatus(preview, &status) != 0 && (status & kPreviewStatusOpen) != 0) {
        platform::ShowBox(kTextPreviewAlreadyOpen, kPrintBoxCaption, kInformationBox);
        m_PreviewAlreadyOpen = 1;
        return 0;
    }
    bool ok = true;
    // The set-up steps run in order and stop at the first failure: layers 1 and 2 of five shown,
    // the toolbar, auto scale off with a scale of 50, the mode and caption, then the window is
    // opened.
    for (int layer = 1; layer <= 5 && ok; ++layer)
        ok = m_Library.WRVSetPreviewLayer(preview, layer, layer <= 2) != 0;
    ok = ok && m_Library.WRVSetToolBarItems(preview, 0x100005F2u) != 0;
    ok = ok && m_Library.WRVSetAutoScale(preview, 0) != 0;
    ok = ok && m_Library.WRVSetPreviewScale(preview, 50) != 0;
    ok = ok && m_Library.WRVSetPreviewMode(preview, 1) != 0;
    ok = ok && m_Library.WRVSetWindowCaption(preview, kPreviewCaption) != 0;
    ok = ok && m_Library.WRVOpenPreview(preview, 1) != 0;
    if (ok) return 1;
    // Any failure drops the preview, whether new or reused, and zeroes the handle.
    DropPreview(preview);
    return 0;
}

// The fixed set-up used by the fixed mode and by printing from the preview: job name, A4 landscape
// fitted to the paper, multi-print layout, then WRPUpdateInfo. The && chain stops at the first
// call that returns 0, and the method then yields 0.
int CPrintTypeDlg::SetupPrinter(int32_t printer) {
    return m_Library.WRPSetJobName(printer, kPrintJobName) != 0 &&
                   m_Library.WRPSetScalePrint(printer, 1) != 0 &&
                   m_Library.WRPSetPaperSize(printer, kReportPaperA4) != 0 &&
                   m_Library.WRPSetOrientation(printer, kReportOrientationLandscape) != 0 &&
                   m_Library.WRPSetScalePaperFit(printer, 1) != 0 &&
                   m_Library.WRPSetMultiPrint(printer, 1) != 0 &&
                   m_Library.WRPSetMultiPrintLayout(printer, 1) != 0 &&
                   m_Library.WRPSetScalePrintLayout(printer, 3) != 0 && m_Library.WRPUpdateInfo(printer) != 0
               ? 1
               : 0;
}

int CPrintTypeDlg::OpenPrinter(int32_t report, int mode, QWidget* owner, int32_t& printer) {
    m_PrinterDialogCancelled = 0;
    printer = m_Library.WRPCreatePrinter(&m_PrinterKeep);
    if (printer == 0) return 0;
    bool ok;
    // The dialog mode lets the user choose printer and settings, then sets only the job name; a
    // cancel there sets m_PrinterDialogCancelled so RunReport shows no box.
    if (mode == kPrintModeDialog) {
        // No wait cursor over the printer dialog.
        platform::ShowWaitCursor(false);
        ok = m_Library.WRPShowDlg(printer, owner, 0) != 0;
        platform::ShowWaitCursor(true);
        if (!ok) {
            int32_t error = 0;
            if (m_Library.WRGetLastErrorCode(&error) != 0 && error == kReportErrorPrinterDialogCancelled)
                m_PrinterDialogCancelled = 1;
        } else {
            ok = m_Library.WRPSetJobName(printer, kPrintJobName) != 0;
        }
    } else {
        ok = SetupPrinter(printer) != 0;
    }
    // Both modes then enable the cancel dialog and open the printer; on success layers 1 and 2 of
    // the report become visible, replacing the layer-1-only setting of RunReport.
    ok = ok && m_Library.WRPSetCancelDlg(printer, 1) != 0;
    ok = ok && m_Library.WRPOpenPrinter(printer, owner) != 0;
    if (ok) {
        for (int layer = 1; layer <= 5; ++layer) m_Library.WRRSetLayerVisible(report, layer, layer <= 2);
        return 1;
    }
    // A failure deletes the printer and zeroes the handle, so RunReport does not close it again.
    m_Library.WRPDeletePrinter(printer);
    printer = 0;
    return 0;
}

// Fills the pages of the kind set by SetPrintKind.
int CPrintTypeDlg::FillReport(int mode, int32_t report, int32_t preview, int32_t printer) {
    return FillDataSheets(m_Library, m_PrintKind, mode, report, preview, printer);
}

// Handles two events of the kept preview; any other event returns 0. A close returns 1 with
// nothing done. A print request opens a fresh printer with the fixed set-up, outputs the preview's
// pages firstPage..lastPage, and reports failures and cancels itself, returning 1 in every handled
// case.
int CPrintTypeDlg::OnReportEvent(int32_t preview, int event, int firstPage, int lastPage) {
    if (event == kReportEventPreviewClosed) return 1;
    if (event != kReportEventPrintPreview) return 0;

    const int32_t printer = m_Library.WRPCreatePrinter(&m_EventPrinterKeep);
    const bool opened = printer != 0 && SetupPrinter(printer) != 0 &&
                        m_Library.WRPSetCancelDlg(printer, 1) != 0 &&
                        m_Library.WRPOpenPrinter(printer, QApplication::activeWindow()) != 0;
    if (!opened) {
        if (printer != 0) m_Library.WRPDeletePrinter(printer);
        platform::ShowBox(kTextPrintError, kPrintErrorCaption, kExclamationBox);
        return 1;
    }
    // Only layer 1 goes to paper from the preview, while the preview window shows layers 1 and 2.
    for (int layer = 1; layer <= 5; ++layer) m_Library.WRVSetPrintLayer(preview, layer, layer == 1);
    int result = 1;
    bool cancelled = false;
    {
        platform::ScopedWaitCursor wait;
        // Stops at the first failing page: for pages 3..7 with page 5 failing, pages 3 and 4 are
        // output and the loop ends, and a cancel error is told apart from other failures.
        for (int page = firstPage; page <= lastPage; ++page) {
            result = m_Library.WRPPreviewPrint(printer, preview, page);
            if (result == 0) {
                int32_t error = 0;
                cancelled = m_Library.WRGetLastErrorCode(&error) != 0 && error == kReportErrorPrintCancelled;
                break;
            }
        }
    }
    // Once opened, the printer is closed with the last page's result and deleted whatever
    // happened.
    m_Library.WRPClosePrinter(printer, result);
    m_Library.WRPDeletePrinter(printer);
    if (result == 0) {
        if (cancelled)
            platform::ShowBox(kTextPrintCancelled, kPrintBoxCaption, kInformationBox);
        else
            platform::ShowBox(kTextPrintError, kPrintErrorCaption, kExclamationBox);
    }
    return 1;
}

// While the kept preview window is open the dialog stays up with a notice; a handle whose window
// was already closed lets the dialog close.
void CPrintTypeDlg::OnCancel() {
    int32_t status = 0;
    if (m_Preview != 0 && m_Library.WRVGetStatus(m_Preview, &status) != 0 &&
        (status & kPreviewStatusOpen) != 0) {
        platform::ShowBox(kTextPreviewShown, kPrintBoxCaption, kInformationBox);
        return;
    }
    // QDialog::reject is called by name because reject is overridden to come back here.
    QDialog::reject();
}

// --- print choice ----------------------------------------------------------------------------

CPrintSelectDlg::CPrintSelectDlg(QWidget* parent) : QDialog(parent) {
    SetDialogId(this, ids::print_select::kDialog);
    setWindowTitle(QStringLiteral("システムデータシート印刷選択"));
    setMinimumWidth(280);
    auto* layout = new QVBoxLayout(this);
    struct Button {
        int Id;
        const char* Caption;
        int Kind;
    };
    static constexpr Button kButtons[] = {
        {ids::print_select::kCommands, "データ設定印刷", kPrintKindCommands},
        {ids::print_select::kSpeedDial, "電話帳印刷", kPrintKindSpeedDial},
        {ids::print_select::kExtensions, "内線電話帳印刷", kPrintKindExtensions},
        {ids::print_select::kKeys, "ﾜﾝﾀｯﾁ・内線ﾜﾝﾀｯﾁ・ﾎﾞｯｸｽ・\nマルチマボタン設定印刷", kPrintKindKeys},
    };
    for (const Button& b : kButtons) {
        const int kind = b.Kind;
        QPushButton* button = AddButton(this, layout, b.Id, b.Caption);
        // The keys button has a two-line caption and so a taller minimum height.
        if (b.Id == ids::print_select::kKeys) button->setMinimumHeight(48);
        connect(button, &QPushButton::clicked, this, [this, kind] { OnPrintKind(kind); });
    }
    connect(AddButton(this, layout, IDCANCEL, "キャンセル"), &QPushButton::clicked, this, &QDialog::reject);
}

// The inner scope destroys the print-type dialog, and with it any kept preview and event
// procedure, before WRExit ends the component's use; the exit value is not read.
void CPrintSelectDlg::OnPrintKind(int kind) {
    {
        CPrintTypeDlg dialog(this);
        dialog.SetPrintKind(kind);
        dialog.exec();
    }
    int32_t exitValue = 0;
    ActiveReportLibrary().WRExit(&exitValue);
}
