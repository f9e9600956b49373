// Stand-ins for the print tests: a report component that records what is filled and fails on
// request, and a message-box recorder.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/report_library.h"
#include "platform/ui_services.h"
#include "tests/support/box_recorder.h"

using testsupport::BoxRecorder;
using testsupport::RecordedBox;

// Every call is logged by name ("WRPSetPaperSize 9" for the calls whose value matters); a call
// fails when a rule names it ("WROSetText" or "WROSetText ComTitle2") and its count matches.
class RecordingReportLibrary : public ReportLibrary {
public:
    using Page = std::map<std::string, std::string>;

    // Constructing registers this object with SetReportLibrary and destruction sets it back to
    // nullptr, so the recorder is the report library exactly for its own lifetime; with two live
    // instances the later one replaces the first, and destroying either clears the registration.
    RecordingReportLibrary() { SetReportLibrary(this); }
    ~RecordingReportLibrary() override { SetReportLibrary(nullptr); }

    // The nth call (from 1; 0 = every call) of `name` fails with `error`.
    void FailOn(const std::string& name, int nth = 0, int32_t error = 0) { Rules[name] = {nth, error}; }

    // A failure rule: Nth 0 matches every call of the name, otherwise only the call whose running
    // count equals Nth, and Error becomes LastError when it fires. For example,
    // FailOn("WROSetText", 2, 5) lets the first call pass, makes the second return 0 with
    // LastError 5, and lets the third pass again.
    struct Rule {
        int Nth;
        int32_t Error;
    };
    // Rules are keyed by the exact logged name, so a rule on "WRPSetPaperSize" never matches a
    // call logged as "WRPSetPaperSize 9"; calls that log a value need the full string.
    std::map<std::string, Rule> Rules;
    // Counts go up before the rule is checked, so a failed call is still counted. Object calls are
    // counted twice, under the bare call name and under "call object".
    std::map<std::string, int> Counts;
    // The calls in the order they were made. Object calls appear here only when LogFill is set,
    // though they are counted either way, and WRGetLastErrorCode is never logged.
    std::vector<std::string> Calls;
    bool LogFill = false;  // log the object calls too
    int32_t LastError = 0;
    // WRVOpenPreview copies this value into PreviewStatus, so a test can make a freshly opened
    // preview report some other state.
    int32_t PreviewStatusAfterOpen = kPreviewStatusOpen;
    // WRVGetStatus reads this value back, and WRVClosePreview resets it to 0 even when the close
    // is made to fail.
    int32_t PreviewStatus = 0;
    int32_t PrinterStatus = 0;
    ReportEventProc EventProc;
    // Handles are added on create or load and removed on delete before the failure check, so a
    // failing delete still removes its handle. A handle left in a set after a run was never passed
    // to its delete call.
    std::set<int32_t> Reports, Previews, Printers;
    // The texts set since the last WRRClearLayerData, keyed by object name. Output copies it into
    // Pages as one page.
    Page Current;
    // The last font size set for each object. FontSizeCalls counts only the calls that passed
    // their checks.
    std::map<std::string, double> Sizes;
    // WRVOpenPreview clears this list, so after a preview it holds only that preview's pages;
    // printer output only appends.
    std::vector<Page> Pages;  // output pages, of the preview or the printer
    // The path is recorded before the failure check, so a load that is made to fail still appears
    // here.
    std::vector<std::string> LoadedPaths;
    int FontSizeCalls = 0;

    // Gives 0 for a name never called, and uses find so the lookup does not insert the name into
    // Counts.
    int Count(const std::string& name) const {
        const auto it = Counts.find(name);
        return it == Counts.end() ? 0 : it->second;
    }
    bool Called(const std::string& name) const { return Count(name) > 0; }

    int WRStartup(int32_t* value) override {
        *value = 0;
        return Step("WRStartup");
    }
    int WRExit(int32_t*) override { return Step("WRExit"); }
    int WRSetErrorDispMode(int mode) override { return Step("WRSetErrorDispMode " + std::to_string(mode)); }
    // This call is neither logged nor counted, so no rule can make it fail and querying the error
    // leaves Calls unchanged.
    int WRGetLastErrorCode(int32_t* code) override {
        *code = LastError;
        return 1;
    }
    // The proc is stored only when the call passes; a failing rule keeps any earlier EventProc.
    int WRSetWEventProc(ReportEventProc proc) override {
        if (!Step("WRSetWEventProc")) return 0;
        EventProc = std::move(proc);
        return 1;
    }
    // Reports, previews and printers draw handles from one counter that starts at 1, so 0 stays
    // free as the failure value and no two handles of any kind are equal.
    int32_t WRRLoadReport(const std::string& path) override {
        LoadedPaths.push_back(path);
        if (!Step("WRRLoadReport")) return 0;
        const int32_t h = m_Next++;
        Reports.insert(h);
        return h;
    }
    int WRRSetLayerVisible(int32_t report, int layer, int visible) override {
        return Step("WRRSetLayerVisible " + std::to_string(layer) + " " + std::to_string(visible));
    }
    int WRRSetEditLayer(int32_t, int layer) override {
        return Step("WRRSetEditLayer " + std::to_string(layer));
    }
    int WRRClearLayerData(int32_t, int) override {
        // A failing clear leaves Current untouched.
        if (!Step("WRRClearLayerData")) return 0;
        Current.clear();
        return 1;
    }
    // The text is stored only if both the bare-name check and the per-object check in Object pass.
    int WROSetText(int32_t, const std::string& object, const std::string& text) override {
        if (!Object("WROSetText", object)) return 0;
        Current[object] = text;
        return 1;
    }
    int WROSetFontSize(int32_t, const std::string& object, double points) override {
        if (!Object("WROSetFontSize", object)) return 0;
        ++FontSizeCalls;
        Sizes[object] = points;
        return 1;
    }
    int WRRDeleteReport(int32_t report) override {
        Reports.erase(report);
        return Step("WRRDeleteReport");
    }
    int32_t WRVCreatePreview() override {
        if (!Step("WRVCreatePreview")) return 0;
        const int32_t h = m_Next++;
        Previews.insert(h);
        return h;
    }
    int WRVGetStatus(int32_t, int32_t* status) override {
        *status = PreviewStatus;
        return Step("WRVGetStatus");
    }
    int WRVSetPreviewLayer(int32_t, int layer, int on) override {
        return Step("WRVSetPreviewLayer " + std::to_string(layer) + " " + std::to_string(on));
    }
    int WRVSetPrintLayer(int32_t, int layer, int on) override {
        return Step("WRVSetPrintLayer " + std::to_string(layer) + " " + std::to_string(on));
    }
    int WRVSetToolBarItems(int32_t, uint32_t items) override {
        return Step("WRVSetToolBarItems " + std::to_string(items));
    }
    int WRVSetAutoScale(int32_t, int on) override { return Step("WRVSetAutoScale " + std::to_string(on)); }
    int WRVSetPreviewScale(int32_t, int percent) override {
        return Step("WRVSetPreviewScale " + std::to_string(percent));
    }
    int WRVSetPreviewMode(int32_t, int mode) override {
        return Step("WRVSetPreviewMode " + std::to_string(mode));
    }
    int WRVSetWindowCaption(int32_t, const std::string& caption) override {
        return Step("WRVSetWindowCaption " + caption);
    }
    // A successful open sets PreviewStatus to PreviewStatusAfterOpen and starts a fresh page list;
    // a failing open changes neither.
    int WRVOpenPreview(int32_t, int show) override {
        if (!Step("WRVOpenPreview " + std::to_string(show))) return 0;
        PreviewStatus = PreviewStatusAfterOpen;
        Pages.clear();
        return 1;
    }
    // Each successful print call copies Current as one page, through Output.
    int WRVReportPrint(int32_t, int32_t) override { return Output("WRVReportPrint"); }
    int WRVClosePreview(int32_t) override {
        PreviewStatus = 0;
        return Step("WRVClosePreview");
    }
    int WRVDeletePreview(int32_t preview) override {
        Previews.erase(preview);
        return Step("WRVDeletePreview");
    }
    int32_t WRPCreatePrinter(int32_t*) override {
        if (!Step("WRPCreatePrinter")) return 0;
        const int32_t h = m_Next++;
        Printers.insert(h);
        return h;
    }
    int WRPShowDlg(int32_t, QWidget*, int) override { return Step("WRPShowDlg"); }
    int WRPSetJobName(int32_t, const std::string& name) override { return Step("WRPSetJobName " + name); }
    int WRPSetScalePrint(int32_t, int v) override { return Step("WRPSetScalePrint " + std::to_string(v)); }
    int WRPSetPaperSize(int32_t, int v) override { return Step("WRPSetPaperSize " + std::to_string(v)); }
    int WRPSetOrientation(int32_t, int v) override { return Step("WRPSetOrientation " + std::to_string(v)); }
    int WRPSetScalePaperFit(int32_t, int v) override {
        return Step("WRPSetScalePaperFit " + std::to_string(v));
    }
    int WRPSetMultiPrint(int32_t, int v) override { return Step("WRPSetMultiPrint " + std::to_string(v)); }
    int WRPSetMultiPrintLayout(int32_t, int v) override {
        return Step("WRPSetMultiPrintLayout " + std::to_string(v));
    }
    int WRPSetScalePrintLayout(int32_t, int v) override {
        return Step("WRPSetScalePrintLayout " + std::to_string(v));
    }
    int WRPUpdateInfo(int32_t) override { return Step("WRPUpdateInfo"); }
    int WRPSetCancelDlg(int32_t, int show) override {
        return Step("WRPSetCancelDlg " + std::to_string(show));
    }
    int WRPOpenPrinter(int32_t, QWidget*) override { return Step("WRPOpenPrinter"); }
    int WRPReportPrint(int32_t, int32_t) override { return Output("WRPReportPrint"); }
    // The page number is recorded before the check, so a failing call still shows in
    // PreviewPagesPrinted. No page copy is taken here.
    int WRPPreviewPrint(int32_t, int32_t, int page) override {
        PreviewPagesPrinted.push_back(page);
        return Step("WRPPreviewPrint");
    }
    int WRPGetStatus(int32_t, int32_t* status) override {
        *status = PrinterStatus;
        return Step("WRPGetStatus");
    }
    // Any nonzero success value is logged as 1; for example, success 7 logs "WRPClosePrinter 1".
    int WRPClosePrinter(int32_t, int success) override {
        return Step("WRPClosePrinter " + std::to_string(success != 0));
    }
    int WRPDeletePrinter(int32_t printer) override {
        Printers.erase(printer);
        return Step("WRPDeletePrinter");
    }

    std::vector<int> PreviewPagesPrinted;

private:
    bool Step(const std::string& name) {
        Calls.push_back(name);
        return Check(name);
    }
    // The count goes up first, then the rule applies. With a rule of Nth 2 on "WRVGetStatus", call
    // 1 reaches count 1 and passes, call 2 fails, and call 3 passes.
    bool Check(const std::string& name) {
        const int n = ++Counts[name];
        const auto it = Rules.find(name);
        if (it == Rules.end() || (it->second.Nth != 0 && it->second.Nth != n)) return true;
        LastError = it->second.Error;
        return false;
    }
    // Both names are checked and counted on every call. byCall is taken first so a failing
    // bare-name check cannot short-circuit the per-object count. A rule on "WROSetText ComTitle2"
    // fails only that object, while a rule on "WROSetText" fails every object.
    bool Object(const char* call, const std::string& object) {
        if (LogFill) Calls.push_back(std::string(call) + " " + object);
        const bool byCall = Check(call);
        return Check(std::string(call) + " " + object) && byCall;
    }
    // Current is copied into Pages only when the call passes.
    int Output(const char* call) {
        if (!Step(call)) return 0;
        Pages.push_back(Current);
        return 1;
    }
    int32_t m_Next = 1;
};
