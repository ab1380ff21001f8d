// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_window.h"

#include "widgets/form_print.h"
#include "widgets/message_box.h"

namespace varnet {

// Prints the window's form and stays silent unless print_form returns a failure text.
void print_window(QWidget& window) {
    if (const auto failure = print_form(window)) message_box(*failure, "Print");
}

}  // namespace varnet
