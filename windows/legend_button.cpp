// SPDX-License-Identifier: GPL-3.0-or-later
#include "legend_button.h"

#include "widgets/canvas.h"

#include <QPainter>

namespace varnet {

// Auto-raise draws the button flat until the mouse is over it; without a focus policy neither Tab
// nor a click gives it the keyboard.
LegendButton::LegendButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void LegendButton::setGlyph(Glyph glyph) {
    glyph_ = glyph;
    update();
}

void LegendButton::paintEvent(QPaintEvent* event) {
    // The base class paints first, so the glyph lies on top of the button's own background.
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int margin = 5;
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    if (glyph_ == RisingLine) {
        painter.setPen(QPen(QColor(clGreen), 2));
        painter.drawLine(area.bottomLeft(), area.topRight());
    } else {
        painter.setPen(QPen(QColor(clBlue), 2));
        // The upper half of an ellipse as wide as the glyph and twice as high.
        const QRectF ellipse(area.left(), area.top(), area.width(), 2 * area.height());
        // QPainter counts arc angles in sixteenths of a degree, counter-clockwise from three
        // o'clock: 180 * 16 = 2880 is the upper half.
        painter.drawArc(ellipse, 0, 180 * 16);
    }
}

}  // namespace varnet
