// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser_application.h"

#include <exception>

namespace varnet {

// Passes each event on to Qt and turns a std::exception thrown by its handler into a message box,
// then returns false; other exception types still propagate.
bool AnalyserApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        messages_.show_message(QString::fromLocal8Bit(error.what()),
                               QCoreApplication::translate("AnalyserApplication", "Varnet signal analyser"));
    }
    return false;
}

}  // namespace varnet
