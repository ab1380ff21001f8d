// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces the template's pages are made of, each drawn at true size around its own
// origin: the check line, a lever (servo arm or control horn) at its rest angle, the push
// rod as a dimension line, lines of text.

#include "render/template_drawing.h"

#include <QStringList>

#include <limits>

namespace varnet {

inline constexpr double check_line_mm = 100.0;

// The 100 mm check line with flat ends and its label below it; the line starts at the
// origin.
Drawing check_line(const Typesetter& type);

// A servo arm on its shaft, or a control horn on its hinge: what the template shows of
// either is the same.
struct Lever {
    QString caption;     // "Servo arm"
    QString pivot;       // "shaft": where the lever turns
    double length_mm;    // pivot to rod hole
    double rest_angle;   // degrees counter-clockwise from the line toward the trailing edge
};

// The lever at true size with its pivot at the origin: its outline to cut, the pivot and
// rod hole crossed, its length written beside it, the line toward the trailing edge and
// the rest angle drawn from it, and a caption below that says it all in words.
Drawing lever_figure(const Lever& lever, const Typesetter& type);

// The push rod from hole to hole as a dimension line at true length when it is no longer
// than `room_mm`; only its length written when it is.
Drawing rod_dimension(double rod_length_mm, double room_mm, const Typesetter& type);

// Lines of text one under the other, the first at the origin, each cut short to
// `max_width_mm`.
Drawing text_lines(const QStringList& lines, TextStyle style, const Typesetter& type,
                   double max_width_mm = std::numeric_limits<double>::infinity());

// A length or an angle as the template writes it: one decimal.
QString one_decimal(double value);

}  // namespace varnet
