// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Geometry window: arm lengths, rest angles, offsets and servo torque, each on a
// scroll bar that writes its linkage parameter and marks the geometry changed, so that
// the main window rebuilds the rest pose and the chart at its next refresh.

#include "ui_geom.h"

#include <QDialog>

class TGeometry : public QDialog {
    Q_OBJECT
public:
    explicit TGeometry(QWidget* parent = nullptr);

    void FormActivate();
    void SB_abcChange();
    void SB_agChange();
    void SB_lcChange();
    void SB_lgChange();
    void SB_lvChange();
    void SB_voffChange();
    void SB_hoffChange();
    void SB_torqChange();
    void B_abcClick();
    void B_agClick();
    void B_lcClick();
    void B_lgClick();
    void B_lvClick();
    void B_voffClick();
    void B_hoffClick();
    void B_torqClick();
    void Button1Click();
    void Button7Click();

    // The bars and their reset captions follow the linkage parameters, loaded from a
    // setup, without their change handlers: those would round the values to the bars'
    // whole positions.
    void show_parameters();

    Ui::TGeometry ui;
};

extern TGeometry* Geometry;
