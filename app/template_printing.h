// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model template from the desktop program: on the printer of every Print command,
// and as a PDF file from the command line without a window.

#include "setup/model_file.h"

#include <QString>

#include <optional>
#include <ostream>
#include <string>

class QPrinter;

namespace varnet {

// What File > Print template... does with the open model: prints the template on
// `printer` (FormPrinter::printer()), portrait with the template's margins on the paper
// the printer has. Returns what went wrong, in words for the user, or nothing when every
// page was printed.
std::optional<QString> print_model_template(QPrinter& printer, const ModelProject& model);

// What `varnet-analyser --print-template PDF MODEL` asks for.
struct TemplatePrintRequest {
    std::string pdf_file;
    std::string model_file;
};

// Reads the model and writes its template as PDF on the locale's paper; the reason for a
// failure goes to `err`. Returns the exit status: 0 when written, 1 when the model could
// not be read or the PDF not written, 2 when the file is not a valid model.
int write_template_of_model_file(const TemplatePrintRequest& request, std::ostream& err);

}  // namespace varnet
