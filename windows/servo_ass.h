#pragma once
// The Channel assignment window: a function name and a mark for each channel.

#include "ui_servo_ass.h"

#include <QDialog>

class TServo_assign : public QDialog {
    Q_OBJECT
public:
    explicit TServo_assign(QWidget* parent = nullptr);

    Ui::TServo_assign ui;
};

extern TServo_assign* Servo_assign;
