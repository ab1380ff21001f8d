// SPDX-License-Identifier: GPL-3.0-or-later
// The model template as PDF, measured on its pages rasterised by poppler: the check line
// and the levers at true size, the paper and the pages, and what is written.
#include "pdf_pages.h"

#include "render/model_template.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace varnet::test {
namespace {

constexpr int measure_dpi = 300;
constexpr double mm_per_inch = 25.4;
constexpr double template_margin_mm = 10.0;

double to_mm(double pixels) { return pixels / measure_dpi * mm_per_inch; }

ModelSurface surface_of(std::string name, SetupLinkage linkage, SurfaceRole role = SurfaceRole::other,
                        bool reverse = false) {
    ModelSurface surface;
    surface.name = std::move(name);
    surface.role = role;
    surface.reverse = reverse;
    surface.linkage = linkage;
    return surface;
}

ModelProject model_of(std::vector<ModelSurface> surfaces) {
    ModelProject model;
    model.name = "Trainer";
    model.surfaces = std::move(surfaces);
    return model;
}

// `count` surfaces of the start linkage, named "Surface 01" and on.
ModelProject numbered_model(int count, SetupLinkage linkage = {}) {
    std::vector<ModelSurface> surfaces;
    for (int i = 1; i <= count; ++i)
        surfaces.push_back(surface_of(QString::asprintf("Surface %02d", i).toStdString(), linkage));
    return model_of(surfaces);
}

// The longest horizontal run of dark pixels on any row: a line drawn across the page.
struct DarkRun {
    int row = -1;
    int start = 0;
    int length = 0;
};
DarkRun longest_dark_run(const QImage& image) {
    DarkRun longest;
    for (int y = 0; y < image.height(); ++y) {
        int start = 0;
        for (int x = 0; x <= image.width(); ++x) {
            const bool dark = x < image.width() && qGray(image.pixel(x, y)) < 90;
            if (dark) continue;
            if (x - start > longest.length) longest = {y, start, x - start};
            start = x + 1;
        }
    }
    return longest;
}

// The centres of the separate patches of pixels that `wanted` picks, in pixels: the
// crossings that mark the pivots and the rod holes.
std::vector<QPointF> patch_centres(const QImage& image, const std::function<bool(QRgb)>& wanted) {
    std::vector<bool> seen(std::size_t(image.width()) * std::size_t(image.height()), false);
    const auto index = [&image](int x, int y) { return std::size_t(y) * std::size_t(image.width()) + std::size_t(x); };
    std::vector<QPointF> centres;
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (seen[index(x0, y0)] || !wanted(image.pixel(x0, y0))) continue;
            std::vector<QPoint> todo{{x0, y0}};
            seen[index(x0, y0)] = true;
            QPointF sum;
            int count = 0;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                sum += p;
                ++count;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint n(p.x() + dx, p.y() + dy);
                        if (n.x() < 0 || n.y() < 0 || n.x() >= image.width() || n.y() >= image.height()) continue;
                        if (seen[index(n.x(), n.y())] || !wanted(image.pixel(n.x(), n.y()))) continue;
                        seen[index(n.x(), n.y())] = true;
                        todo.push_back(n);
                    }
                }
            }
            if (count >= 20) centres.push_back(sum / count);
        }
    }
    std::sort(centres.begin(), centres.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    return centres;
}

bool is_pivot_blue(QRgb c) { return qBlue(c) >= 180 && qRed(c) <= 90 && qGreen(c) <= 90; }
bool is_hole_red(QRgb c) { return qRed(c) >= 180 && qGreen(c) <= 90 && qBlue(c) <= 90; }

class ModelTemplate : public ::testing::Test {
protected:
    // The template written as `name` in the test's folder on `paper`; its path.
    QString write(const ModelProject& model, QPageSize::PageSizeId paper = QPageSize::A4,
                  const char* name = "template.pdf") const {
        const QString file = folder.filePath(name);
        const auto failure = write_model_template_pdf(file.toStdString(), model, QPageSize(paper));
        EXPECT_FALSE(failure) << *failure;
        return file;
    }

    QTemporaryDir folder;
};

TEST_F(ModelTemplate, checkLineIsOneHundredMillimetresLongInsideTheMargin) {
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
    } cases[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage page = pdf_page_image(write(numbered_model(1), c.paper), 1, measure_dpi);
        ASSERT_FALSE(page.isNull());
        const DarkRun line = longest_dark_run(page);
        EXPECT_NEAR(to_mm(line.length), 100.0, 0.5);
        EXPECT_NEAR(to_mm(line.start), template_margin_mm, 0.5);
    }
}

TEST_F(ModelTemplate, leversAreDrawnAtTrueSizeAndRestAngle) {
    SetupLinkage linkage;
    linkage.lc = 37.5;
    linkage.abc = 70;
    linkage.lg = 22;
    linkage.ag = 110;
    const QImage page = pdf_page_image(write(model_of({surface_of("Elevator", linkage)})), 1, measure_dpi);
    ASSERT_FALSE(page.isNull());
    const std::vector<QPointF> pivots = patch_centres(page, is_pivot_blue);
    const std::vector<QPointF> holes = patch_centres(page, is_hole_red);
    ASSERT_EQ(pivots.size(), 2u);
    ASSERT_EQ(holes.size(), 2u);

    // The servo arm is drawn left of the control horn; each rod hole lies beside its pivot.
    const struct {
        const char* name;
        std::size_t index;
        double length_mm;
        double rest_angle;
    } cases[] = {{"servo arm", 0, 37.5, 70}, {"control horn", 1, 22, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF pivot = pivots[c.index];
        const QPointF hole = holes[c.index];
        const QPointF arm = hole - pivot;
        EXPECT_NEAR(to_mm(std::hypot(arm.x(), arm.y())), c.length_mm, 0.5);
        // Up on the page is up on the model: the raster's y runs down.
        EXPECT_NEAR(std::atan2(-arm.y(), arm.x()) * 180 / std::numbers::pi, c.rest_angle, 1.0);
    }
}

TEST_F(ModelTemplate, rodIsDrawnAtItsRestLengthWhenItFitsAndWrittenWhenNot) {
    // Arm and horn both upright and of one length, shaft and hinge level: the rod is as
    // long as the shaft is far from the hinge.
    SetupLinkage parallel;
    parallel.lc = 20;
    parallel.lg = 20;
    parallel.abc = 90;
    parallel.ag = 90;
    parallel.voff = 0;
    parallel.hoff = 120;
    const QString fitting = write(model_of({surface_of("Rudder", parallel)}), QPageSize::A4, "fits.pdf");
    const QImage page = pdf_page_image(fitting, 1, measure_dpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(to_mm(longest_dark_run(page).length), 120.0, 0.5);
    EXPECT_TRUE(pdf_text(fitting).contains("Push rod: 120.0 mm from hole to hole at rest"));

    parallel.hoff = 400;
    const QString too_long = write(model_of({surface_of("Rudder", parallel)}), QPageSize::A4, "long.pdf");
    EXPECT_TRUE(pdf_text(too_long).contains("Push rod: 400.0 mm from hole to hole at rest (longer than the page"));
    // Nothing longer than the check line is drawn then.
    EXPECT_NEAR(to_mm(longest_dark_run(pdf_page_image(too_long, 1, measure_dpi)).length), 100.0, 0.5);
}

TEST_F(ModelTemplate, writesEachSurfaceWithItsTravelAndStatusWords) {
    SetupLinkage start;  // the program's start linkage: 45 degrees up at +100 %
    SetupLinkage low_arm;
    low_arm.abc = 50;  // the arm would turn to 5 degrees at +100 %, past its 10
    const struct {
        const char* name;
        ModelSurface surface;
        QStringList expected;
    } cases[] = {
        {"start linkage",
         surface_of("Left aileron", start, SurfaceRole::aileron_left),
         {"Left aileron", "aileron-left, channel 1", "At -100 %: surface 28.4°, throw 47.6 mm",
          "At +100 %: surface -27.8°, throw -46.7 mm", "Servo arm: shaft to rod hole 20.0 mm",
          "Control horn: hinge to rod hole 30.0 mm", "rest angle 90.0°"}},
        {"reversed",
         surface_of("Right aileron", start, SurfaceRole::aileron_right, true),
         {"aileron-right, channel 1, reversed", "At -100 %: surface -27.8°, throw -46.7 mm",
          "At +100 %: surface 28.4°, throw 47.6 mm"}},
        {"an end out of reach",
         surface_of("Flap", low_arm, SurfaceRole::flap_left),
         {"At +100 %: out of reach: the servo arm would leave its range", "rest angle 50.0°"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = pdf_text(write(model_of({c.surface})));
        for (const QString& expected : c.expected)
            EXPECT_TRUE(text.contains(expected))
                << "'" << expected.toStdString() << "' missing in:\n" << text.toStdString();
    }
}

TEST_F(ModelTemplate, firstPageNamesTheModelAndListsItsSurfaces) {
    const QString text = pdf_text(write(numbered_model(3)), 1);
    for (const char* expected : {"Trainer: linkage template",
                                 "100 mm: check with a ruler; print at 100 % (no fit to page)", "Surface 01",
                                 "Surface 02", "Surface 03"})
        EXPECT_TRUE(text.contains(expected)) << "'" << expected << "' missing in:\n" << text.toStdString();
}

TEST_F(ModelTemplate, paperAndPagesFollowThePaperAndTheSurfaces) {
    // Worked out from the layout's measures: the start linkage's surface (heading 6 mm,
    // the arm and the 30 mm horn side by side 48.65 mm, its 200.2 mm rod only written 4.5,
    // travel 9, three gaps of 3) is 77.15 mm high, 87.15 with the 10 mm between surfaces.
    // A page holds 271 mm on A4 and 253.4 on Letter (10 mm margins, 6 for the footer): three
    // surfaces (251.45) on either. The first page's head for sixteen surfaces (title 8, check
    // line 12.15, the list of 17 lines 76.5, gaps of 8) is 112.65 mm, which leaves room for
    // one more: 1 + 15 / 3 pages after it.
    const struct {
        const char* name;
        int surfaces;
        QPageSize::PageSizeId paper;
        QSizeF points;
        std::size_t pages;
    } cases[] = {
        {"one surface on A4", 1, QPageSize::A4, a4_points, 1},
        {"sixteen surfaces on A4", 16, QPageSize::A4, a4_points, 6},
        {"one surface on Letter", 1, QPageSize::Letter, letter_points, 1},
        {"sixteen surfaces on Letter", 16, QPageSize::Letter, letter_points, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = write(numbered_model(c.surfaces), c.paper);
        const std::vector<QSizeF> sizes = pdf_page_sizes(pdf);
        EXPECT_EQ(sizes.size(), c.pages);
        for (const QSizeF& size : sizes) {
            EXPECT_NEAR(size.width(), c.points.width(), 0.5);
            EXPECT_NEAR(size.height(), c.points.height(), 0.5);
        }
        // Every surface is drawn once: its name in the list and over its drawing.
        const QString text = pdf_text(pdf);
        for (int i = 1; i <= c.surfaces; ++i)
            EXPECT_EQ(text.count(QString::asprintf("Surface %02d", i)), 2) << i;
    }
}

// Ink only inside the margins, on every page: nothing runs off the paper's edge, whatever
// the surfaces measure.
TEST_F(ModelTemplate, nothingReachesIntoTheMargins) {
    SetupLinkage largest;
    largest.lc = 120;
    largest.lg = 120;
    largest.abc = 60;
    largest.ag = 120;
    largest.hoff = 500;
    SetupLinkage upright = largest;
    upright.abc = 90;
    upright.ag = 90;
    ModelProject long_names = numbered_model(4);
    long_names.name = std::string(200, 'M');
    for (ModelSurface& s : long_names.surfaces) s.name = std::string(200, 'W');
    const struct {
        const char* name;
        ModelProject model;
        QPageSize::PageSizeId paper;
    } cases[] = {{"sixteen surfaces", numbered_model(16), QPageSize::A4},
                 {"the longest levers at a slant", numbered_model(5, largest), QPageSize::A4},
                 {"the longest levers upright", numbered_model(5, upright), QPageSize::Letter},
                 {"the longest names", long_names, QPageSize::Letter}};
    constexpr int dpi = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = write(c.model, c.paper);
        const std::size_t pages = pdf_page_sizes(pdf).size();
        ASSERT_GT(pages, 0u);
        for (int page = 1; page <= int(pages); ++page) {
            const QImage image = pdf_page_image(pdf, page, dpi);
            ASSERT_FALSE(image.isNull());
            const double margin = (template_margin_mm - 0.5) / mm_per_inch * dpi;
            const QRectF inside(margin, margin, image.width() - 2 * margin, image.height() - 2 * margin);
            int outside = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 250 && !inside.contains(x + 0.5, y + 0.5)) ++outside;
            EXPECT_EQ(outside, 0) << "page " << page;
        }
    }
}

TEST_F(ModelTemplate, paperIsLetterOnlyWhereTheLocaleMeasuresAsTheUnitedStates) {
    const struct {
        const char* name;
        QLocale locale;
        QPageSize::PageSizeId paper;
    } cases[] = {{"United States", QLocale(QLocale::English, QLocale::UnitedStates), QPageSize::Letter},
                 {"Germany", QLocale(QLocale::German, QLocale::Germany), QPageSize::A4},
                 {"United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom), QPageSize::A4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(template_page_size(c.locale).id(), c.paper);
    }
}

TEST_F(ModelTemplate, aFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
    const QString not_a_folder = folder.filePath("plain-file");
    QFile(not_a_folder).open(QIODevice::WriteOnly);
    const struct {
        const char* name;
        QString file;
    } cases[] = {{"no such folder", folder.filePath("missing/template.pdf")},
                 {"a file where the folder should be", not_a_folder + "/template.pdf"},
                 {"a folder where the file should be", folder.path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure =
            write_model_template_pdf(c.file.toStdString(), numbered_model(1), QPageSize(QPageSize::A4));
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->starts_with("could not write the template " + c.file.toStdString() + ": ")) << *failure;
        EXPECT_EQ(failure->find('\n'), std::string::npos) << *failure;
    }
    // Only the plain file made above: no temporary file stayed behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"plain-file"});
}

}  // namespace
}  // namespace varnet::test
