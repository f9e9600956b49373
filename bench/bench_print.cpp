// The 460 pages of the command data sheets of the factory image, filled and written to a PDF
// file through the Qt report component.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

#include "app/print_dialogs.h"
#include "app/report_qt.h"
#include "engine/startup.h"

namespace {

// Fonts and painting need the application object; one for the whole binary.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "benchmarks";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

void BM_PrintCommandSheetsToPdf(benchmark::State& state) {
    EnsureApplication();
    InitDataImage();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("sheets.pdf"));
    SetReportPrinterFactory([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    // Started as the README says: an empty base folder, the templates beside the program.
    CPrintTypeDlg dialog;
    dialog.SetBaseFolder(folder.path().toStdString());
    dialog.SetPrintKind(kPrintKindCommands);
    for (auto _ : state) {
        if (dialog.RunReport(&dialog, kPrintModeFixed) == 0) state.SkipWithError("the run failed");
    }
    SetReportPrinterFactory(nullptr);
    state.SetItemsProcessed(state.iterations() * 460);
}
BENCHMARK(BM_PrintCommandSheetsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
