// The print-type dialog's runs and the data-sheet filling, on a recording report component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QPushButton>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include "app/app_object.h"
#include "app/dialog_ids.h"
#include "app/print_dialogs.h"
#include "app/print_fill.h"
#include "catalogue/line_buffer.h"
#include "engine/startup.h"

#include "modal_driver.h"
#include "print_test_support.h"
#include "tests/catalogue/phone_book_fixture.h"
#include "tests/support/temp_folder.h"

using namespace ids;

namespace {

class PrintRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from the factory data image, with the templates looked up under
        // "/templates" and the key sheets chosen.
        InitDataImage();
        dialog.SetBaseFolder("/templates");
        dialog.SetPrintKind(kPrintKindKeys);
    }

    // Nothing of a run stays behind but a preview that was kept.
    void ExpectNoHandlesLeft() {
        // Reports and Printers hold the handles the recording library still has open, so every run
        // must close both. A kept preview is tracked apart and is not counted here.
        EXPECT_TRUE(report.Reports.empty());
        EXPECT_TRUE(report.Printers.empty());
    }
    // Style is compared with the icon flag alone, so each of these boxes carries no button flag
    // beyond the default.
    void ExpectOneBox(const char* text, const char* title, unsigned icon) {
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, text);
        EXPECT_EQ(boxes.Boxes[0].Title, title);
        EXPECT_EQ(boxes.Boxes[0].Style, icon);
    }
    // rfind with position 0 matches only at the start, so this keeps the calls that begin with
    // prefix, in the order they were made.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : report.Calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    RecordingReportLibrary report;  // installed before the dialog takes the component
    BoxRecorder boxes;
    // Declared after report and boxes, so it is constructed after them and destroyed before them.
    CPrintTypeDlg dialog;
};

TEST_F(PrintRunTest, TemplatePathsByPrintKind) {
    // Kinds 0 and 3 share one template, and an unknown kind such as 4 gives an empty path. A
    // trailing slash on the base is not doubled.
    EXPECT_EQ(ReportTemplatePath("/base", 0), "/base/qBNReport/データ設定.w30");
    EXPECT_EQ(ReportTemplatePath("/base/", 1), "/base/qBNReport/システム短ダ.w30");
    EXPECT_EQ(ReportTemplatePath("/base", 2), "/base/qBNReport/電話機毎短縮.w30");
    EXPECT_EQ(ReportTemplatePath("/base", 3), "/base/qBNReport/データ設定.w30");
    EXPECT_EQ(ReportTemplatePath("/base", 4), "");
    EXPECT_TRUE(report.Called("WRStartup"));
}

TEST_F(PrintRunTest, MissingTemplateReportsItAndLeavesNothing) {
    report.FailOn("WRRLoadReport", 0, kReportErrorTemplateNotFound);
    // When the template cannot be loaded, the run returns 0 with one warning box and never creates
    // a printer.
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 0);
    ExpectOneBox(kTextReportNotFound, kPrintErrorCaption, platform::kBoxIconWarning);
    ExpectNoHandlesLeft();
    EXPECT_FALSE(report.Called("WRPCreatePrinter"));
    // "/templates" has none: the one beside the program is tried.
    EXPECT_EQ(report.LoadedPaths,
              std::vector<std::string>{QCoreApplication::applicationDirPath().toStdString() +
                                       "/qBNReport/データ設定.w30"});
}

// Fixed mode sets up the printer in the listed order, without the printer dialog, and sends every
// key sheet page once. The printer is closed with 1 after a good run, and no preview handle is
// kept.
TEST_F(PrintRunTest, FixedPrintSetsUpThePrinterAndPrintsEveryPage) {
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 1);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(CallsStartingWith("WRPSet"),
              (std::vector<std::string>{"WRPSetJobName VX-qBN ｼｽﾃﾑﾃﾞｰﾀ", "WRPSetScalePrint 1",
                                        "WRPSetPaperSize 9", "WRPSetOrientation 2", "WRPSetScalePaperFit 1",
                                        "WRPSetMultiPrint 1", "WRPSetMultiPrintLayout 1",
                                        "WRPSetScalePrintLayout 3", "WRPSetCancelDlg 1"}));
    EXPECT_TRUE(report.Called("WRPUpdateInfo"));
    EXPECT_FALSE(report.Called("WRPShowDlg"));
    EXPECT_EQ(report.Count("WRPReportPrint"), kKeySheetPages);
    EXPECT_TRUE(report.Called("WRPClosePrinter 1"));
    // Layer 1 only while loading; layers 1 and 2 once the printer is open.
    EXPECT_EQ(CallsStartingWith("WRRSetLayerVisible"),
              (std::vector<std::string>{"WRRSetLayerVisible 1 1", "WRRSetLayerVisible 2 0",
                                        "WRRSetLayerVisible 3 0", "WRRSetLayerVisible 4 0",
                                        "WRRSetLayerVisible 5 0", "WRRSetLayerVisible 1 1",
                                        "WRRSetLayerVisible 2 1", "WRRSetLayerVisible 3 0",
                                        "WRRSetLayerVisible 4 0", "WRRSetLayerVisible 5 0"}));
    EXPECT_TRUE(report.Called("WRRSetEditLayer 1"));
    ExpectNoHandlesLeft();
    EXPECT_EQ(dialog.PreviewHandle(), 0);
}

TEST_F(PrintRunTest, CancelledPrinterDialogShowsNothingAndDoesNotHideTheNextFailure) {
    // A cancelled printer dialog ends the run silently, before the printer is opened.
    report.FailOn("WRPShowDlg", 1, kReportErrorPrinterDialogCancelled);
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeDialog), 0);
    EXPECT_TRUE(boxes.Boxes.empty());
    ExpectNoHandlesLeft();
    EXPECT_FALSE(report.Called("WRPOpenPrinter"));

    // The next run fails otherwise: its box is shown.
    report.FailOn("WRPOpenPrinter", 0, 0);
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeDialog), 0);
    ExpectOneBox(kTextPrintError, kPrintErrorCaption, platform::kBoxIconWarning);
    ExpectNoHandlesLeft();
}

// When the user confirms the printer dialog, their choices stand, so only the job name and the
// cancel box are set.
TEST_F(PrintRunTest, ConfirmedPrinterDialogSetsOnlyTheJobName) {
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeDialog), 1);
    EXPECT_EQ(CallsStartingWith("WRPSet"),
              (std::vector<std::string>{"WRPSetJobName VX-qBN ｼｽﾃﾑﾃﾞｰﾀ", "WRPSetCancelDlg 1"}));
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(PrintRunTest, PrinterDialogFailingOtherwiseIsAPrintError) {
    // Any other error from the printer dialog, here 42, counts as a print error and shows the
    // warning box.
    report.FailOn("WRPShowDlg", 1, 42);
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeDialog), 0);
    ExpectOneBox(kTextPrintError, kPrintErrorCaption, platform::kBoxIconWarning);
}

// A failing page, as an error or as a cancel of the printer's cancel box.
TEST_F(PrintRunTest, PrintFailuresCloseThePrinterAsFailedAndSayWhy) {
    struct Case {
        int32_t PrinterStatus;
        const char* Text;
        const char* Title;
        unsigned Icon;
    };
    // The error code is the same in both cases, yet the printer status picks the box. Status 0
    // gives the warning under the error caption; the cancelled status gives the information box
    // under the print caption.
    const Case cases[] = {
        {0, kTextPrintError, kPrintErrorCaption, platform::kBoxIconWarning},
        {kReportStatusCancelled, kTextPrintCancelled, kPrintBoxCaption, platform::kBoxIconInformation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The recorder keeps calls, counts and boxes across runs, so each case clears them first.
        report.Calls.clear();
        report.Counts.clear();
        boxes.Boxes.clear();
        report.FailOn("WRPReportPrint", 3, kReportErrorPrintCancelled);
        report.PrinterStatus = c.PrinterStatus;
        EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 0);
        // Pages stop at the failing one, and the printer is closed with 0, marking the job as
        // failed.
        EXPECT_EQ(report.Count("WRPReportPrint"), 3);
        EXPECT_TRUE(report.Called("WRPClosePrinter 0"));
        ExpectOneBox(c.Text, c.Title, c.Icon);
        ExpectNoHandlesLeft();
    }
}

TEST_F(PrintRunTest, ClosingThePrinterBadlyFailsTheRun) {
    // Every page printed, but a failing close still turns the run into a print error.
    report.FailOn("WRPClosePrinter 1", 0, 0);
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 0);
    ExpectOneBox(kTextPrintError, kPrintErrorCaption, platform::kBoxIconWarning);
    ExpectNoHandlesLeft();
}

TEST_F(PrintRunTest, EditLayerFailureIsAPrintError) {
    report.FailOn("WRRSetEditLayer 1", 0, 0);
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 0);
    // The failure happens before any layer data is cleared, so no page is filled.
    EXPECT_FALSE(report.Called("WRRClearLayerData"));
    ExpectOneBox(kTextPrintError, kPrintErrorCaption, platform::kBoxIconWarning);
    ExpectNoHandlesLeft();
}

TEST_F(PrintRunTest, PreviewStaysOpenAndRefusesASecondPreviewAndTheBackButton) {
    // A preview run sends every key page to the preview window, never creates a printer, installs
    // the event procedure, and keeps the preview handle after it returns.
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 1);
    EXPECT_TRUE(boxes.Boxes.empty());
    const int32_t preview = dialog.PreviewHandle();
    ASSERT_NE(preview, 0);
    EXPECT_EQ(report.Previews, std::set<int32_t>{preview});
    EXPECT_EQ(report.Count("WRVReportPrint"), kKeySheetPages);
    EXPECT_FALSE(report.Called("WRPCreatePrinter"));
    EXPECT_TRUE(static_cast<bool>(report.EventProc));
    // Layers 1 and 2 are visible in the preview and layers 3 to 5 hidden.
    EXPECT_EQ(CallsStartingWith("WRVSet"),
              (std::vector<std::string>{"WRVSetPreviewLayer 1 1", "WRVSetPreviewLayer 2 1",
                                        "WRVSetPreviewLayer 3 0", "WRVSetPreviewLayer 4 0",
                                        "WRVSetPreviewLayer 5 0", "WRVSetToolBarItems 268436978",
                                        "WRVSetAutoScale 0", "WRVSetPreviewScale 50", "WRVSetPreviewMode 1",
                                        "WRVSetWindowCaption プレビュー"}));
    ExpectNoHandlesLeft();

    // Again: only the "already shown" box; the preview is kept.
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 0);
    ExpectOneBox(kTextPreviewAlreadyOpen, kPrintBoxCaption, platform::kBoxIconInformation);
    EXPECT_EQ(dialog.PreviewHandle(), preview);
    EXPECT_EQ(report.Previews.size(), 1u);
    ExpectNoHandlesLeft();

    // Printing still works while it is open.
    boxes.Boxes.clear();
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 1);
    EXPECT_TRUE(boxes.Boxes.empty());

    // The dialog is made modal and shown so that the effect of OnCancel can be seen through
    // isVisible.
    dialog.setModal(true);
    dialog.show();
    // While the preview is open, the back button only explains that a preview is showing and
    // leaves the dialog open.
    dialog.OnCancel();
    ExpectOneBox(kTextPreviewShown, kPrintBoxCaption, platform::kBoxIconInformation);
    EXPECT_TRUE(dialog.isVisible());

    // The window closed: "戻る" closes, and a new preview opens in the same preview.
    report.PreviewStatus = 0;
    // Once the preview window has closed, a new preview run opens in the same handle.
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 1);
    EXPECT_EQ(dialog.PreviewHandle(), preview);
    // The new preview leaves the status open again, so it is cleared once more before back is
    // pressed. With status 0, back closes the dialog as rejected.
    report.PreviewStatus = 0;
    dialog.OnCancel();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PrintRunTest, FailedPreviewStepsDropThePreview) {
    const char* steps[] = {"WRVCreatePreview", "WRVSetPreviewLayer 2 1", "WRVSetWindowCaption プレビュー",
                           "WRVOpenPreview 1", "WRVReportPrint",         "WRSetWEventProc"};
    // Whichever preview step fails, the run returns 0, drops the preview, shows the print error
    // box and leaves no handle.
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        report.Rules.clear();
        report.Counts.clear();
        boxes.Boxes.clear();
        report.FailOn(step, 0, 0);
        EXPECT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 0);
        EXPECT_EQ(dialog.PreviewHandle(), 0);
        EXPECT_TRUE(report.Previews.empty());
        ExpectOneBox(kTextPrintError, kPrintErrorCaption, platform::kBoxIconWarning);
        ExpectNoHandlesLeft();
    }
}

TEST_F(PrintRunTest, PreviewCancelledByTheUserIsDroppedWithTheCancelBox) {
    // Open together with the cancelled bit counts as a user cancel. The preview is dropped before
    // the event procedure is installed, and the cancel information box is shown.
    report.PreviewStatusAfterOpen = kPreviewStatusOpen | kReportStatusCancelled;
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 0);
    EXPECT_EQ(dialog.PreviewHandle(), 0);
    EXPECT_TRUE(report.Previews.empty());
    EXPECT_FALSE(report.Called("WRSetWEventProc"));
    ExpectOneBox(kTextPrintCancelled, kPrintBoxCaption, platform::kBoxIconInformation);
}

TEST_F(PrintRunTest, PreviewEventPrintsItsPagesWithTheFixedSetUp) {
    // The preview's print event for pages 1 to 5 prints each of them through the preview. It uses
    // the fixed-mode printer set-up with only print layer 1 visible, closes the printer as
    // successful, and returns 1.
    EXPECT_EQ(dialog.OnReportEvent(7, kReportEventPrintPreview, 1, 5), 1);
    EXPECT_EQ(report.PreviewPagesPrinted, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(report.Called("WRPSetPaperSize 9"));
    EXPECT_TRUE(report.Called("WRPSetCancelDlg 1"));
    EXPECT_EQ(
        CallsStartingWith("WRVSetPrintLayer"),
        (std::vector<std::string>{"WRVSetPrintLayer 1 1", "WRVSetPrintLayer 2 0", "WRVSetPrintLayer 3 0",
                                  "WRVSetPrintLayer 4 0", "WRVSetPrintLayer 5 0"}));
    EXPECT_TRUE(report.Called("WRPClosePrinter 1"));
    EXPECT_TRUE(report.Printers.empty());
    EXPECT_TRUE(boxes.Boxes.empty());

    EXPECT_EQ(dialog.OnReportEvent(7, kReportEventPreviewClosed, 0, 0), 1);
    // A closed-preview event is handled with 1. An event the dialog does not know, such as 1002,
    // gives 0, and neither shows a box.
    EXPECT_EQ(dialog.OnReportEvent(7, 1002, 1, 5), 0);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(PrintRunTest, PreviewEventFailuresShowTheirBoxes) {
    struct Case {
        const char* Step;
        int32_t Error;
        const char* Text;
        int PagesTried;
    };
    // A cancel error during the preview print gives the cancel text, and any other code gives the
    // print error. Failures in opening or setting up the printer stop the event before any page is
    // printed.
    const Case cases[] = {
        {"WRPPreviewPrint", kReportErrorPrintCancelled, kTextPrintCancelled, 3},
        {"WRPPreviewPrint", 5, kTextPrintError, 3},
        {"WRPOpenPrinter", 0, kTextPrintError, 0},
        {"WRPSetOrientation 2", 0, kTextPrintError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        report.Rules.clear();
        report.Counts.clear();
        report.PreviewPagesPrinted.clear();
        boxes.Boxes.clear();
        report.FailOn(c.Step, c.PagesTried, c.Error);
        // Even a failing print event returns 1, shows exactly one box and leaves no printer open.
        EXPECT_EQ(dialog.OnReportEvent(7, kReportEventPrintPreview, 1, 9), 1);
        EXPECT_EQ(report.PreviewPagesPrinted.size(), static_cast<size_t>(c.PagesTried));
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, c.Text);
        EXPECT_TRUE(report.Printers.empty());
    }
}

TEST(PrintSelectTest, EachChoiceRunsAPrintTypeDialogOfItsKindAndEndsTheComponentsUse) {
    RecordingReportLibrary report;
    // A base folder with a template of its own: that one is loaded.
    testsupport::TempFolder own{"print_own"};
    ASSERT_TRUE(QDir(QString::fromStdString(own.Path())).mkdir(QStringLiteral("qBNReport")));
    const std::string ownTemplate = ReportTemplatePath(own.Path(), kPrintKindKeys);
    // An empty file is enough for the template to count as present; the temporary QFile closes it
    // when destroyed.
    QFile(QString::fromStdString(ownTemplate)).open(QIODevice::WriteOnly);
    const std::string base = g_BaseFolder;
    g_BaseFolder = own.Path();
    int kind = -1;
    QString keysCaption;
    ModalDriver driver;
    driver
        .Then("システムデータシート印刷選択",
              [&](QWidget* w) {
                  keysCaption = FindControl<QPushButton>(w, print_select::kKeys)->text();
                  FindControl<QPushButton>(w, print_select::kKeys)->click();
              })
        .Then("印刷種別選択",
              [&](QWidget* w) {
                  kind = static_cast<CPrintTypeDlg*>(w)->PrintKind();
                  // The report component is started by the time the print-type dialog is up, and
                  // ended once control is back in the select dialog.
                  EXPECT_EQ(report.Count("WRStartup"), 1);
                  // Print runs while the type dialog's loop is still running; the cancel click
                  // then closes that dialog.
                  FindControl<QPushButton>(w, print_type::kPrint)->click();
                  FindControl<QPushButton>(w, IDCANCEL)->click();
              })
        .Then("システムデータシート印刷選択", [&](QWidget* w) {
            EXPECT_EQ(report.Count("WRExit"), 1);
            FindControl<QPushButton>(w, IDCANCEL)->click();
        });
    EXPECT_TRUE(driver.Run([] {
        CPrintSelectDlg dialog;
        dialog.exec();
    }));
    g_BaseFolder = base;
    EXPECT_EQ(kind, kPrintKindKeys);
    EXPECT_EQ(keysCaption, QStringLiteral("ﾜﾝﾀｯﾁ・内線ﾜﾝﾀｯﾁ・ﾎﾞｯｸｽ・\nマルチマボタン設定印刷"));
    // The template under the test's own base folder is the one loaded, not the one beside the
    // program.
    EXPECT_EQ(report.LoadedPaths, std::vector<std::string>{ownTemplate});
    EXPECT_EQ(report.Count("WRPReportPrint"), kKeySheetPages);
    EXPECT_TRUE(driver.Boxes().empty());
}

// --- filling ---------------------------------------------------------------------------------

class FillTest : public ::testing::Test {
protected:
    void SetUp() override { InitDataImage(); }
    // Every fill here uses the same trailing arguments, so tests differ only in kind and mode.
    int Fill(int kind, int mode = kPrintModeFixed) { return FillDataSheets(report, kind, mode, 1, 2, 3); }
    static int PagesTitled(const std::vector<RecordingReportLibrary::Page>& pages, const std::string& title) {
        // at throws when a page has no TitleMain object.
        return static_cast<int>(std::count_if(pages.begin(), pages.end(),
                                              [&](const auto& p) { return p.at("TitleMain") == title; }));
    }
    RecordingReportLibrary report;
};

TEST_F(FillTest, CommandSheetsOnTheFactoryImage) {
    // Command sheets run to 460 pages, all printed and none previewed. Each page carries four
    // column titles, a date, overall and per-section page numbers, and up to 160 lines.
    ASSERT_EQ(Fill(kPrintKindCommands), 1);
    const auto& pages = report.Pages;
    ASSERT_EQ(pages.size(), static_cast<size_t>(kCommandSheetPages));
    EXPECT_EQ(report.Count("WRPReportPrint"), kCommandSheetPages);
    EXPECT_FALSE(report.Called("WRVReportPrint"));

    const auto& first = pages[0];
    EXPECT_EQ(first.at("TitleMain"), "保守・システム系コマンド");
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(first.at("ComTitle" + std::to_string(n)), " コマンド ");
    EXPECT_EQ(first.at("Date"), SheetDate());
    EXPECT_EQ(first.at("PageNO"), " 1／460 ");
    EXPECT_EQ(first.at("ComPageNO"), "page 01／19");
    EXPECT_EQ(first.at("Com1"), "000=****c");  // the password never printed
    EXPECT_EQ(first.at("Com2"), "001=1-101c");
    EXPECT_EQ(first.at("Com160").find(' '), std::string::npos);
    // Lines of the command sheet are given a font size, here 9 for the first line.
    EXPECT_EQ(report.Sizes.at("Com1"), 9.0);
    EXPECT_EQ(pages[459].at("PageNO"), " 460／460 ");

    // Each section has the pages the table gives it, numbered within the section.
    const struct {
        const char* Title;
        int Pages;
    } sections[] = {{"保守・システム系コマンド", 19}, {"外線発信系コマンド", 30},
                    {"外線着信系コマンド", 280},      {"外線保留・転送系コマンド", 5},
                    {"外線系その他のコマンド", 38},   {"内線系コマンド", 15},
                    {"電話機に関するコマンド", 7},    {"内線ボックスに関するコマンド", 16},
                    {"外部機器に関するコマンド", 4},  {"その他のコマンド", 1},
                    {"ＩＳＤＮに関するコマンド", 2},  {"課金に関するコマンド", 13},
                    {"ＩＰに関するコマンド", 5},      {"ディジタルコードレスに関するコマンド", 25}};
    // Sections follow one another in the listed order. Each section's first page carries its
    // title, and its last page is numbered n of n; 19 pages gives "page 19／19".
    size_t at = 0;
    for (const auto& s : sections) {
        SCOPED_TRACE(s.Title);
        EXPECT_EQ(PagesTitled(pages, s.Title), s.Pages);
        ASSERT_LT(at, pages.size());
        EXPECT_EQ(pages[at].at("TitleMain"), s.Title);
        char last[32];
        std::snprintf(last, sizeof last, "page %02d／%02d", s.Pages, s.Pages);
        EXPECT_EQ(pages[at + static_cast<size_t>(s.Pages) - 1].at("ComPageNO"), last);
        at += static_cast<size_t>(s.Pages);
    }
    // Group 9 splits at program codes: section 8 begins with code 9200, section 9 with 9260.
    EXPECT_EQ(pages[19 + 30 + 280 + 5 + 38 + 15 + 7 + 16].at("Com1").substr(0, 4), "9200");
    EXPECT_EQ(pages[19 + 30 + 280 + 5 + 38 + 15 + 7 + 16 + 4].at("Com1").substr(0, 4), "9260");
    // A page that ends its group early holds only the lines of the group.
    EXPECT_EQ(pages[18].count("Com160"), 0u);
    EXPECT_EQ(pages[18].count("Com1"), 1u);
    // Each page sets eight header texts (TitleMain, four ComTitles, Date, PageNO, ComPageNO);
    // every text beyond those eight, that is every line, has its own font size call.
    EXPECT_EQ(report.FontSizeCalls, report.Count("WROSetText") - 460 * 8);
}

TEST_F(FillTest, KeySheetsOnTheFactoryImage) {
    // Key sheets make 50 pages, previewed here, with no font size calls, split 11 and 39 between
    // the two sections.
    ASSERT_EQ(Fill(kPrintKindKeys, kPrintModePreview), 1);
    const auto& pages = report.Pages;
    ASSERT_EQ(pages.size(), static_cast<size_t>(kKeySheetPages));
    EXPECT_EQ(report.Count("WRVReportPrint"), kKeySheetPages);
    EXPECT_EQ(report.FontSizeCalls, 0);
    EXPECT_EQ(PagesTitled(pages, "ワンタッチ・内線ワンタッチ・ボックス設定"), 11);
    EXPECT_EQ(PagesTitled(pages, "マルチマワンタッチボタン設定"), 39);
    EXPECT_EQ(pages[0].at("Com1"), "101#01-外線01");
    EXPECT_EQ(pages[0].at("PageNO"), " 1／50 ");
    EXPECT_EQ(pages[0].at("ComPageNO"), "page 01／11");
    // The i92 lines end on page 11 (1,728 = 10 x 160 + 128); the i14 lines start on a new page.
    EXPECT_EQ(pages[10].count("Com128"), 1u);
    EXPECT_EQ(pages[10].count("Com129"), 0u);
    EXPECT_EQ(pages[11].at("Com1").substr(0, 7), "101#11-");
    EXPECT_EQ(pages[11].at("ComPageNO"), "page 01／39");
    EXPECT_EQ(pages[49].at("ComPageNO"), "page 39／39");
    // The second section's 39 pages hold 38 full pages of 160 lines plus 64 on the last, 6,144
    // lines in all.
    EXPECT_EQ(pages[49].count("Com64"), 1u);
    EXPECT_EQ(pages[49].count("Com65"), 0u);
    EXPECT_EQ(pages[49].at("Com64").substr(0, 8), "148#816-");
}

TEST_F(FillTest, KeyLineTextStopsAtADoubleBlankOutsideALabel) {
    struct Case {
        const char* Display;  // from column 16
        size_t Bytes;
        const char* Printed;
    };
    // Text starts after the four-character prefix. The last case keeps 23 characters: they begin
    // 20 columns in, because the field starts at column 16 and the prefix takes four, and end at
    // column 42.
    const Case cases[] = {
        {"i92=101#01-ABC  c", 17, "101#01-ABC"},
        {"i92=101#01-<   5>  c", 20, "101#01-<   5>"},                     // blanks inside brackets are kept
        {"i92=101#01-<     >x", 19, "101#01-<     >x"},                    // a lone ">" after the blanks
        {"i92=101#01-\x92\x5a\x8f\x6b:\0\0\0\0\0 c", 23, "101#01-短縮:"},  // stops at the zero byte
        {"i14=148#816-12345678901234567890", 32, "148#816-123456789012345"},  // at most column 42
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Printed);
        LineRecord line;
        // The record is blanked before the copy. Bytes gives the length, so embedded zero bytes
        // are copied too, where strlen would stop at them.
        line.Blank();
        std::memcpy(line.Field(kLineDisplayColumn), c.Display, c.Bytes);
        EXPECT_EQ(KeySheetText(line), c.Printed);
    }
}

TEST_F(FillTest, CommandLineTextAndTheMaskedPassword) {
    struct Case {
        const char* Display;
        const char* Printed;
    };
    // The password line always prints as "000=****c", even when empty. Text stops at a double
    // blank, and short lines such as "--P" pass unchanged.
    const Case cases[] = {
        {"000=7350c", "000=****c"},        {"000=c", "000=****c"},
        {"0001=1-101c  x", "0001=1-101c"}, {"--P", "--P"},
        {"9140=101,-1c", "9140=101,-1c"},
    };
    for (const Case& c : cases) {
        LineRecord line;
        line.Blank();
        std::memcpy(line.Field(kLineDisplayColumn), c.Display, std::strlen(c.Display));
        EXPECT_EQ(CommandSheetText(line), c.Printed);
    }
}

TEST_F(FillTest, FailingComTitleFillsThePageButOutputsNothing) {
    // The failing title ends the fill with 0 and no page is output. The page's later texts are
    // still set, so the fill goes on past the failure within the page.
    report.FailOn("WROSetText ComTitle2", 1, 0);
    EXPECT_EQ(Fill(kPrintKindCommands), 0);
    EXPECT_TRUE(report.Pages.empty());
    EXPECT_EQ(report.Current.count("ComTitle3"), 1u);
    EXPECT_EQ(report.Current.count("Com160"), 1u);
}

TEST_F(FillTest, FirstFailingCallEndsTheRun) {
    const char* steps[] = {"WRRClearLayerData", "WROSetText TitleMain", "WROSetText Date",
                           "WROSetText Com160", "WRPReportPrint"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        report.Rules.clear();
        report.Counts.clear();
        report.Pages.clear();
        // With each step made to fail on the second page, exactly one page is output. The layer is
        // cleared twice, counting the failing clear itself.
        report.FailOn(step, 2, 0);
        EXPECT_EQ(Fill(kPrintKindKeys), 0);
        EXPECT_EQ(report.Pages.size(), 1u);
        EXPECT_EQ(report.Count("WRRClearLayerData"), 2);
    }
}

TEST_F(FillTest, SpeedDialSheetsCopyTheFieldsByColumns) {
    using namespace phone_book_fixture;
    ResetPhoneBooks();
    // Only entries 7 and 9 are stored, so every other line of the sheet comes from an empty entry.
    ASSERT_EQ(Store(7, Text("01122", "\xD6\xD0\xB6\xC0", "NAME", "1", "01", 2)), 1);
    ASSERT_EQ(Store(9, Text("5", "", "\x93\x64\x98\x62", "3", "9", 5)), 1);
    ASSERT_EQ(Fill(kPrintKindSpeedDial), 1);
    const auto& pages = report.Pages;
    ASSERT_EQ(pages.size(), static_cast<size_t>(kSpeedDialSheetPages));  // every entry has its line
    const auto& first = pages[0];
    const std::pair<const char*, const char*> headers[] = {
        {"TitleMain", "電話帳"},      {"ShortTitle", "   短縮   "}, {"TelNOTitle", " 電話番号 "},
        {"KanjiTitle", " 名前 "},     {"KanaTitle", " ヨミガナ "},  {"UseTitle", " 用途 "},
        {"Tan_grpTitle", " 短縮Ｇ "}, {"Gai_grpTitle", " 外線Ｇ "}, {"PageNO", "page 001"}};
    for (const auto& [object, text] : headers) EXPECT_EQ(first.at(object), text) << object;
    EXPECT_EQ(first.at("Date"), SheetDate());
    const std::pair<const char*, const char*> entry7[] = {
        {"Short8", "0007"}, {"TelNO8", "01122"}, {"Kanji8", "NAME"}, {"Kana8", "ﾖﾐｶﾀ"},
        {"Use8", "1"},      {"Tan_grp8", "01"},  {"Gai_grp8", "2"}};
    for (const auto& [object, text] : entry7) EXPECT_EQ(first.at(object), text) << object;
    // A one-character group: the trunk group stands one column earlier.
    EXPECT_EQ(first.at("Kanji10"), "電話");
    EXPECT_EQ(first.at("Tan_grp10"), "9");
    EXPECT_EQ(first.at("Gai_grp10"), "5");
    // Entry 0 was never stored, so its number is printed empty.
    EXPECT_EQ(first.at("TelNO1"), "");
    EXPECT_EQ(pages[249].at("PageNO"), "page 250");
    EXPECT_EQ(pages[249].at("Short40"), "9999");
    EXPECT_EQ(report.FontSizeCalls, 0);

    // The small layout's list ends after entry 989.
    UseLayout(Layout::Small);
    report.Pages.clear();
    ASSERT_EQ(Fill(kPrintKindSpeedDial, kPrintModePreview), 1);
    // In the small layout, 990 entries fill 24 pages of 40 and 30 lines of a 25th, ending with
    // entry 989.
    ASSERT_EQ(report.Pages.size(), 25u);
    EXPECT_EQ(report.Pages[24].at("Short30"), "0989");
    EXPECT_EQ(report.Pages[24].count("Short31"), 0u);
    // The large layout is set back so the layout does not leak into later tests.
    UseLayout(Layout::Large);
}

TEST_F(FillTest, ExtensionSheetsCopyTheFieldsByColumns) {
    using namespace phone_book_fixture;
    ResetPhoneBooks();
    SpeedDialText r = Text("", "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA", "\x93\xE0\x90\xFC\x82\x50");
    ASSERT_EQ(StoreExtensionBookEntry(0, 101, r), 1);
    ASSERT_EQ(Fill(kPrintKindExtensions), 1);
    const auto& pages = report.Pages;
    // The 144 ports fill three pages of 40 and 24 lines of the fourth; the position numbers
    // printed are not consecutive past the first ports.
    ASSERT_EQ(pages.size(), 4u);  // 144 ports
    const std::pair<const char*, const char*> expected[] = {{"TitleMain", "内線電話帳"},
                                                            {"ShortTitle", "  収容位置  "},
                                                            {"NaiNoTitle", " 内線番号 "},
                                                            {"NaiNameTitle", " 内線名称 "},
                                                            {"NaiYomiTitle", " ヨミガナ "},
                                                            {"PageNO", "page 001"},
                                                            {"Short1", "101"},
                                                            {"NaiNo1", "101"},
                                                            {"NaiName1", "内線１"},
                                                            {"NaiYomi1", "ｱｲｳｴｵｶｷｸｹｺ"},
                                                            {"Short2", "102"}};
    for (const auto& [object, text] : expected) EXPECT_EQ(pages[0].at(object), text) << object;
    EXPECT_EQ(pages[1].at("Short9"), "157");
    EXPECT_EQ(pages[3].at("PageNO"), "page 004");
    EXPECT_EQ(pages[3].at("Short24"), "616");
    EXPECT_EQ(pages[3].count("Short25"), 0u);
}

}  // namespace
