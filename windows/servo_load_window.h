// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Servo load window: whether the servo holds the surface against the air at the
// given airspeed, over the whole travel and at the servo's position now, with a plot of
// the torque needed against the torque the servo has. It follows the analyser's linkage
// while it is visible; its inputs are the analyser's load inputs.

#include "model/servo_load.h"
#include "ui_servo_load_window.h"

#include <QColor>
#include <QDialog>
#include <QPointF>

#include <array>
#include <optional>
#include <vector>

namespace varnet {
class Analyser;
}

// The colour of a verdict on the servo's torque: green when it covers the peak with the
// safety factor, red when it does not. The Model window's table uses it too.
QColor load_verdict_colour(bool covered);

class ServoLoadWindow : public QDialog {
    Q_OBJECT
public:
    explicit ServoLoadWindow(varnet::Analyser& analyser, QWidget* parent = nullptr);

    // Puts the analyser's load inputs on the controls; the density as given, not from an
    // altitude. A loaded value keeps its decimals in the analyser even where its box
    // shows fewer, so that a setup loaded is not taken for a changed one.
    void show_inputs();

    // The analyser's linkage was solved again, or its geometry rebuilt.
    void pose_changed();

    Ui::ServoLoadWindow ui;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void take_atmosphere();
    // The peak and the curve over the travel, swept again only when the geometry, the
    // servo or the inputs have changed: a new pose alone leaves them as they are.
    struct Travel {
        std::array<double, 8> geometry;
        varnet::AirLoadInputs inputs;
        varnet::LoadPeak peak;
        std::vector<QPointF> curve;
    };
    const Travel& travel();
    void show_travel(const varnet::LoadPeak& peak);
    void show_pose(const std::vector<QPointF>& curve);

    varnet::Analyser& analyser_;
    std::optional<Travel> travel_;
};
