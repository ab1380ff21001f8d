// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the view and chart tests share: the process-wide linkage, chart and images put
// back to their start values for every test, hooks that move the chart's markers as the
// desktop program's do, and pixel helpers whose failures name colours and places.

#include "model/linkage_solver.h"
#include "widgets/canvas.h"
#include "render/chart.h"
#include "render/view_images.h"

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

// Forwards valid solves to the chart, as the main window does.
class ChartHooks : public LinkageHooks {
public:
    void valid_pose_solved() override { draw_chart_markers_if_ready(); }
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rest layout and chart of a geometry rebuild, as the refresh cycle runs it.
    void rebuild_geometry();

    ChartHooks hooks;
};

}  // namespace varnet::test
