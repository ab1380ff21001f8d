// SPDX-License-Identifier: GPL-3.0-or-later
// The one print path, printing to a PDF file, and what the user is told when it fails.
#include "analyser_fixture.h"

#include "../render/pdf_pages.h"
#include "app/model_document.h"
#include "app/template_printing.h"

#include "widgets/form_print.h"
#include "windows/geometry_window.h"
#include "windows/parameters_window.h"

#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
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
    QImage rendered_page(int dpi) const { return test::pdf_page_image(pdf_path(), 1, dpi); }
    int page_count() const { return int(test::pdf_page_sizes(pdf_path()).size()); }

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

// File > Print template... prints on the shared printer, on the paper chosen for it,
// and leaves the printer's layout to the windows' Print commands as it was.
TEST_F(Printing, modelTemplatePrintsOnThePrintersPaperAndLeavesItsLayout) {
    ModelProject model;
    model.name = "Trainer";
    model.surfaces.resize(4);
    for (std::size_t i = 0; i < model.surfaces.size(); ++i) model.surfaces[i].name = "Surface " + std::to_string(i);
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QSizeF points;
    } cases[] = {{"Letter", QPageSize::Letter, test::letter_points}, {"A4", QPageSize::A4, test::a4_points}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        print_to(pdf_path());
        printer().setPageSize(QPageSize(c.paper));
        printer().setPageOrientation(QPageLayout::Landscape);
        const QPageLayout chosen = printer().pageLayout();
        const auto failure = print_model_template(printer(), model);
        EXPECT_FALSE(failure) << failure->toStdString();
        EXPECT_TRUE(printer().pageLayout().isEquivalentTo(chosen));
        const std::vector<QSizeF> pages = test::pdf_page_sizes(pdf_path());
        ASSERT_EQ(pages.size(), 2u);
        // Portrait on the chosen paper, although the printer was set to landscape.
        for (const QSizeF& page : pages) {
            EXPECT_NEAR(page.width(), c.points.width(), 0.5);
            EXPECT_NEAR(page.height(), c.points.height(), 0.5);
        }
    }
}

// The File menu's item waits for a model, then prints the open one: the example
// trainer's four surfaces fill two pages.
TEST_F(Printing, theFileItemPrintsTheOpenModelsTemplate) {
    QAction& item = *windows->main->ui.PrintTemplate1;
    EXPECT_FALSE(item.isEnabled());
    ASSERT_TRUE(windows->model->open_model(VARNET_EXAMPLES_FOLDER "/trainer.vmodel"));
    ASSERT_TRUE(item.isEnabled());
    print_to(pdf_path());
    item.trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(page_count(), 2);
}

TEST_F(Printing, modelTemplateWithoutAPrinterSaysSo) {
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName("");
    ModelProject model;
    model.surfaces.resize(1);
    const auto failure = print_model_template(printer(), model);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith("No printer is installed on this computer, so the model template could not be "
                                    "printed."))
        << failure->toStdString();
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
