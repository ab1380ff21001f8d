// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one print path of the program: every Print command prints an image of its window
// on the printer that the printer setup chose last.

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace varnet {

class MessageSink;

// Whether the printer can print: without a printer Qt falls back to writing PDF, which
// needs a file to write to.
bool has_printer(const QPrinter& printer);

// What every Print command says when it fails, about `what` it prints ("the window
// \"Servo Geometry\""): no printer at all, a printer that did not start, a print that did
// not finish.
QString no_printer_message(const QString& what);
QString print_not_started_message(const QString& what, const QPrinter& printer);
QString print_not_finished_message(const QString& what, const QPrinter& printer);

class FormPrinter {
    Q_DECLARE_TR_FUNCTIONS(FormPrinter)

public:
    // Failures of the Print commands go to `messages`.
    explicit FormPrinter(MessageSink& messages);
    ~FormPrinter();
    FormPrinter(const FormPrinter&) = delete;
    FormPrinter& operator=(const FormPrinter&) = delete;

    // The printer of every Print command. It starts as the system's default printer;
    // choose_printer changes it for every later print. Tests point it at a PDF file
    // (QPrinter::PdfFormat with an output file name) to print through the same path.
    QPrinter& printer();

    // Lets the user choose the printer and its settings for every later print.
    // Cancelling keeps the printer as it was.
    void choose_printer(QWidget* parent);

    // Prints the window's client area (without its menu bar) on one page of printer(),
    // at the physical size it has on the screen, shrunk only when it would not fit the
    // page. Returns what went wrong, in words for the user, or nothing when the page was
    // printed.
    std::optional<QString> print_form(QWidget& form);

    // What a window's Print command does: print_form, and a failure said in a message
    // box captioned "Print".
    void print_window(QWidget& form);

private:
    MessageSink& messages_;
    // Made on first use: asking the system for its printers takes a while.
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace varnet
