// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Channel assignment window: a function name and an "R" mark for each of the twelve
// channels, chosen with three pairs of arrows.

#include "platform/up_down.h"
#include "serial/channel_table.h"
#include "ui_servo_ass.h"

#include <QDialog>

#include <array>

class TServo_assign : public QDialog {
    Q_OBJECT
public:
    explicit TServo_assign(QWidget* parent = nullptr);

    void FormActivate();
    void UpDown1Click(UpDown::Direction direction);
    void UpDown2Click(UpDown::Direction direction);
    void UpDown3Click(UpDown::Direction direction);
    void Quit1Click();

    // For each channel row 0 to 11, the index of its function in the function list.
    std::array<int, varnet::channel_count> chan_func{};
    int assign_row = 0;   // the row under the cursor, 0 to 11
    int assign_func = 0;  // the function being chosen for that row, 0 to 17

    Ui::TServo_assign ui;

private:
    int& current_function() { return chan_func[static_cast<size_t>(assign_row)]; }
};

extern TServo_assign* Servo_assign;
