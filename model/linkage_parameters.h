// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers that describe the simulated linkage and the fixed frame it lives in.
// Frame: millimetres, x right, y up; angles in degrees counter-clockwise from +x;
// torque in newton-centimetres.

namespace varnet {

// value is what the geometry uses; default_value is what a reset restores; min and max
// bound the Parameters window's steps.
struct LinkageParameter {
    double value;
    double default_value;
    double min;
    double max;
};

struct LinkageParameters {
    // The ruler may be stepped between 0.1 and 10 times; the stored pair of the first
    // version (1.0 and 0.1) admitted no step at all.
    LinkageParameter scale{1.0, 1.0, 0.1, 10.0};
    // 25.4 dots per inch is the figure at which the ruler shows one millimetre a pixel.
    LinkageParameter resolution{25.4, 25.4, 25.0, 3200.0};
    // The servo torque has no step bounds; its scroll bar bounds it (1 to 150 N.cm).
    LinkageParameter torq{40.0, 40.0, 1.0, 150.0};
    LinkageParameter hoff{200.0, 200.0, 20.0, 500.0};  // shaft this far left of the hinge
    LinkageParameter voff{0.0, 0.0, 0.0, 150.0};       // shaft this far below the hinge
    // lg and lc start above their defaults: a reset does not return to the start values.
    LinkageParameter lg{30.0, 10.0, 3.0, 100.0};  // control horn, hinge to rod hole
    LinkageParameter lc{20.0, 15.0, 3.0, 80.0};   // servo arm, shaft to rod hole
    LinkageParameter abc{90.0, 90.0, 0.0, 360.0};  // servo arm rest angle
    LinkageParameter ag{90.0, 90.0, 0.0, 360.0};   // control horn rest angle
    LinkageParameter lv{100.0, 100.0, 10.0, 300.0};  // surface, hinge to trailing edge

    // True when the rest layout, chart and markers no longer match the parameters and
    // must be rebuilt before the next drawing.
    bool geom_dirty = true;
};

// Degrees to radians as every trigonometric step of the solver has always used it.
// Deliberately not pi/180 (0.017453292519943295): the published figures of the
// analyser depend on this factor.
inline constexpr double deg2rad = 0.017453291966666666;

// The surface hinge, also the pivot of the control horn (mm).
inline constexpr double hinge_x = 400.0;
inline constexpr double hinge_y = 200.0;

}  // namespace varnet
