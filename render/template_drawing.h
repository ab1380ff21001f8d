// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The template's drawings as lists of strokes and texts in millimetres, measured before
// they are painted: the pages are laid out from the size of what goes on them, and the
// same list is then painted on whichever device prints it.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <limits>
#include <vector>

class QPaintDevice;
class QPainter;

namespace varnet {

// The colours a reader (and a test) finds the centres by: the pivot of a lever, the
// servo shaft or the hinge, crossed in blue; the rod hole it drives crossed in red.
inline const QColor pivot_mark_colour{0, 0, 255};
inline const QColor rod_hole_mark_colour{255, 0, 0};

struct Stroke {
    QPainterPath path;  // mm
    QColor colour = Qt::black;
    double width_mm = 0.25;
    bool dashed = false;
};

struct Label {
    QString text;
    QFont font;
    QRectF box;  // mm: as wide as the text, as high as its style's line
};

// What one part of a page shows, in millimetres, y down.
struct Drawing {
    std::vector<Stroke> strokes;
    std::vector<Label> labels;

    // Everything drawn, pen widths included.
    QRectF bounds() const;
    void translate(QPointF offset);
    void append(const Drawing& other);
};

// The template's text styles, and the size of a text in millimetres on the device that
// will print it: the page layout needs it before anything is painted. A line of a style
// is as high as its fixed line pitch, whatever the font the system has, so that a page
// holds as many surfaces on every computer.
enum class TextStyle { title, heading, body, note };

class Typesetter {
public:
    explicit Typesetter(const QPaintDevice& device);
    QFont font(TextStyle style) const;
    // A label of `text` placed so that its `alignment` point is `anchor`: AlignRight puts
    // its right edge there, AlignVCenter its middle, and so on. A text wider than
    // `max_width_mm` is cut short with an ellipsis: names may be long, the paper is not.
    Label label(const QString& text, TextStyle style, QPointF anchor, int alignment,
                double max_width_mm = std::numeric_limits<double>::infinity()) const;

private:
    const QPaintDevice& device_;
};

// Device dots to a millimetre.
double dots_per_mm(const QPaintDevice& device);

// Paints `drawing` with a painter active on its device, the page's origin at the top left
// of the area inside the margins.
void paint_drawing(QPainter& painter, const Drawing& drawing);

}  // namespace varnet
