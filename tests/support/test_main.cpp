// Test main of the suites below the shell: the layers are installed once, then every suite runs.
#include <gtest/gtest.h>

#include "files/install_layers.h"

int main(int argc, char** argv) {
    InstallDataLayers();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
