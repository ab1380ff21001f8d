// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_print.h"

#include "widgets/message_box.h"

#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace varnet {

namespace {

QString printer_label(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

// A window's menu bar belongs to its frame, not to what the window shows.
QRect client_area(const QWidget& form) {
    QRect area = form.rect();
    const auto* menu = form.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (menu && menu->isVisibleTo(&form)) area.setTop(menu->geometry().bottom() + 1);
    return area;
}

// The window keeps its physical size: screen pixels become printer dots in the ratio of
// the two resolutions. A window larger than the printable area is shrunk to fit it, so
// that it stays on one page whole.
QSizeF size_on_paper(const QWidget& form, QSize pixels, const QPrinter& printer) {
    QSizeF size(pixels.width() * double(printer.resolution()) / form.logicalDpiX(),
                pixels.height() * double(printer.resolution()) / form.logicalDpiY());
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    if (size.width() > page.width() || size.height() > page.height()) size.scale(page, Qt::KeepAspectRatio);
    return size;
}

// The dialog is Qt's print dialog, whose confirm button reads "Print"; here it prints
// nothing but keeps the choice for the Print commands.
void name_confirm_button(QPrintDialog& dialog) {
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (QPushButton* confirm = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
        confirm->setText(FormPrinter::tr("&Use this printer"));
}

}  // namespace

bool has_printer(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

FormPrinter::FormPrinter(MessageSink& messages) : messages_(messages) {}

// The print plug-in is unloaded with the application object: whoever owns the printer
// goes before that.
FormPrinter::~FormPrinter() = default;

QPrinter& FormPrinter::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void FormPrinter::choose_printer(QWidget* parent) {
    QPrintDialog dialog(&printer(), parent);
    dialog.setWindowTitle(tr("Printer Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    name_confirm_button(dialog);
    dialog.exec();
}

void FormPrinter::print_window(QWidget& form) {
    if (const auto failure = print_form(form)) messages_.show_message(*failure, tr("Print"));
}

std::optional<QString> FormPrinter::print_form(QWidget& form) {
    QPrinter& printer = this->printer();
    const QString window = tr("the window \"%1\"").arg(form.windowTitle());
    if (!has_printer(printer)) return no_printer_message(window);
    const QPixmap image = form.grab(client_area(form));
    QPainter painter;
    if (!painter.begin(&printer)) return print_not_started_message(window, printer);
    painter.drawPixmap(QRectF(QPointF(0, 0), size_on_paper(form, image.deviceIndependentSize().toSize(), printer)),
                       image, QRectF(image.rect()));
    if (!painter.end()) return print_not_finished_message(window, printer);
    return std::nullopt;
}

QString no_printer_message(const QString& what) {
    return FormPrinter::tr("No printer is installed on this computer, so %1 could not be printed. Install a printer, "
                           "or choose \"Print to File (PDF)\" in File > Printer Setup of the main window, then print "
                           "again.")
        .arg(what);
}

QString print_not_started_message(const QString& what, const QPrinter& printer) {
    return FormPrinter::tr("Printing %1 could not start on \"%2\". Check that the printer is switched on and "
                           "connected (or, when printing to a file, that its folder exists and may be written to), "
                           "then print again.")
        .arg(what, printer_label(printer));
}

QString print_not_finished_message(const QString& what, const QPrinter& printer) {
    return FormPrinter::tr("Printing %1 on \"%2\" did not finish. Check the printer, then print again.")
        .arg(what, printer_label(printer));
}

}  // namespace varnet
