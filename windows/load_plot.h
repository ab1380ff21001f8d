// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Servo load window's plot: over the servo travel, the torque the air load asks of
// the servo, that torque times the safety factor, the torque the servo has, and where
// the servo stands now.

#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

class LoadPlot : public QWidget {
    Q_OBJECT
public:
    explicit LoadPlot(QWidget* parent = nullptr);

    struct Curves {
        std::vector<QPointF> needed;  // (servo command %, N.cm), in the order of the travel
        double safety_factor = 1;
        double servo_torque = 0;           // N.cm
        std::optional<double> now_percent;  // the servo's command now, when its pose is valid
    };
    void show_curves(Curves curves);
    const Curves& curves() const { return curves_; }

    QSize minimumSizeHint() const override;

    // The colours of the lines, also for the legend and the tests.
    static QColor needed_colour();
    static QColor servo_colour();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Curves curves_;
};
