// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characteristic chart: surface angle (green) and transmitted torque (blue) over the
// whole servo travel, one pixel per percent, with red markers at the current position
// that turn silver as it moves on, leaving a trace until the chart is drawn again.
// It only draws: the points come from the model's characteristic sweep.

#include "model/linkage_solver.h"
#include "widgets/canvas.h"

#include <vector>

namespace varnet {

struct ChartState {
    int chart_org_x = 125;  // chart origin, pixels from the left edge; never changed
    int chart_org_y = 125;  // chart origin, pixels above the bottom edge; never changed
    int chart_height = 0;   // image height, recorded by draw_chart
    bool chart_ready = false;  // drawn: valid solves may move the markers
    bool first_marker = true;  // no marker since the last drawing, nothing to turn silver
    int mark_x = 0;       // input percent of the last red markers
    int mark_y = 0;       // surface percent of the last red surface marker
    int mark_torque = 0;  // torque percent of the last red torque marker
};

// Paints the chart white and leaves the pen black.
void clear_chart(Canvas& canvas);

// Draws the grid, then both curves through the sweep's valid points (an invalid step
// leaves a gap in both), then arms the markers.
void draw_chart(ChartState& chart, Canvas& canvas, const std::vector<CharacteristicPoint>& points);

// One line with the current pen, in chart coordinates (percent).
void draw_chart_line(const ChartState& chart, Canvas& canvas, int x1, int y1, int x2, int y2);

// Moves the markers to the pose's servo angle, surface angle and torque ratio.
void draw_chart_markers(ChartState& chart, Canvas& canvas, const LinkageState& pose);

// The chart's answer to a solve that found a valid pose: the markers follow once the
// chart is drawn.
void draw_chart_markers_if_ready(ChartState& chart, Canvas& canvas, const LinkageState& pose);

}  // namespace varnet
