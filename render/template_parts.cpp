// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/template_parts.h"

#include "model/linkage_parameters.h"
#include "platform/number_format.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace varnet {

namespace {

constexpr double outline_width_mm = 7.0;  // a lever's width to cut, around its centre line
constexpr double hole_diameter_mm = 1.6;  // a rod hole drilled for a 1.5 mm wire
constexpr double pivot_mark_mm = 4.0;     // half the length of a crossing line
constexpr double hole_mark_mm = 2.5;
constexpr double end_mark_mm = 3.0;       // half the height of the check line's end marks
constexpr double mark_pen_mm = 0.2;
const QColor guide_colour{110, 110, 110};

QPainterPath segment(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPainterPath circle(QPointF centre, double diameter) {
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}

Stroke crossing(QPointF centre, double half, const QColor& colour) {
    QPainterPath path = segment(centre - QPointF(half, 0), centre + QPointF(half, 0));
    path.addPath(segment(centre - QPointF(0, half), centre + QPointF(0, half)));
    return {path, colour, mark_pen_mm, false};
}

// The shape to cut: the centre line widened on both sides, with round ends around the
// pivot and the rod hole.
QPainterPath lever_outline(QPointF tip) {
    QPainterPathStroker stroker;
    stroker.setWidth(outline_width_mm);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(segment(QPointF(0, 0), tip));
}

}  // namespace

QString one_decimal(double value) { return QString::fromStdString(format_fixed(value, 1, ".")); }

Drawing check_line(const Typesetter& type) {
    Drawing d;
    QPainterPath path = segment({0, 0}, {check_line_mm, 0});
    path.addPath(segment({0, -end_mark_mm}, {0, end_mark_mm}));
    path.addPath(segment({check_line_mm, -end_mark_mm}, {check_line_mm, end_mark_mm}));
    d.strokes.push_back({path, Qt::black, 0.3, false});
    d.labels.push_back(type.label("100 mm: check with a ruler; print at 100 % (no fit to page)", TextStyle::body,
                                  {0, end_mark_mm + 1.5}, Qt::AlignLeft | Qt::AlignTop));
    return d;
}

Drawing lever_figure(const Lever& lever, const Typesetter& type) {
    // Page y runs down, the model's angles up from the line toward the trailing edge.
    const double radians = lever.rest_angle * deg2rad;
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const QPointF tip = direction * lever.length_mm;
    const double arc_radius = std::clamp(0.45 * lever.length_mm, 8.0, 20.0);
    const double reference_mm = std::max(35.0, tip.x() + 10.0);

    Drawing d;
    d.strokes.push_back({lever_outline(tip), Qt::black, 0.3, false});
    d.strokes.push_back({segment({0, 0}, tip), guide_colour, 0.15, true});
    d.strokes.push_back({segment({-6, 0}, {reference_mm, 0}), guide_colour, 0.2, true});
    QPainterPath arc;
    const QRectF arc_box(-arc_radius, -arc_radius, 2 * arc_radius, 2 * arc_radius);
    arc.arcMoveTo(arc_box, 0);
    arc.arcTo(arc_box, 0, lever.rest_angle);
    d.strokes.push_back({arc, guide_colour, 0.2, false});
    QPainterPath holes = circle({0, 0}, hole_diameter_mm);
    holes.addPath(circle(tip, hole_diameter_mm));
    d.strokes.push_back({holes, Qt::black, 0.15, false});
    // The crossings last, so that nothing drawn over them hides where the centres are.
    d.strokes.push_back(crossing({0, 0}, pivot_mark_mm, pivot_mark_colour));
    d.strokes.push_back(crossing(tip, hole_mark_mm, rod_hole_mark_colour));

    const QString length = one_decimal(lever.length_mm) + " mm";
    const QString angle = one_decimal(lever.rest_angle) + "°";
    // Beside the lever on its left, far enough off the outline for any rest angle the
    // setup allows (50 to 130 degrees, the lever rising).
    const QPointF left_of_lever(direction.y(), -direction.x());
    d.labels.push_back(type.label(length, TextStyle::body, tip / 2 + left_of_lever * 7.0,
                                  Qt::AlignRight | Qt::AlignVCenter));
    d.labels.push_back(type.label(angle, TextStyle::body, {arc_radius + 2, -1}, Qt::AlignLeft | Qt::AlignBottom));
    d.labels.push_back(type.label("toward the trailing edge", TextStyle::note, {arc_radius + 2, 1},
                                  Qt::AlignLeft | Qt::AlignTop));

    const double below = d.bounds().bottom() + 1.5;
    const double left = d.bounds().left();
    const QStringList caption{lever.caption + ": " + lever.pivot + " to rod hole " + length,
                              "rest angle " + angle + " from the dashed line"};
    Drawing words = text_lines(caption, TextStyle::body, type);
    words.translate({left, below});
    d.append(words);
    return d;
}

Drawing rod_dimension(double rod_length_mm, double room_mm, const Typesetter& type) {
    const QString length = "Push rod: " + one_decimal(rod_length_mm) + " mm from hole to hole at rest";
    Drawing d;
    if (rod_length_mm > room_mm) {
        d.labels.push_back(type.label(length + " (longer than the page: measure it out with a ruler)", TextStyle::body,
                                      {0, 0}, Qt::AlignLeft | Qt::AlignTop));
        return d;
    }
    d.labels.push_back(type.label(length, TextStyle::body, {0, 0}, Qt::AlignLeft | Qt::AlignTop));
    const double y = d.bounds().bottom() + end_mark_mm + 1;
    // The first hole's rim, not its centre, in line with the text above.
    const double from = hole_diameter_mm / 2;
    const double to = from + rod_length_mm;
    QPainterPath line = segment({from, y}, {to, y});
    line.addPath(segment({from, y - end_mark_mm}, {from, y + end_mark_mm}));
    line.addPath(segment({to, y - end_mark_mm}, {to, y + end_mark_mm}));
    d.strokes.push_back({line, Qt::black, 0.25, false});
    QPainterPath holes = circle({from, y}, hole_diameter_mm);
    holes.addPath(circle({to, y}, hole_diameter_mm));
    d.strokes.push_back({holes, Qt::black, 0.15, false});
    return d;
}

Drawing text_lines(const QStringList& lines, TextStyle style, const Typesetter& type, double max_width_mm) {
    Drawing d;
    double y = 0;
    for (const QString& line : lines) {
        d.labels.push_back(type.label(line, style, {0, y}, Qt::AlignLeft | Qt::AlignTop, max_width_mm));
        y = d.labels.back().box.bottom();
    }
    return d;
}

}  // namespace varnet
