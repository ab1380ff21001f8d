// SPDX-License-Identifier: GPL-3.0-or-later
// The Servo load window's plot on its own: the line that marks where the servo stands now.
#include "windows/load_plot.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace varnet::testing {
namespace {

QImage plot_showing(std::optional<double> now_percent) {
    LoadPlot plot;
    plot.resize(400, 300);
    LoadPlot::Curves curves;
    curves.needed = {{-100, 12}, {0, 4}, {100, 12}};
    curves.servo_torque = 20;
    curves.now_percent = now_percent;
    plot.show_curves(curves);
    return plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The line is what the plot gains with a position: it must read at a glance, so dark, dense
// and sharp, at the screen's ratio whatever it is.
TEST(LoadPlot, marksTheServoNowWithADarkDenseLineOneColumnWide) {
    const QImage without = plot_showing(std::nullopt);
    const QImage with = plot_showing(30.0);
    ASSERT_EQ(with.size(), without.size());
    std::set<int> columns;
    int top = with.height();
    int bottom = -1;
    int changed = 0;
    int light = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            columns.insert(x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            ++changed;
            light += qGray(with.pixel(x, y)) >= 100;
        }
    }
    ASSERT_GT(changed, 0) << "no line";
    EXPECT_LE(double(columns.size()), with.devicePixelRatio()) << "one column of the window's pixels, not blurred";
    EXPECT_EQ(light, 0) << "every pixel of the line dark";
    const double covered = double(changed) / (double(columns.size()) * (bottom - top + 1));
    EXPECT_GE(covered, 0.45) << "dots dense enough to read as a line";
    // Over the plot from its foot to its top: at least half the plot's height.
    EXPECT_GE(bottom - top + 1, with.height() / 2);
}

}  // namespace
}  // namespace varnet::testing
