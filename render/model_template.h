// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model template: every surface's servo arm and control horn at true size, to cut
// them and to set the linkage on the model by, with the rod length, the rest angles and
// the travel at the ends written beside them. The first page carries a 100 mm check line
// that tells whether the page was printed at 100 %.

#include "setup/model_file.h"

#include <QPageLayout>
#include <QPageSize>

#include <filesystem>
#include <optional>
#include <string>

class QLocale;
class QPagedPaintDevice;

namespace varnet {

// A4, or Letter where the locale measures in inches: the paper that is in the printer.
QPageSize template_page_size(const QLocale& locale);

// Portrait on `size` with margins that every printer can print inside.
QPageLayout template_page_layout(const QPageSize& size);

// How painting on a device went: a printer may refuse to start, or fail on the way.
enum class TemplatePaint { done, not_started, not_finished };

// Paints the whole template on `device`, in its page layout, a page after another; the
// device's resolution only decides how fine the lines are, never their size.
TemplatePaint paint_model_template(QPagedPaintDevice& device, const ModelProject& model);

// Writes the template as a PDF file on `page_size`. The file appears whole or not at
// all: it is written under a temporary name beside it and renamed when complete. Says
// what went wrong, on one line naming the file, or nothing when it was written.
std::optional<std::string> write_model_template_pdf(const std::filesystem::path& file, const ModelProject& model,
                                                    const QPageSize& page_size);

}  // namespace varnet
