// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Geometry window: arm lengths, rest angles, offsets and servo torque, each on a
// scroll bar that writes its linkage parameter and marks the geometry changed, so that
// the main window rebuilds the rest pose and the chart at its next refresh.

#include "ui_geometry_window.h"

#include <QDialog>

class GeometryWindow : public QDialog {
    Q_OBJECT
public:
    explicit GeometryWindow(QWidget* parent = nullptr);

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
};

extern GeometryWindow* Geometry;
