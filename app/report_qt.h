// The report component on Qt PrintSupport.
//
// A template is a JSON description of one page (millimetres, A4 landscape by default): text
// objects with a name, a layer (1-5), a box, a font size and an alignment; rectangles and lines;
// and grids, which expand to the named objects name+1 ... name+count laid out in columns of
// `rows`. Filled pages are snapshots of the report's texts: a preview keeps them for its window
// (a QPrintPreviewWidget in a window titled by the caller, a child of the active modal dialog) and
// prints them again on request; a printer draws each page as it comes, scaled to fit the paper.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/report_library.h"

class QPainter;
class QPrinter;
class QProgressDialog;

inline constexpr int kReportLayers = 5;
// Error codes of this component beyond those the callers test.
inline constexpr int32_t kReportErrorBadTemplate = 115;
inline constexpr int32_t kReportErrorBadHandle = 200;
inline constexpr int32_t kReportErrorNoObject = 201;
inline constexpr int32_t kReportErrorBadArgument = 202;
inline constexpr int32_t kReportErrorPrinterNotOpen = 10100;
inline constexpr int32_t kReportErrorPrinterOpen = 10101;

struct ReportItem {
    enum Kind { kText, kRect, kLine } Type = kText;
    std::string Name;  // text objects that can be filled; empty for fixed texts
    int Layer = 1;
    double X = 0, Y = 0, W = 0, H = 0;  // mm; a line runs from (X, Y) to (X + W, Y + H)
    double FontSize = 9;                // points
    int Align = 0;                      // Qt alignment flags
    bool Bold = false;
    double Pen = 0.2;  // mm
    QString Text;      // the text a cleared layer shows
};

struct ReportTemplate {
    double Width = 297, Height = 210;  // mm
    QString Font = QStringLiteral("IPAGothic");
    std::vector<ReportItem> Items;
    std::map<std::string, size_t> Objects;  // name -> item index
};

// Parses a template; nullopt with `error` set when the text is not one.
std::optional<ReportTemplate> ParseReportTemplate(const QByteArray& json, std::string* error = nullptr);

// Makes the printer of each WRPCreatePrinter (tests direct it to a PDF file); nullptr restores
// the default (the system's default printer).
using ReportPrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void SetReportPrinterFactory(ReportPrinterFactory factory);

class QtReportLibrary final : public ReportLibrary {
public:
    QtReportLibrary();
    ~QtReportLibrary() override;

    int WRStartup(int32_t* value) override;
    int WRExit(int32_t* value) override;
    int WRSetErrorDispMode(int mode) override;
    int WRGetLastErrorCode(int32_t* code) override;
    int WRSetWEventProc(ReportEventProc proc) override;

    int32_t WRRLoadReport(const std::string& path) override;
    int WRRSetLayerVisible(int32_t report, int layer, int visible) override;
    int WRRSetEditLayer(int32_t report, int layer) override;
    int WRRClearLayerData(int32_t report, int layer) override;
    int WROSetText(int32_t report, const std::string& object, const std::string& text) override;
    int WROSetFontSize(int32_t report, const std::string& object, double points) override;
    int WRRDeleteReport(int32_t report) override;

    int32_t WRVCreatePreview() override;
    int WRVGetStatus(int32_t preview, int32_t* status) override;
    int WRVSetPreviewLayer(int32_t preview, int layer, int on) override;
    int WRVSetPrintLayer(int32_t preview, int layer, int on) override;
    int WRVSetToolBarItems(int32_t preview, uint32_t items) override;
    int WRVSetAutoScale(int32_t preview, int on) override;
    int WRVSetPreviewScale(int32_t preview, int percent) override;
    int WRVSetPreviewMode(int32_t preview, int mode) override;
    int WRVSetWindowCaption(int32_t preview, const std::string& caption) override;
    int WRVOpenPreview(int32_t preview, int show) override;
    int WRVReportPrint(int32_t preview, int32_t report) override;
    int WRVClosePreview(int32_t preview) override;
    int WRVDeletePreview(int32_t preview) override;

    int32_t WRPCreatePrinter(int32_t* keep) override;
    int WRPShowDlg(int32_t printer, QWidget* owner, int flags) override;
    int WRPSetJobName(int32_t printer, const std::string& name) override;
    int WRPSetScalePrint(int32_t printer, int value) override;
    int WRPSetPaperSize(int32_t printer, int paper) override;
    int WRPSetOrientation(int32_t printer, int orientation) override;
    int WRPSetScalePaperFit(int32_t printer, int value) override;
    int WRPSetMultiPrint(int32_t printer, int value) override;
    int WRPSetMultiPrintLayout(int32_t printer, int value) override;
    int WRPSetScalePrintLayout(int32_t printer, int value) override;
    int WRPUpdateInfo(int32_t printer) override;
    int WRPSetCancelDlg(int32_t printer, int show) override;
    int WRPOpenPrinter(int32_t printer, QWidget* owner) override;
    int WRPReportPrint(int32_t printer, int32_t report) override;
    int WRPPreviewPrint(int32_t printer, int32_t preview, int page) override;
    int WRPGetStatus(int32_t printer, int32_t* status) override;
    int WRPClosePrinter(int32_t printer, int success) override;
    int WRPDeletePrinter(int32_t printer) override;

    // The window of a preview (nullptr when none or not yet opened), for tests and the shell.
    QWidget* PreviewWindow(int32_t preview) const;
    int PreviewPageCount(int32_t preview) const;

    struct Report;
    struct Page;
    struct Preview;
    struct Printer;

private:
    int Fail(int32_t code);
    Report* FindReport(int32_t handle);
    Preview* FindPreview(int32_t handle) const;
    Printer* FindPrinter(int32_t handle);
    int PrintPage(Printer& printer, const Page& page, unsigned layers);
    void OnPreviewEvent(int32_t preview, int event);

    int32_t m_LastError = 0;
    int32_t m_NextHandle = 1;
    ReportEventProc m_EventProc;
    std::map<int32_t, std::unique_ptr<Report>> m_Reports;
    std::map<int32_t, std::unique_ptr<Preview>> m_Previews;
    std::map<int32_t, std::unique_ptr<Printer>> m_Printers;
};
