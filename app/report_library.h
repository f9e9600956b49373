// The report component the data sheets are printed with: a template of named text objects on
// layers, filled page by page and handed to a preview window or a printer. Every call answers
// nonzero for success (a handle for the creating calls, 0 when nothing was created); the reason
// of the last failure is read with WRGetLastErrorCode. Handles are 32-bit values, 0 for none.
//
// The print dialogs speak only to this interface; the Qt implementation is in report_qt.h and
// tests install stand-ins with SetReportLibrary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// Last-error codes the callers test.
inline constexpr int32_t kReportErrorTemplateNotFound = 114;
inline constexpr int32_t kReportErrorPrinterDialogCancelled = 10311;
inline constexpr int32_t kReportErrorPrintCancelled = 10112;

// Status bits of a preview or a printer.
inline constexpr int32_t kPreviewStatusOpen = 128;  // the preview window is shown
inline constexpr int32_t kReportStatusCancelled = 0x1000;

// Events of an open preview window, given to the event procedure with the preview handle and the
// first and last page of the preview.
inline constexpr int kReportEventPrintPreview = 1001;
inline constexpr int kReportEventPreviewClosed = 1008;
using ReportEventProc = std::function<int(int32_t preview, int event, int firstPage, int lastPage)>;

// Printer set-up values (the Windows codes of the paper and the orientation).
inline constexpr int kReportPaperA4 = 9;
inline constexpr int kReportOrientationLandscape = 2;

class ReportLibrary {
public:
    virtual ~ReportLibrary() = default;

    // Start-up and end of one use of the component; `value` is set to 0 by the start-up.
    virtual int WRStartup(int32_t* value) = 0;
    virtual int WRExit(int32_t* value) = 0;
    virtual int WRSetErrorDispMode(int mode) = 0;
    virtual int WRGetLastErrorCode(int32_t* code) = 0;
    virtual int WRSetWEventProc(ReportEventProc proc) = 0;

    // Reports: `path` is UTF-8.
    virtual int32_t WRRLoadReport(const std::string& path) = 0;
    virtual int WRRSetLayerVisible(int32_t report, int layer, int visible) = 0;
    virtual int WRRSetEditLayer(int32_t report, int layer) = 0;
    virtual int WRRClearLayerData(int32_t report, int layer) = 0;
    virtual int WROSetText(int32_t report, const std::string& object, const std::string& text) = 0;
    virtual int WROSetFontSize(int32_t report, const std::string& object, double points) = 0;
    virtual int WRRDeleteReport(int32_t report) = 0;

    // Previews. The layer calls stand for the five calls of layers 1-5 (layer = 1-5).
    virtual int32_t WRVCreatePreview() = 0;
    virtual int WRVGetStatus(int32_t preview, int32_t* status) = 0;
    virtual int WRVSetPreviewLayer(int32_t preview, int layer, int on) = 0;
    virtual int WRVSetPrintLayer(int32_t preview, int layer, int on) = 0;
    virtual int WRVSetToolBarItems(int32_t preview, uint32_t items) = 0;
    virtual int WRVSetAutoScale(int32_t preview, int on) = 0;
    virtual int WRVSetPreviewScale(int32_t preview, int percent) = 0;
    virtual int WRVSetPreviewMode(int32_t preview, int mode) = 0;
    virtual int WRVSetWindowCaption(int32_t preview, const std::string& caption) = 0;
    virtual int WRVOpenPreview(int32_t preview, int show) = 0;
    virtual int WRVReportPrint(int32_t preview, int32_t report) = 0;
    virtual int WRVClosePreview(int32_t preview) = 0;
    virtual int WRVDeletePreview(int32_t preview) = 0;

    // Printers; `keep` is the caller's 32-bit value kept for the run.
    virtual int32_t WRPCreatePrinter(int32_t* keep) = 0;
    virtual int WRPShowDlg(int32_t printer, QWidget* owner, int flags) = 0;
    virtual int WRPSetJobName(int32_t printer, const std::string& name) = 0;
    virtual int WRPSetScalePrint(int32_t printer, int value) = 0;
    virtual int WRPSetPaperSize(int32_t printer, int paper) = 0;
    virtual int WRPSetOrientation(int32_t printer, int orientation) = 0;
    virtual int WRPSetScalePaperFit(int32_t printer, int value) = 0;
    virtual int WRPSetMultiPrint(int32_t printer, int value) = 0;
    virtual int WRPSetMultiPrintLayout(int32_t printer, int value) = 0;
    virtual int WRPSetScalePrintLayout(int32_t printer, int value) = 0;
    virtual int WRPUpdateInfo(int32_t printer) = 0;
    virtual int WRPSetCancelDlg(int32_t printer, int show) = 0;
    virtual int WRPOpenPrinter(int32_t printer, QWidget* owner) = 0;
    virtual int WRPReportPrint(int32_t printer, int32_t report) = 0;
    virtual int WRPPreviewPrint(int32_t printer, int32_t preview, int page) = 0;
    virtual int WRPGetStatus(int32_t printer, int32_t* status) = 0;
    virtual int WRPClosePrinter(int32_t printer, int success) = 0;
    virtual int WRPDeletePrinter(int32_t printer) = 0;
};

// The component the print dialogs use: the installed one, else the Qt implementation.
ReportLibrary& ActiveReportLibrary();
// Installs a component; nullptr puts the Qt implementation back. The caller keeps ownership.
void SetReportLibrary(ReportLibrary* library);
