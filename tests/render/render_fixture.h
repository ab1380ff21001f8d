// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the view and chart tests share: a linkage, chart and images of their own at their
// start values for every test, solves that move the chart's markers as the desktop
// program's do, and pixel helpers whose failures name colours and places.

#include "model/linkage_solver.h"
#include "render/chart.h"
#include "render/view_images.h"
#include "widgets/canvas.h"

#include <gtest/gtest.h>

#include <compare>
#include <ostream>
#include <set>
#include <string>

namespace varnet::test {

std::string colour_name(QRgb colour);

struct Pixel {
    int x, y;
    auto operator<=>(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p);

// Every pixel of `image` that has exactly `colour`.
std::set<Pixel> pixels_of(const QImage& image, QRgb colour);

// The pixels a dot centred on (cx, cy) lights inside `image`: its 4 x 4 box without the
// corners.
std::set<Pixel> dot_pixels(int cx, int cy, const QImage& image);

class RenderTest : public ::testing::Test {
protected:
    // Everything back to its start values, as a new program has it.
    void SetUp() override;

    // The rest layout and chart of a geometry rebuild, as the refresh cycle runs it.
    void rebuild_geometry();
    // The chart cleared and drawn again from a sweep of the current linkage.
    void redraw_chart();
    // Solves at `servo_angle` and, when the pose is valid, moves the chart's markers, as
    // the main window does.
    void solve_at(double servo_angle);

    LinkageParameters params;
    LinkageState state;
    ChartState chart;
    ViewImages images;
};

}  // namespace varnet::test
