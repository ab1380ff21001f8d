// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characteristic chart: surface angle (green) and transmitted torque (blue) over the
// whole servo travel, one pixel per percent, with red markers at the current position
// that turn silver as it moves on, leaving a trace until the chart is rebuilt.

namespace varnet {

struct ChartState {
    int chart_org_x = 125;  // chart origin, pixels from the left edge; never changed
    int chart_org_y = 125;  // chart origin, pixels above the bottom edge; never changed
    int chart_height = 0;   // image height, recorded by build_chart
    bool chart_ready = false;  // built: valid solves may move the markers
    bool first_marker = true;  // no marker since the last build, nothing to turn silver
    int mark_x = 0;       // input percent of the last red markers
    int mark_y = 0;       // surface percent of the last red surface marker
    int mark_torque = 0;  // torque percent of the last red torque marker
};

// The process-wide chart, drawn on the user-interface thread only.
extern ChartState chart;

// Paints the chart white and leaves the pen black.
void clear_chart();

// Draws the grid, then sweeps the servo through the process-wide linkage and plots both
// curves, then arms the markers. Leaves the linkage as the sweep's last step solved it
// and servo_angle at 90: a caller that wants the current position shown solves again.
void build_chart();

// One line with the current pen, in chart coordinates (percent).
void draw_chart_line(int x1, int y1, int x2, int y2);

// Moves the markers to the current servo angle, surface angle and torque ratio.
void draw_chart_markers();

// The chart's answer to a solve that found a valid pose: the markers follow once the
// chart is built. The desktop program's LinkageHooks::valid_pose_solved calls this.
void draw_chart_markers_if_ready();

}  // namespace varnet
