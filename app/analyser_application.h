// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: an error that escapes an event handler is reported in a
// message box with its text, and the program goes on.

#include "widgets/message_box.h"

#include <QApplication>

namespace varnet {

class AnalyserApplication : public QApplication {
public:
    AnalyserApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageBoxes messages_;
};

}  // namespace varnet
