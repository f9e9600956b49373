// Test main of the shell's suites: one QApplication for the whole binary (offscreen), the data
// layers installed once.
#include <gtest/gtest.h>

#include <QApplication>

#include "files/install_layers.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    InstallDataLayers();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
