// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The side view of the linkage, drawn to scale at one pixel per millimetre: servo shaft,
// servo arm, push rod, control horn and surface, around them a ten-centimetre ruler and
// a grid of 100-pixel squares through the hinge; and the multi-servo sketch.

#include "model/linkage_solver.h"
#include "render/view_images.h"

namespace varnet {

inline constexpr double mm_per_inch = 25.4;
inline constexpr double ruler_x = 300.0;  // left end of the ruler
inline constexpr double ruler_y = 380.0;  // its upper line; the lower line and ticks end 6 lower

// Draws `pose` into images.linkage_view and, while the multi-servo window is visible,
// the sketch into images.multi_servo. It only draws: it never solves and never rebuilds
// a changed geometry, which its callers do first.
void draw_linkage_view(ViewImages& images, const LinkageParameters& params, const LinkageState& pose);

// The linkage alone, into `view` over its fixed parts in `backdrop` (drawn again only
// when the parameters they depend on are not those of `drawn_for`).
void draw_linkage(Canvas& view, Canvas& backdrop, std::optional<std::array<double, 4>>& drawn_for,
                  const LinkageParameters& params, const LinkageState& pose);
void draw_linkage(LinkagePicture& picture, const LinkageParameters& params, const LinkageState& pose);

// The multi-servo sketch alone, as draw_linkage_view draws it.
void draw_multi_servo_sketch(Canvas& canvas);

}  // namespace varnet
