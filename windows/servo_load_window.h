// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Servo load window: whether the servo holds the surface against the air at the
// given airspeed, over the whole travel and at the servo's position now, with a plot of
// the torque needed against the torque the servo has. It follows the main window's
// linkage while it is visible.

#include "model/servo_load.h"
#include "ui_servo_load_window.h"

#include <QDialog>
#include <QPointF>

#include <array>
#include <optional>
#include <vector>

class ServoLoadWindow : public QDialog {
    Q_OBJECT
public:
    explicit ServoLoadWindow(QWidget* parent = nullptr);

    // What the window starts with and what a setup without a load brings back.
    static varnet::AirLoadInputs default_inputs();

    // The inputs as loaded, or as last edited: a loaded value keeps its decimals even
    // where its box shows fewer, so that a setup loaded is not taken for a changed one.
    const varnet::AirLoadInputs& inputs() const { return inputs_; }
    // Puts loaded inputs on the controls; the density as given, not from an altitude.
    void show_inputs(const varnet::AirLoadInputs& inputs);

    // The process-wide linkage was solved again, or its geometry rebuilt.
    void pose_changed();

    Ui::ServoLoadWindow ui;

signals:
    // The user changed an input: the setup has changed.
    void inputs_changed();

protected:
    void showEvent(QShowEvent* event) override;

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

    varnet::AirLoadInputs inputs_;
    std::optional<Travel> travel_;
};

extern ServoLoadWindow* ServoLoad;
