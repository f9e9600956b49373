// Test main of the shell's suites: one QApplication for the whole binary (offscreen), the data
// layers installed once.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/qt_platform.h"
#include "files/install_layers.h"

namespace {

// The offscreen platform warns on every fixed-size dialog; that says nothing about the code.
QtMessageHandler s_previous = nullptr;

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("propagateSizeHints")) return;
    if (s_previous != nullptr) s_previous(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    s_previous = qInstallMessageHandler(FilterMessages);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InstallDataLayers();
    InstallQtTranslations();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
