// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/template_printing.h"

#include "render/model_template.h"
#include "widgets/form_print.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPrinter>

#include <variant>

namespace varnet {

namespace {

// What the print's messages call it, in the windows' language.
QString template_words() { return QCoreApplication::translate("TemplatePrinting", "the model template"); }

}  // namespace

std::optional<QString> print_model_template(QPrinter& printer, const ModelProject& model) {
    if (!has_printer(printer)) return no_printer_message(template_words());
    // The paper is what the printer setup chose, since that is what lies in the printer;
    // the margins and the orientation are the template's own, for this print only: the
    // windows' Print commands keep the layout that was chosen for them.
    const QPageLayout chosen = printer.pageLayout();
    printer.setPageLayout(template_page_layout(chosen.pageSize()));
    const TemplatePaint outcome = paint_model_template(printer, model);
    printer.setPageLayout(chosen);
    switch (outcome) {
    case TemplatePaint::done: return std::nullopt;
    case TemplatePaint::not_started: return print_not_started_message(template_words(), printer);
    case TemplatePaint::not_finished: return print_not_finished_message(template_words(), printer);
    }
    return std::nullopt;
}

int write_template_of_model_file(const TemplatePrintRequest& request, std::ostream& err) {
    ModelReadResult read = read_model_file(request.model_file);
    if (const auto* failure = std::get_if<SetupError>(&read)) {
        err << "varnet-analyser: " << failure->message << '\n';
        return failure->kind == SetupErrorKind::invalid ? 2 : 1;
    }
    const ModelProject& model = std::get<ModelProject>(read);
    if (const auto failure = write_model_template_pdf(request.pdf_file, model, template_page_size(QLocale()))) {
        err << "varnet-analyser: " << *failure << '\n';
        return 1;
    }
    return 0;
}

}  // namespace varnet
