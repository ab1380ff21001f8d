// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/canvas.h"

#include "../render/render_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace varnet {
namespace {

using test::colour_name;

// Checks Canvas pixel by pixel, mostly with one shared table of drawings that is run at ratio 1
// and at ratio 2. The same drawings serve three checks: which pixels they light, whether clearing
// removes them and reports the right areas, and whether restoring a base picture undoes them. The
// last two compare copies of the whole image taken before and after a step. Taking the drawn area
// also empties it, so the place of each take_drawn_area call decides which steps a report covers.
// Small tables beside these cover the cutting of coordinates and the size of the image.
TEST(Pixel, truncatesTowardZero) {
    // Rounding down would differ from cutting only below zero: -1.7 gives -1 here, not -2. NaN and
    // values beyond int need their own rows because converting them to int directly is undefined;
    // pixel() turns NaN into 0 and clamps the others to a million either way.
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

// Each case draws on a white canvas of 10 x 10 logical pixels with a red pen and a blue
// brush, at ratio 1 and at ratio 2, where the canvas has 20 x 20 device pixels: there areas
// grow, lines and points stay one device pixel wide, and coordinates are cut at the device
// pixel. Expected pixels are device pixels.
struct DrawingCase {
    const char* name;
    // Some tests run this more than once on the same canvas, so a drawing with lines must begin
    // with move_to and not count on where the pen was left. The brush may also be another colour
    // than blue, as the clearing test sets it.
    std::function<void(Canvas&)> draw;
    std::vector<Expected> pixels;
    // Coordinates are multiplied by the ratio before they are cut. A line from 2 to 6 thus lights
    // device columns 4 to 11 and leaves 12 white, and 2.5 becomes column 5, where cutting first
    // would give 4. The neighbours listed as white show that the line did not grow thicker.
    std::vector<Expected> at_ratio_2;
};

// The ellipse rows follow from testing pixel centres against the curve, with offsets doubled. In
// the 4 x 4 box at (2, 2), the corner pixel has offsets -3 and -3: 9 * 16 + 9 * 16 = 288 exceeds
// 16 * 16 = 256, so it stays white. Its right neighbour has -1 and -3, giving 160, so it is lit. A
// lit pixel takes the pen's colour if one of its four direct neighbours is outside the ellipse,
// and the brush's colour otherwise.
std::vector<DrawingCase> drawing_cases() {
    return {
        {"a line leaves out its end pixel",
         [](Canvas& c) { c.move_to(2, 2); c.line_to(6, 2); },
         {{2, 2, clRed}, {5, 2, clRed}, {6, 2, clWhite}, {1, 2, clWhite}},
         {{4, 4, clRed}, {11, 4, clRed}, {12, 4, clWhite}, {3, 4, clWhite}, {4, 5, clWhite}, {8, 3, clWhite}}},
        {"a line drawn backwards leaves out its end pixel too",
         [](Canvas& c) { c.move_to(6, 4); c.line_to(2, 4); },
         {{6, 4, clRed}, {3, 4, clRed}, {2, 4, clWhite}},
         {{12, 8, clRed}, {5, 8, clRed}, {4, 8, clWhite}, {8, 9, clWhite}}},
        {"a vertical line is one pixel wide",
         [](Canvas& c) { c.move_to(3, 1); c.line_to(3, 5); },
         {{3, 1, clRed}, {3, 4, clRed}, {3, 5, clWhite}, {4, 2, clWhite}},
         {{6, 2, clRed}, {6, 9, clRed}, {6, 10, clWhite}, {7, 5, clWhite}, {5, 5, clWhite}}},
        {"a diagonal lights one pixel a step",
         [](Canvas& c) { c.move_to(0, 0); c.line_to(3, 3); },
         {{0, 0, clRed}, {1, 1, clRed}, {2, 2, clRed}, {3, 3, clWhite}, {1, 0, clWhite}},
         {{0, 0, clRed}, {1, 1, clRed}, {5, 5, clRed}, {6, 6, clWhite}, {1, 0, clWhite}, {0, 1, clWhite}}},
        {"a half-pixel coordinate is cut to the pixel, at ratio 2 the odd device column",
         [](Canvas& c) { c.move_to(2.5, 1); c.line_to(2.5, 4); },
         {{2, 1, clRed}, {2, 3, clRed}, {3, 2, clWhite}},
         {{5, 2, clRed}, {5, 7, clRed}, {4, 3, clWhite}, {6, 3, clWhite}}},
        {"a path goes on from the end of the last line",
         [](Canvas& c) { c.move_to(1, 1); c.line_to(4, 1); c.set_pen_color(clGreen); c.line_to(4, 4); },
         {{3, 1, clRed}, {4, 1, clGreen}, {4, 3, clGreen}, {4, 4, clWhite}},
         {{7, 2, clRed}, {8, 2, clGreen}, {8, 7, clGreen}, {8, 8, clWhite}}},
        {"a line from outside the image is clipped",
         [](Canvas& c) { c.move_to(-5, 1); c.line_to(20, 1); },
         {{0, 1, clRed}, {9, 1, clRed}, {0, 0, clWhite}},
         {{0, 2, clRed}, {19, 2, clRed}, {0, 3, clWhite}}},
        {"a fill leaves out the right and bottom edges",
         [](Canvas& c) { c.fill_rect(1, 1, 4, 3); },
         {{1, 1, clBlue}, {3, 2, clBlue}, {4, 1, clWhite}, {1, 3, clWhite}, {0, 0, clWhite}},
         {{2, 2, clBlue}, {7, 5, clBlue}, {8, 2, clWhite}, {2, 6, clWhite}, {1, 1, clWhite}}},
        {"a 4 x 4 ellipse is its box without the corners",
         [](Canvas& c) { c.ellipse(2, 2, 6, 6); },
         {{3, 2, clRed}, {2, 3, clRed}, {5, 4, clRed}, {4, 5, clRed}, {2, 2, clWhite}, {5, 5, clWhite},
          {6, 3, clWhite}, {3, 6, clWhite}},
         // At ratio 2 an 8 x 8 box: a rim of one device pixel around the brush.
         {{7, 4, clRed}, {4, 7, clRed}, {11, 8, clRed}, {8, 11, clRed}, {7, 5, clBlue}, {8, 8, clBlue},
          {4, 4, clWhite}, {12, 7, clWhite}, {7, 12, clWhite}}},
        {"a 6 x 6 ellipse has a one-pixel rim in the pen around the brush",
         [](Canvas& c) { c.ellipse(0, 0, 6, 6); },
         {{2, 0, clRed}, {0, 2, clRed}, {5, 3, clRed}, {3, 5, clRed}, {1, 1, clBlue}, {2, 2, clBlue},
          {4, 4, clBlue}, {0, 0, clWhite}, {5, 5, clWhite}, {6, 3, clWhite}},
         {{5, 0, clRed}, {5, 1, clBlue}, {0, 5, clRed}, {11, 6, clRed}, {6, 6, clBlue}, {12, 6, clWhite}}},
        {"an ellipse across the corner is clipped, its rim where the whole ellipse has it",
         [](Canvas& c) { c.ellipse(-2, -2, 2, 2); },
         {{0, 0, clBlue}, {1, 0, clRed}, {0, 1, clRed}, {1, 1, clWhite}},
         {{0, 0, clBlue}, {3, 0, clRed}, {0, 3, clRed}, {3, 3, clWhite}}},
        {"a pixel outside the image is ignored, at ratio 2 one device pixel",
         [](Canvas& c) { c.set_pixel(10, 0, clGreen); c.set_pixel(-1, 0, clGreen); c.set_pixel(9, 9, clGreen); },
         {{9, 0, clWhite}, {0, 0, clWhite}, {9, 9, clGreen}},
         {{19, 0, clWhite}, {0, 0, clWhite}, {18, 18, clGreen}, {19, 19, clWhite}, {19, 18, clWhite}}},
        {"more pixels than the canvas keeps apart as rectangles",
         [](Canvas& c) { for (int i = 0; i < 100; ++i) c.set_pixel(i % 10, (i * 7) % 10, clGreen); },
         {{0, 0, clGreen}, {9, 3, clGreen}},
         {{0, 0, clGreen}, {18, 6, clGreen}, {19, 7, clWhite}}},
    };
}

std::vector<std::pair<DrawingCase, double>> each_case_at_each_ratio() {
    std::vector<std::pair<DrawingCase, double>> cases;
    for (const DrawingCase& c : drawing_cases()) {
        // The cases are copied into the pairs, since the table they come from is gone once the
        // loop ends.
        for (const double ratio : {1.0, 2.0}) cases.emplace_back(c, ratio);
    }
    return cases;
}

TEST(Canvas, drawsByItsPixelRules) {
    for (const auto& [c, ratio] : each_case_at_each_ratio()) {
        // A new canvas for each pair, so that no pixel or pen position carries over from the
        // drawing before.
        Canvas canvas(10, 10, ratio);
        canvas.set_pen_color(clRed);
        canvas.set_brush_color(clBlue);
        c.draw(canvas);
        // Comparing doubles with == is exact here, as the ratio is one of the literals 1.0 and
        // 2.0.
        for (const Expected& e : ratio == 1.0 ? c.pixels : c.at_ratio_2) {
            EXPECT_EQ(colour_name(canvas.image().pixel(e.x, e.y)), colour_name(e.colour))
                << c.name << ", ratio " << ratio << ", pixel (" << e.x << ", " << e.y << ")";
        }
    }
}

TEST(Canvas, hasTheDevicePixelsOfItsRatioAndKeepsItsLogicalSize) {
    const struct {
        double ratio;
        QSize device;
    } cases[] = {{1.0, {10, 6}}, {2.0, {20, 12}}, {1.5, {15, 9}}, {1.25, {13, 8}}};
    for (const auto& c : cases) {
        Canvas canvas(10, 6, c.ratio);
        EXPECT_EQ(canvas.image().size(), c.device) << "ratio " << c.ratio;
        EXPECT_EQ(canvas.image().devicePixelRatio(), c.ratio);
        EXPECT_EQ(canvas.width(), 10);
        EXPECT_EQ(canvas.height(), 6);
    }
    // Moved to another screen: white again at the new size, and all of it reported.
    Canvas canvas(10, 6);
    canvas.set_pixel(1, 1, clRed);
    // Empties the report, so the area checked at the end can only come from set_ratio.
    canvas.take_drawn_area();
    canvas.set_ratio(2.0);
    EXPECT_EQ(canvas.image().size(), QSize(20, 12));
    // 20 x 12 device pixels make 240, so the red pixel set before must be gone as well.
    EXPECT_EQ(test::pixels_of(canvas.image(), clWhite).size(), 240u) << "all white";
    EXPECT_EQ(canvas.take_drawn_area(), std::vector<QRect>{QRect(0, 0, 20, 12)});
}

// The result is the device pixel's position given back in logical units. At ratio 2, 199.7 becomes
// 399.4, is cut to 399 and comes back as 199.5; -0.7 becomes -1.4, then -1, then -0.5.
TEST(Canvas, resolvesCoordinatesToItsDevicePixels) {
    const struct {
        double ratio, coordinate, expected;
    } cases[] = {
        {1.0, 199.7, 199.0}, {1.0, -0.5, 0.0}, {2.0, 199.7, 199.5}, {2.0, 199.2, 199.0}, {2.0, -0.7, -0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Canvas(1, 1, c.ratio).resolved(c.coordinate), c.expected)
            << "ratio " << c.ratio << ", coordinate " << c.coordinate;
    }
}

// Every pixel that differs between two images lies within one of `rects`.
void expect_changes_within(const QImage& before, const QImage& after, const std::vector<QRect>& rects,
                           const char* when) {
    // The check goes one way: a report may cover pixels that did not change. A diagonal from (0,
    // 0) to (3, 3) lights three pixels but reports its 4 x 4 box. Both images must have the same
    // size, as they are read at the same positions.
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

// The canvas's own logical size covers every device pixel at the ratios used here, which makes
// fill_rect take its path for a whole picture. There, a picture already based on the same colour
// is refilled only where it was drawn on since. The brush keeps this colour afterwards, so a
// caller that needs another must set it again.
void fill_whole(Canvas& canvas, QRgb colour) {
    canvas.set_brush_color(colour);
    canvas.fill_rect(0, 0, canvas.width(), canvas.height());
}

// The views are cleared and drawn anew on every tick; the canvas renews and reports only
// what drawing touched, which must never leave a stale pixel or hide a changed one.
TEST(Canvas, clearsAndReportsEveryPixelItDrew) {
    for (const auto& [c, ratio] : each_case_at_each_ratio()) {
        SCOPED_TRACE(::testing::Message() << c.name << ", ratio " << ratio);
        Canvas canvas(10, 10, ratio);
        canvas.set_pen_color(clRed);
        // copy() gives the image pixels of its own, so later drawing on the canvas cannot change
        // what is compared.
        const QImage white = canvas.image().copy();
        // The second round draws on a canvas that was cleared rather than newly made, so it also
        // shows that clearing left the canvas's records in order. Its white brush fills shapes in
        // the very colour of the background.
        for (QRgb brush : {clBlue, clWhite}) {
            canvas.set_brush_color(brush);
            c.draw(canvas);
            const QImage drawn = canvas.image().copy();
            // Taking the area here leaves the report empty, so the one taken after clearing must
            // name the cleared pixels itself.
            expect_changes_within(white, drawn, canvas.take_drawn_area(), "drawing");
            fill_whole(canvas, clWhite);
            EXPECT_EQ(canvas.image(), white);
            expect_changes_within(drawn, white, canvas.take_drawn_area(), "clearing");
        }
        // A picture plain in another colour is filled whole.
        fill_whole(canvas, clBlue);
        // The brush is still blue from the fill, so filled parts of the drawing merge with the
        // background and mainly the pen's lines stand out.
        c.draw(canvas);
        fill_whole(canvas, clWhite);
        // Had the white fill renewed only what was drawn since the blue one, blue would remain
        // around the drawing.
        EXPECT_EQ(canvas.image(), white);
    }
}

// A view restored from a base of its fixed parts before each drawing of its moving parts.
TEST(Canvas, restoresItsBaseWhereverItDrewSince) {
    for (const auto& [c, ratio] : each_case_at_each_ratio()) {
        SCOPED_TRACE(::testing::Message() << c.name << ", ratio " << ratio);
        Canvas base(10, 10, ratio);
        base.set_pen_color(clSilver);
        // A line across the middle gives the base something that many of the drawings cross, so a
        // restore that merely cleared to white would fail.
        base.move_to(0, 5);
        base.line_to(10, 5);
        Canvas canvas(10, 10, ratio);
        // The canvas has no base yet, so this first restore copies the whole image.
        canvas.restore(base);
        EXPECT_EQ(canvas.image(), base.image());
        // Drops the report of that full copy, which would let the check after the second restore
        // pass whatever it reported.
        canvas.take_drawn_area();
        canvas.set_pen_color(clRed);
        canvas.set_brush_color(clBlue);
        c.draw(canvas);
        const QImage drawn = canvas.image().copy();
        // Drops the drawing's own report too: the restore has to report the pixels it puts back,
        // or a view would go on showing the old ones.
        canvas.take_drawn_area();
        // Same base at the same revision, so only the areas drawn since the first restore are
        // copied.
        canvas.restore(base);
        EXPECT_EQ(canvas.image(), base.image());
        expect_changes_within(drawn, base.image(), canvas.take_drawn_area(), "restoring");
        // The base changes where the picture did not draw: the picture follows it there too.
        base.set_pixel(0, 0, clGreen);
        c.draw(canvas);
        // Setting a pixel raised the base's revision, so it no longer matches the one remembered
        // and the whole image is copied. Copying only the drawn areas would miss the green pixel
        // in drawings that stay clear of the corner.
        canvas.restore(base);
        EXPECT_EQ(canvas.image(), base.image());
    }
}

}  // namespace
}  // namespace varnet
