// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one print path of the program: every Print command prints an image of its window
// on the printer that the printer setup chose last.

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace varnet {

// The process-wide printer. It starts as the system's default printer; printer_setup
// changes it for every later print. Tests point it at a PDF file (QPrinter::PdfFormat
// with an output file name) to print through the same path.
QPrinter& form_printer();

// Lets the user choose the printer and its settings for every later print. Cancelling
// keeps the printer as it was.
void printer_setup(QWidget* parent);

// Prints the window's client area (without its menu bar) on one page of form_printer(),
// at the physical size it has on the screen, shrunk only when it would not fit the page.
// Returns what went wrong, in words for the user, or nothing when the page was printed.
std::optional<QString> print_form(QWidget& form);

}  // namespace varnet
