// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's legend: a flat button without action whose glyph is drawn in the colour
// of one of the chart's curves, so that the user can tell the surface from the torque.

#include <QToolButton>

namespace varnet {

class LegendButton : public QToolButton {
    Q_OBJECT
public:
    enum Glyph { RisingLine, Arch };
    Q_ENUM(Glyph)

    explicit LegendButton(QWidget* parent = nullptr);

    // A green line rising to the right stands for the surface curve, a blue arch for
    // the torque curve.
    void setGlyph(Glyph glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_ = RisingLine;
};

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::LegendButton;
