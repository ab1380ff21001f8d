// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/template_drawing.h"

#include "render/linkage_view.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace varnet {

namespace {

// Sets text and lines in millimetres and paints them on a Qt device. Typesetter::label measures a
// text with the device's own metrics and returns it with its box. Strokes and such labels gather
// in a Drawing, which can be measured, moved and joined to others before paint_drawing puts it on
// the device. dots_per_mm links the units: label divides by it, paint_drawing multiplies.
struct StyleFont {
    double points;
    bool bold;
    double line_mm;  // a good deal more than the font's own height
};

StyleFont style_font(TextStyle style) {
    switch (style) {
    case TextStyle::title: return {16, true, 8.0};
    case TextStyle::heading: return {11, true, 6.0};
    case TextStyle::body: return {9, false, 4.5};
    case TextStyle::note: return {7, false, 3.5};
    }
    // Reached only by a value that no case names; it is set like body text.
    return {9, false, 4.5};
}

QPen pen_of(const Stroke& stroke) {
    QPen pen(stroke.colour, stroke.width_mm);
    // Flat ends: a line ends where its length says, as the check line must.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Qt counts dashes in pen widths: a 0.2 mm line gets dashes of 1.6 mm and gaps of 1.2 mm.
    if (stroke.dashed) pen.setDashPattern({8, 6});
    return pen;
}

}  // namespace

QRectF Drawing::bounds() const {
    QRectF box;
    for (const Stroke& s : strokes) {
        const double half = s.width_mm / 2;
        box |= s.path.boundingRect().adjusted(-half, -half, half, half);
    }
    for (const Label& l : labels) box |= l.box;
    return box;
}

void Drawing::translate(QPointF offset) {
    for (Stroke& s : strokes) s.path.translate(offset);
    for (Label& l : labels) l.box.translate(offset);
}

// Coordinates are taken as they are, so a caller moves `other` into place first, as surface_parts
// does with the horn.
void Drawing::append(const Drawing& other) {
    strokes.insert(strokes.end(), other.strokes.begin(), other.strokes.end());
    labels.insert(labels.end(), other.labels.begin(), other.labels.end());
}

double dots_per_mm(const QPaintDevice& device) { return device.logicalDpiX() / mm_per_inch; }

// The device is kept by reference and must outlive the typesetter.
Typesetter::Typesetter(const QPaintDevice& device) : device_(device) {}

QFont Typesetter::font(TextStyle style) const {
    const StyleFont wanted = style_font(style);
    QFont font;
    font.setPointSizeF(wanted.points);
    font.setBold(wanted.bold);
    return font;
}

// `alignment` says which edge or middle of the box lies on `anchor`, the top left without flags:
// body text centred vertically on y = 3 starts at 3 - 4.5 / 2 = 0.75.
Label Typesetter::label(const QString& text, TextStyle style, QPointF anchor, int alignment,
                        double max_width_mm) const {
    const QFont font = this->font(style);
    const double line_mm = style_font(style).line_mm;
    // Measured on the device itself: its resolution decides the glyphs' metrics.
    const QFontMetricsF metrics(font, &device_);
    const double scale = dots_per_mm(device_);
    // An infinite width means no limit. Eliding works in device dots, hence the scale.
    const QString shown =
        std::isfinite(max_width_mm) ? metrics.elidedText(text, Qt::ElideRight, max_width_mm * scale) : text;
    const QSizeF size(metrics.horizontalAdvance(shown) / scale, line_mm);
    QPointF top_left = anchor;
    if (alignment & Qt::AlignRight) top_left.rx() -= size.width();
    if (alignment & Qt::AlignHCenter) top_left.rx() -= size.width() / 2;
    if (alignment & Qt::AlignBottom) top_left.ry() -= size.height();
    if (alignment & Qt::AlignVCenter) top_left.ry() -= size.height() / 2;
    return {shown, font, QRectF(top_left, size)};
}

void paint_drawing(QPainter& painter, const Drawing& drawing) {
    const double scale = dots_per_mm(*painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The pen widths are scaled along with the paths, so they too are in millimetres.
    painter.setTransform(QTransform::fromScale(scale, scale));
    for (const Stroke& s : drawing.strokes) {
        painter.setPen(pen_of(s));
        painter.drawPath(s.path);
    }
    // Text in device dots, where the fonts' point sizes mean what they say.
    painter.resetTransform();
    painter.setPen(Qt::black);
    for (const Label& l : drawing.labels) {
        painter.setFont(l.font);
        const QRectF box(l.box.topLeft() * scale, l.box.size() * scale);
        // label has already applied the alignment to the box, so the text starts at its left edge
        // whatever the anchor was.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, l.text);
    }
    painter.restore();
}

}  // namespace varnet
