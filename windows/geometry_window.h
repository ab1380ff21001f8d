// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Geometry window: arm lengths, rest angles, offsets and servo torque, each on a
// scroll bar that sets its linkage parameter in the analyser as a change of geometry,
// so that the main window rebuilds the rest pose and the chart at its next refresh.

#include "model/linkage_parameters.h"
#include "ui_geometry_window.h"

namespace varnet {
class Analyser;
class FormPrinter;
}  // namespace varnet

#include <QDialog>

class GeometryWindow : public QDialog {
    Q_OBJECT
public:
    GeometryWindow(varnet::Analyser& analyser, varnet::FormPrinter& printer, QWidget* parent = nullptr);

    void show_bar_values();
    void take_arm_rest_angle();
    void take_horn_rest_angle();
    void take_arm_length();
    void take_horn_length();
    void take_surface_length();
    void take_vertical_offset();
    void take_horizontal_offset();
    void take_servo_torque();
    void reset_arm_rest_angle();
    void reset_horn_rest_angle();
    void reset_arm_length();
    void reset_horn_length();
    void reset_surface_length();
    void reset_vertical_offset();
    void reset_horizontal_offset();
    void reset_servo_torque();
    void print();
    void quit();

    // The bars and their reset captions follow the linkage parameters, loaded from a
    // setup, without their change handlers: those would round the values to the bars'
    // whole positions.
    void show_parameters();

    Ui::GeometryWindow ui;

protected:
    void changeEvent(QEvent* event) override;

private:
    using Parameter = varnet::LinkageParameter varnet::LinkageParameters::*;
    // Lengths, offsets and the torque take the bar's position as their value.
    void take_bar_value(QPushButton& reset, Parameter parameter, int position);
    // A rest-angle bar stands at 90 degrees minus the angle.
    void take_bar_rest_angle(QPushButton& reset, Parameter parameter, int position);
    const varnet::LinkageParameter& parameter(Parameter which) const;

    varnet::Analyser& analyser_;
    varnet::FormPrinter& printer_;
};
