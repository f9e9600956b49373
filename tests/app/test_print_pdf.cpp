// The Qt report component end to end: the sheets written as PDF files (checked with pdfinfo and
// pdftoppm), the preview window, the printer dialog and the cancel box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

#include "app/app_object.h"
#include "app/print_dialogs.h"
#include "app/print_fill.h"
#include "app/report_qt.h"
#include "engine/startup.h"
#include "print_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// Where the build placed the program's own templates.
std::string ProgramFolder() {
    // The folder of the running test binary; the tests pass it to template lookup as the program
    // folder.
    return QCoreApplication::applicationDirPath().toStdString();
}

// Runs `act` on the next modal dialog of type T that comes up (polled, bounded to 10 s).
template <typename T>
void WhenModal(std::function<void(T*)> act) {
    // The timer and the counter live on the heap because the call returns at once; the timer then
    // fires inside whatever modal loop the caller enters, so `act` runs while that dialog is open.
    auto* timer = new QTimer;
    auto* tries = new int(0);
    timer->setInterval(10);
    // On a match the timer stops, `act` runs and cleanup follows. Otherwise the poll goes on for
    // up to 1000 ticks of 10 ms, about 10 s, then cleans up without ever calling `act`.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, act] {
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            act(dialog);
        } else if (++*tries < 1000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete tries;
    });
    timer->start();
}

// Returns the program's standard output. If the program does not finish within 60 s, including
// when it fails to start, the result is an empty string. Standard error is not read.
QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfInfo {
    int Pages = -1;
    QString Title, PageSize;
};
// Pulls fields out of pdfinfo's `Name: value` lines; an empty output leaves Pages at -1 and the
// strings empty.
PdfInfo ReadPdfInfo(const QString& path) {
    const QString text = Run(QStringLiteral("pdfinfo"), {path});
    PdfInfo info;
    const auto field = [&](const char* name) {
        // MultilineOption lets ^ and $ match at each line, so a line such as `Pages:   50` yields
        // `50`.
        const auto m = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(name)),
                                          QRegularExpression::MultilineOption)
                           .match(text);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    bool ok = false;
    info.Pages = field("Pages").toInt(&ok);
    // A missing or non-numeric Pages field keeps -1, which no real page count equals.
    if (!ok) info.Pages = -1;
    info.Title = field("Title");
    info.PageSize = field("Page size");
    return info;
}

// Share of dark pixels of one page rendered by pdftoppm.
double InkOfPage(const QString& pdf, int page, const QString& stem) {
    // -singlefile writes exactly `<stem>.png` with no page suffix. At 60 dpi a landscape A4 page
    // comes out near 700 by 500 pixels (842/72*60 by 595/72*60).
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, stem});
    QImage image(stem + QStringLiteral(".png"));
    // A missing PNG, for instance when pdftoppm failed, returns -1 rather than a share.
    if (image.isNull()) return -1;
    image = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        // Pixels darker than mid-grey 128 count as ink.
        for (int x = 0; x < image.width(); ++x) dark += row[x] < 128;
    }
    return static_cast<double>(dark) / (static_cast<double>(image.width()) * image.height());
}

class PdfPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Started as the README says: an empty base folder, the templates beside the program.
        savedBase = g_BaseFolder;
        g_BaseFolder = base.Path();
        InitDataImage();
        // The factory lambda reads `pdf` when called, so every print in a test lands in this one
        // file inside the temp folder.
        pdf = QString::fromStdString(folder / "sheet.pdf");
        SetReportPrinterFactory([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
    }
    void TearDown() override {
        // The factory captures `this`, so it is removed before the fixture goes away. After that
        // the base folder is restored and the library's WRExit runs after each test.
        SetReportPrinterFactory(nullptr);
        g_BaseFolder = savedBase;
        int32_t exitValue = 0;
        ActiveReportLibrary().WRExit(&exitValue);
    }
    // A dynamic_cast on a reference throws std::bad_cast if the active library is not the Qt one.
    static QtReportLibrary& Library() { return dynamic_cast<QtReportLibrary&>(ActiveReportLibrary()); }

    testsupport::TempFolder folder{"print_pdf"}, base{"print_base"};
    std::string savedBase;
    QString pdf;
    // Collects the message boxes raised during a test; the checks read their Text.
    BoxRecorder boxes;
};

TEST_F(PdfPrintTest, EachSheetKindPrintsItsPagesOnA4Landscape) {
    struct Case {
        int Kind;
        int Pages;
    };
    const Case cases[] = {{kPrintKindKeys, 50},
                          {kPrintKindExtensions, 4},
                          {kPrintKindSpeedDial, 250},
                          {kPrintKindCommands, 460}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // Removing the previous case's file keeps a stale PDF from passing this case's checks.
        QFile::remove(pdf);
        CPrintTypeDlg dialog;
        dialog.SetPrintKind(c.Kind);
        EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 1);
        EXPECT_TRUE(boxes.Boxes.empty());
        const PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.Pages, c.Pages);
        EXPECT_EQ(info.Title, QString::fromUtf8(kPrintJobName));
        // 842 x 595 points is A4 with the long side across, the landscape set-up.
        EXPECT_EQ(info.PageSize, QStringLiteral("842 x 595 pts (A4)"));
        const double ink = InkOfPage(pdf, 1, QString::fromStdString(folder / "page"));
        // The ink bounds reject both a blank first page and one mostly black.
        EXPECT_GT(ink, 0.005);
        EXPECT_LT(ink, 0.5);
    }
}

TEST_F(PdfPrintTest, BaseFolderTemplatesComeFirstThenTheProgramFolders) {
    // The base folder's own template wins: a broken one there stops the print.
    QDir(QString::fromStdString(base.Path())).mkdir(QStringLiteral("qBNReport"));
    QFile broken(QString::fromStdString(ReportTemplatePath(g_BaseFolder, kPrintKindCommands)));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"items\": [{\"type\": \"grid\", \"name\": \"Com\", \"count\": -1}]}");
    broken.close();
    CPrintTypeDlg dialog;
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, kTextPrintError);
    EXPECT_FALSE(QFile::exists(pdf));

    const std::string empty = folder.Path();
    // For every kind, an empty base folder falls back to the program folder. When neither folder
    // has the file, the base folder's path is still returned. A kind one past the last gets an
    // empty path.
    for (int kind = 0; kind < kPrintKinds; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(FindReportTemplate(empty, ProgramFolder(), kind),
                  ReportTemplatePath(ProgramFolder(), kind));
        EXPECT_EQ(FindReportTemplate(empty, empty, kind), ReportTemplatePath(empty, kind));
    }
    EXPECT_EQ(FindReportTemplate(g_BaseFolder, ProgramFolder(), kPrintKindCommands),
              ReportTemplatePath(g_BaseFolder, kPrintKindCommands));
    EXPECT_EQ(FindReportTemplate(g_BaseFolder, ProgramFolder(), kPrintKinds), "");

    // Neither has it: the run says the report file is missing.
    boxes.Boxes.clear();
    // Kind kPrintKinds has no template anywhere, so the run stops with the not-found text rather
    // than the print error.
    dialog.SetBaseFolder(empty);
    dialog.SetPrintKind(kPrintKinds);
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, kTextReportNotFound);
}

TEST_F(PdfPrintTest, TemplateObjectsAndLayers) {
    QtReportLibrary& lib = Library();
    // In the commands template Com160 exists on layer 1 and Com161 does not. That miss leaves
    // kReportErrorNoObject as the last error code.
    const int32_t report = lib.WRRLoadReport(ReportTemplatePath(ProgramFolder(), kPrintKindCommands));
    ASSERT_NE(report, 0);
    EXPECT_EQ(lib.WRRSetEditLayer(report, 1), 1);
    EXPECT_EQ(lib.WROSetText(report, "Com160", "x"), 1);
    EXPECT_EQ(lib.WROSetText(report, "Com161", "x"), 0);
    int32_t error = 0;
    lib.WRGetLastErrorCode(&error);
    EXPECT_EQ(error, kReportErrorNoObject);
    EXPECT_EQ(lib.WROSetFontSize(report, "ComTitle4", 9.0), 1);
    // A font size of -1 is refused.
    EXPECT_EQ(lib.WROSetFontSize(report, "ComTitle4", -1), 0);
    EXPECT_EQ(lib.WRRSetEditLayer(report, 2), 1);
    EXPECT_EQ(lib.WROSetText(report, "Com1", "x"), 0);  // not on the edit layer
    // Layer 6 is refused here, as it is in a template item below.
    EXPECT_EQ(lib.WRRSetLayerVisible(report, 6, 1), 0);
    EXPECT_EQ(lib.WRRDeleteReport(report), 1);
    // A deleted handle is unusable: a second delete and a later SetText both return 0.
    EXPECT_EQ(lib.WRRDeleteReport(report), 0);
    EXPECT_EQ(lib.WROSetText(report, "Com1", "x"), 0);

    std::string why;
    // ParseReportTemplate rejects a non-object root, duplicate item names and an item on layer 6.
    EXPECT_FALSE(ParseReportTemplate("[1]", &why));
    EXPECT_FALSE(ParseReportTemplate(R"({"items":[{"name":"A"},{"name":"A"}]})", &why));
    EXPECT_FALSE(ParseReportTemplate(R"({"items":[{"name":"A","layer":6}]})", &why));
    // The grid expands into `count` items named L1 to L5. The expected numbers fit index 3 lying
    // in the second column and second row of 2 rows: x 1 + 10 = 11, y 2 + 3 = 5.
    const auto grid = ParseReportTemplate(
        R"({"items":[{"type":"grid","name":"L","count":5,"rows":2,"x":1,"y":2,"h":3,"dx":10}]})");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->Items.size(), 5u);
    EXPECT_EQ(grid->Items[4].Name, "L5");
    EXPECT_EQ(grid->Items[3].X, 11);
    EXPECT_EQ(grid->Items[3].Y, 5);
}

TEST_F(PdfPrintTest, PreviewWindowStaysUsableAndPrintsItsPages) {
    CPrintTypeDlg dialog;
    dialog.SetPrintKind(kPrintKindKeys);
    // With an application-modal owner, the preview must still open, show and print while that
    // dialog holds input.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::processEvents();

    ASSERT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 1);
    const int32_t preview = dialog.PreviewHandle();
    QWidget* window = Library().PreviewWindow(preview);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("プレビュー"));
    EXPECT_EQ(window->parentWidget(), &dialog);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Library().PreviewPageCount(preview), kKeySheetPages);
    // Events run first so the preview widget has processed the new window before its page count is
    // read.
    QApplication::processEvents();
    auto* view = window->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageCount(), kKeySheetPages);

    // A second preview while the first is open returns 0 and raises exactly one box.
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, kTextPreviewAlreadyOpen);

    // The preview's print button prints its pages with the fixed set-up.
    auto* print = window->findChild<QAction*>(QStringLiteral("print"));
    ASSERT_NE(print, nullptr);
    // Printing from the preview goes through the fixture's PDF factory and raises no further box,
    // so the count stays at 1.
    print->trigger();
    EXPECT_EQ(ReadPdfInfo(pdf).Pages, kKeySheetPages);
    EXPECT_EQ(boxes.Boxes.size(), 1u);

    // While the preview is open, Cancel only warns and keeps the dialog. After the window closes,
    // Cancel hides the dialog.
    dialog.OnCancel();
    EXPECT_EQ(boxes.Boxes.back().Text, kTextPreviewShown);
    EXPECT_TRUE(dialog.isVisible());
    window->close();
    QApplication::processEvents();
    dialog.OnCancel();
    EXPECT_FALSE(dialog.isVisible());

    // Closed, it can be opened again with fresh pages.
    boxes.Boxes.clear();
    // The handle read from the first run still answers with the full page count after reopening.
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModePreview), 1);
    EXPECT_EQ(Library().PreviewPageCount(preview), kKeySheetPages);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(PdfPrintTest, PrinterDialogCancelledOrConfirmed) {
    CPrintTypeDlg dialog;
    dialog.SetPrintKind(kPrintKindKeys);
    bool seen = false;
    // The handler is armed before RunReport because RunReport blocks inside the printer dialog;
    // the poll fires within that dialog's loop.
    WhenModal<QPrintDialog>([&seen](QPrintDialog* d) {
        seen = true;
        d->reject();
    });
    // Rejecting is a quiet stop: result 0, no box and no file written.
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeDialog), 0);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_FALSE(QFile::exists(pdf));

    WhenModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeDialog), 1);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(PdfPrintTest, CancelBoxStopsThePrint) {
    CPrintTypeDlg dialog;
    dialog.SetPrintKind(kPrintKindKeys);
    // A zero-delay shot runs on the first event pass, which comes once RunReport is blocking with
    // its progress box up. Only a visible QProgressDialog is cancelled.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QProgressDialog*>(w); box != nullptr && box->isVisible())
                box->cancel();
        }
    });
    EXPECT_EQ(dialog.RunReport(&dialog, kPrintModeFixed), 0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, kTextPrintCancelled);
    // Fewer pages than the full key sheet shows that the print stopped part-way.
    EXPECT_LT(ReadPdfInfo(pdf).Pages, kKeySheetPages);
}

// Without a printer the run says so, and nothing is painted on a printer that is not there.
TEST_F(PdfPrintTest, NoPrinterIsAPrintErrorWithoutPainting) {
    // The test only has meaning on a machine without printers. With the factory cleared, the run
    // gets no PDF printer.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    SetReportPrinterFactory(nullptr);
    // The handler must be a capture-less lambda to convert to QtMessageHandler, so the messages go
    // into a static list that is cleared for each run.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    CPrintTypeDlg dialog;
    dialog.SetPrintKind(kPrintKindKeys);
    const int result = dialog.RunReport(&dialog, kPrintModeFixed);
    // The previous handler goes back before the checks, so later Qt messages are not collected.
    qInstallMessageHandler(previous);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, kTextPrintError);
    // No message mentioning QPainter means nothing tried to paint on the absent printer. On
    // failure, all collected messages are printed.
    EXPECT_TRUE(warnings.filter(QStringLiteral("QPainter")).isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
