// SPDX-License-Identifier: GPL-3.0-or-later
// The GUI tests need one application object for the whole run, made before any window.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Headless unless told otherwise, also when ctest lists the tests at build time.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
