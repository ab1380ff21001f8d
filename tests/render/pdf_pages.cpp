// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_pages.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace varnet::test {

namespace {

// Runs a poppler tool to its end and returns its standard output; a failure to run is a
// test failure that names the tool.
QByteArray run_tool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << tool.toStdString() << ": " << process.errorString().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

}  // namespace

std::vector<QSizeF> pdf_page_sizes(const QString& pdf) {
    // pdfinfo names every page's size when asked for a range of pages.
    const QString info = QString::fromUtf8(run_tool("pdfinfo", {"-f", "1", "-l", "100000", pdf}));
    const QRegularExpression size_line(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    std::vector<QSizeF> sizes;
    for (auto match = size_line.globalMatch(info); match.hasNext();) {
        const auto found = match.next();
        sizes.emplace_back(found.captured(1).toDouble(), found.captured(2).toDouble());
    }
    return sizes;
}

QImage pdf_page_image(const QString& pdf, int page, int dpi) {
    const QString prefix = QFileInfo(pdf).absolutePath() + "/page-" + QString::number(page);
    run_tool("pdftoppm", {"-f", QString::number(page), "-l", QString::number(page), "-r", QString::number(dpi), "-png",
                          "-singlefile", pdf, prefix});
    return QImage(prefix + ".png");
}

QString pdf_text(const QString& pdf, int page) {
    QStringList arguments{"-layout"};
    if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    arguments << pdf << "-";
    // Ligatures as the letters they join: "ﬁ" reads "fi".
    return QString::fromUtf8(run_tool("pdftotext", arguments)).normalized(QString::NormalizationForm_KC);
}

}  // namespace varnet::test
