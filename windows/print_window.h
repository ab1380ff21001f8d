// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window's Print command does: print its image and tell the user when that failed.

class QWidget;

namespace varnet {

// Prints `window` with print_form; a failure is shown in a message box captioned "Print".
void print_window(QWidget& window);

}  // namespace varnet
