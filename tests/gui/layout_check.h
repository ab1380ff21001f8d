// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks of what a user sees of a window: every caption whole in its box, no control
// covering another, every "-" menu item a separator line. Each fault is one line that
// names the window, the control and its text.

#include <QStringList>

class QWidget;

namespace varnet::testing {

// Faults of the visible controls of `window` (a top-level window) and of its caption.
QStringList layout_faults(const QWidget& window);

// Faults of the menus that `window` holds: captions cut, "-" items that can be clicked.
QStringList menu_faults(const QWidget& window);

}  // namespace varnet::testing
