#pragma once
// The Geometry window: arm lengths, rest angles, offsets and servo torque.

#include "ui_geom.h"

#include <QDialog>

class TGeometry : public QDialog {
    Q_OBJECT
public:
    explicit TGeometry(QWidget* parent = nullptr);

    Ui::TGeometry ui;
};

extern TGeometry* Geometry;
