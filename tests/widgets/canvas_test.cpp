// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/canvas.h"

#include "../render/render_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace varnet {
namespace {

using test::colour_name;

TEST(Pixel, truncatesTowardZero) {
    const struct {
        const char* name;
        double coordinate;
        int expected;
    } cases[] = {
        {"positive fraction", 199.7, 199},
        {"negative fraction above -1", -0.5, 0},
        {"negative fraction", -1.7, -1},
        {"whole number", 2.0, 2},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"far beyond int", 1e300, 1'000'000},
        {"far below int", -1e300, -1'000'000},
    };
    for (const auto& c : cases) EXPECT_EQ(pixel(c.coordinate), c.expected) << c.name;
}

struct Expected {
    int x, y;
    QRgb colour;
};

// Each case draws on a white 10 x 10 canvas with a red pen and a blue brush.
struct DrawingCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    std::vector<Expected> pixels;
};

std::vector<DrawingCase> drawing_cases() {
    return {
        {"a line leaves out its end pixel",
         [](Canvas& c) { c.move_to(2, 2); c.line_to(6, 2); },
         {{2, 2, clRed}, {5, 2, clRed}, {6, 2, clWhite}, {1, 2, clWhite}}},
        {"a line drawn backwards leaves out its end pixel too",
         [](Canvas& c) { c.move_to(6, 4); c.line_to(2, 4); },
         {{6, 4, clRed}, {3, 4, clRed}, {2, 4, clWhite}}},
        {"a diagonal lights one pixel a step",
         [](Canvas& c) { c.move_to(0, 0); c.line_to(3, 3); },
         {{0, 0, clRed}, {1, 1, clRed}, {2, 2, clRed}, {3, 3, clWhite}, {1, 0, clWhite}}},
        {"a path goes on from the end of the last line",
         [](Canvas& c) { c.move_to(1, 1); c.line_to(4, 1); c.set_pen_color(clGreen); c.line_to(4, 4); },
         {{3, 1, clRed}, {4, 1, clGreen}, {4, 3, clGreen}, {4, 4, clWhite}}},
        {"a line from outside the image is clipped",
         [](Canvas& c) { c.move_to(-5, 1); c.line_to(20, 1); },
         {{0, 1, clRed}, {9, 1, clRed}, {0, 0, clWhite}}},
        {"a fill leaves out the right and bottom edges",
         [](Canvas& c) { c.fill_rect(1, 1, 4, 3); },
         {{1, 1, clBlue}, {3, 2, clBlue}, {4, 1, clWhite}, {1, 3, clWhite}, {0, 0, clWhite}}},
        {"a 4 x 4 ellipse is its box without the corners",
         [](Canvas& c) { c.ellipse(2, 2, 6, 6); },
         {{3, 2, clRed}, {2, 3, clRed}, {5, 4, clRed}, {4, 5, clRed}, {2, 2, clWhite}, {5, 5, clWhite},
          {6, 3, clWhite}, {3, 6, clWhite}}},
        {"a 6 x 6 ellipse has a one-pixel rim in the pen around the brush",
         [](Canvas& c) { c.ellipse(0, 0, 6, 6); },
         {{2, 0, clRed}, {0, 2, clRed}, {5, 3, clRed}, {3, 5, clRed}, {1, 1, clBlue}, {2, 2, clBlue},
          {4, 4, clBlue}, {0, 0, clWhite}, {5, 5, clWhite}, {6, 3, clWhite}}},
        {"an ellipse across the corner is clipped, its rim where the whole ellipse has it",
         [](Canvas& c) { c.ellipse(-2, -2, 2, 2); },
         {{0, 0, clBlue}, {1, 0, clRed}, {0, 1, clRed}, {1, 1, clWhite}}},
        {"a pixel outside the image is ignored",
         [](Canvas& c) { c.set_pixel(10, 0, clGreen); c.set_pixel(-1, 0, clGreen); c.set_pixel(9, 9, clGreen); },
         {{9, 0, clWhite}, {0, 0, clWhite}, {9, 9, clGreen}}},
        {"more pixels than the canvas keeps apart as rectangles",
         [](Canvas& c) { for (int i = 0; i < 100; ++i) c.set_pixel(i % 10, (i * 7) % 10, clGreen); },
         {{0, 0, clGreen}, {9, 3, clGreen}}},
    };
}

TEST(Canvas, drawsByItsPixelRules) {
    for (const DrawingCase& c : drawing_cases()) {
        Canvas canvas(10, 10);
        canvas.set_pen_color(clRed);
        canvas.set_brush_color(clBlue);
        c.draw(canvas);
        for (const Expected& e : c.pixels) {
            EXPECT_EQ(colour_name(canvas.image().pixel(e.x, e.y)), colour_name(e.colour))
                << c.name << ", pixel (" << e.x << ", " << e.y << ")";
        }
    }
}

// Every pixel that differs between two images lies within one of `rects`.
void expect_changes_within(const QImage& before, const QImage& after, const std::vector<QRect>& rects,
                           const char* when) {
    QRegion area;
    for (const QRect& rect : rects) area += rect;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                EXPECT_TRUE(area.contains(QPoint(x, y))) << when << ", pixel (" << x << ", " << y << ")";
            }
        }
    }
}

void fill_whole(Canvas& canvas, QRgb colour) {
    canvas.set_brush_color(colour);
    canvas.fill_rect(0, 0, canvas.width(), canvas.height());
}

// The views are cleared and drawn anew on every tick; the canvas renews and reports only
// what drawing touched, which must never leave a stale pixel or hide a changed one.
TEST(Canvas, clearsAndReportsEveryPixelItDrew) {
    for (const DrawingCase& c : drawing_cases()) {
        SCOPED_TRACE(c.name);
        Canvas canvas(10, 10);
        canvas.set_pen_color(clRed);
        const QImage white = canvas.image().copy();
        for (QRgb brush : {clBlue, clWhite}) {
            canvas.set_brush_color(brush);
            c.draw(canvas);
            const QImage drawn = canvas.image().copy();
            expect_changes_within(white, drawn, canvas.take_drawn_area(), "drawing");
            fill_whole(canvas, clWhite);
            EXPECT_EQ(canvas.image(), white);
            expect_changes_within(drawn, white, canvas.take_drawn_area(), "clearing");
        }
        // A picture plain in another colour is filled whole.
        fill_whole(canvas, clBlue);
        c.draw(canvas);
        fill_whole(canvas, clWhite);
        EXPECT_EQ(canvas.image(), white);
    }
}

// A view restored from a base of its fixed parts before each drawing of its moving parts.
TEST(Canvas, restoresItsBaseWhereverItDrewSince) {
    for (const DrawingCase& c : drawing_cases()) {
        SCOPED_TRACE(c.name);
        Canvas base(10, 10);
        base.set_pen_color(clSilver);
        base.move_to(0, 5);
        base.line_to(10, 5);
        Canvas canvas(10, 10);
        canvas.restore(base);
        EXPECT_EQ(canvas.image(), base.image());
        canvas.take_drawn_area();
        canvas.set_pen_color(clRed);
        canvas.set_brush_color(clBlue);
        c.draw(canvas);
        const QImage drawn = canvas.image().copy();
        canvas.take_drawn_area();
        canvas.restore(base);
        EXPECT_EQ(canvas.image(), base.image());
        expect_changes_within(drawn, base.image(), canvas.take_drawn_area(), "restoring");
        // The base changes where the picture did not draw: the picture follows it there too.
        base.set_pixel(0, 0, clGreen);
        c.draw(canvas);
        canvas.restore(base);
        EXPECT_EQ(canvas.image(), base.image());
    }
}

}  // namespace
}  // namespace varnet
