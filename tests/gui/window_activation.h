// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bringing an auxiliary window to the front in a test as a user does, coming from the
// main window.

#include "app/main_window.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace varnet::testing {

// Shows `window` and makes it the active window. `main`, the main window, is made active
// first, so that `window` gets a fresh activation even when it was the active one when
// it was hidden (the offscreen platform keeps the focus on a hidden window).
inline ::testing::AssertionResult show_active(::MainWindow& main, QWidget& window) {
    for (QWidget* target : {static_cast<QWidget*>(&main), &window}) {
        target->show();
        target->activateWindow();
        if (!QTest::qWaitForWindowActive(target))
            return ::testing::AssertionFailure() << "\"" << target->windowTitle().toStdString()
                                                 << "\" did not become the active window";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace varnet::testing
