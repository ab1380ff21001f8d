// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser_application.h"

#include "widgets/message_box.h"

#include <exception>

namespace varnet {

bool AnalyserApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        message_box(QString::fromLocal8Bit(error.what()), "Varnet signal analyser");
    }
    return false;
}

}  // namespace varnet
