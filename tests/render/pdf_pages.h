// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PDF file as a person gets it: its pages, their paper sizes, their text, and a page
// rasterised at a known resolution, through poppler's tools run as child processes.

#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

namespace varnet::test {

// Each page's size in points (1/72 inch), in order; empty when pdfinfo could not read the
// file.
std::vector<QSizeF> pdf_page_sizes(const QString& pdf);

// Page `page` (from 1) rendered at `dpi` in colour; a null image when pdftoppm failed.
// The picture is written next to the PDF.
QImage pdf_page_image(const QString& pdf, int page, int dpi);

// The text of page `page` (from 1), or of the whole file for page 0, ligatures undone.
QString pdf_text(const QString& pdf, int page = 0);

// Paper sizes in points.
inline const QSizeF a4_points{595.276, 841.89};
inline const QSizeF letter_points{612, 792};

}  // namespace varnet::test
