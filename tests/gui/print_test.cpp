// SPDX-License-Identifier: GPL-3.0-or-later
// The one print path, printing to a PDF file, and what the user is told when it fails.
#include "analyser_fixture.h"

#include "widgets/form_print.h"
#include "windows/geometry_window.h"
#include "windows/parameters_window.h"

#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace varnet::testing {
namespace {

class Printing : public AnalyserFixture {
protected:
    void TearDown() override {
        if (windows) printer().setOutputFileName(QString());  // back to the system's printer
        AnalyserFixture::TearDown();
    }
    // The printer of every Print command of the program's windows.
    QPrinter& printer() const { return windows->printer.printer(); }
    void print_to(const QString& file) const {
        printer().setOutputFormat(QPrinter::PdfFormat);
        printer().setOutputFileName(file);
    }
    QString pdf_path() const { return folder.filePath("window.pdf"); }
    // The page as a picture at `dpi`, by poppler's renderer.
    QImage rendered_page(int dpi) const {
        const QString prefix = folder.filePath("page");
        QProcess pdftoppm;
        pdftoppm.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf_path(), prefix});
        EXPECT_TRUE(pdftoppm.waitForFinished(30000)) << "pdftoppm: " << pdftoppm.errorString().toStdString();
        return QImage(prefix + ".png");
    }
    int page_count() const {
        QProcess pdfinfo;
        pdfinfo.start("pdfinfo", {pdf_path()});
        EXPECT_TRUE(pdfinfo.waitForFinished(30000)) << "pdfinfo: " << pdfinfo.errorString().toStdString();
        for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n'))
            if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
        return -1;
    }

    QTemporaryDir folder;
};

// The bounding box of the pixels of `colour` (within a small tolerance, for the
// compression of the image in the PDF).
QRect area_of_colour(const QImage& image, QColor colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= 6 && std::abs(pixel.green() - colour.green()) <= 6 &&
                std::abs(pixel.blue() - colour.blue()) <= 6)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST_F(Printing, printsTheWindowBelowItsMenuAtItsScreenSizeOnOnePage) {
    print_to(pdf_path());
    ParametersWindow& parameters = *windows->parameters;
    parameters.show();
    parameters.ui.Print1->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(page_count(), 1);

    // At the screen's resolution the page shows the window pixel for pixel: its
    // background spans the window less the menu bar.
    const QImage page = rendered_page(parameters.logicalDpiX());
    ASSERT_FALSE(page.isNull());
    const QRect window = area_of_colour(page, QColor(128, 128, 192));
    const QSize client(parameters.width(), parameters.height() - parameters.ui.MainMenu1->height());
    EXPECT_NEAR(window.width(), client.width(), 2);
    EXPECT_NEAR(window.height(), client.height(), 2);
}

TEST_F(Printing, printButtonsOfTheWindowsPrintOnePage) {
    struct Case {
        const char* name;
        std::function<void()> print;
    };
    const Case cases[] = {{"Geometry", [this] { windows->geometry->ui.Button1->click(); }},
                          {"Parameters", [this] { windows->parameters->ui.Print1->trigger(); }}};
    for (const Case& c : cases) {
        QFile::remove(pdf_path());
        print_to(pdf_path());
        c.print();
        EXPECT_EQ(page_count(), 1) << c.name;
        EXPECT_GT(QFile(pdf_path()).size(), 10000) << c.name;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(Printing, failureIsToldInPlainWords) {
    struct Case {
        const char* name;
        QString file;
        QString message_start;
    };
    // Without a printer Qt can only write PDF, and has no file to write it to.
    const Case cases[] = {
        {"no printer", "", "Print: No printer is installed on this computer, so the window \"Servo Geometry\" could "
                           "not be printed. Install a printer"},
        {"file in a missing folder", "/no-such-folder/window.pdf",
         "Print: Printing the window \"Servo Geometry\" could not start on \"/no-such-folder/window.pdf\"."}};
    for (const Case& c : cases) {
        messages.clear();
        printer().setOutputFileName(c.file);
        printer().setOutputFormat(QPrinter::PdfFormat);
        windows->geometry->ui.Button1->click();
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages[0].startsWith(c.message_start)) << c.name << ": " << messages[0].toStdString();
    }
}

TEST_F(Printing, printerSetupChoosesTheSharedPrinter) {
    bool dialog_seen = false;
    QPrinter* shared = &printer();
    QTimer::singleShot(0, [&dialog_seen, shared] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        dialog_seen = dialog != nullptr;
        if (dialog) {
            EXPECT_EQ(dialog->printer(), shared);
            dialog->reject();
        }
    });
    windows->printer.choose_printer(&main_window());
    EXPECT_TRUE(dialog_seen);
}

}  // namespace
}  // namespace varnet::testing
