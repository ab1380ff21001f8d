// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Channel assignment window: a function name and an "R" mark for each of the sixteen
// channels a receiver can send, chosen with three pairs of arrows.

#include "widgets/up_down.h"
#include "serial/protocol.h"
#include "ui_channel_assignment_window.h"

#include <QDialog>

#include <array>

class ChannelAssignmentWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChannelAssignmentWindow(QWidget* parent = nullptr);

    void put_cursor_on_first_row();
    void move_cursor(UpDown::Direction direction);
    void step_function(UpDown::Direction direction);
    void toggle_reverse_mark(UpDown::Direction direction);
    void quit();

    // For each channel row 0 to 15, the index of its function in the function list.
    std::array<int, varnet::max_channels> channel_functions{};
    int cursor_row = 0;   // the row under the cursor, 0 to 15
    int chosen_function = 0;  // the function being chosen for that row, 0 to 17

    Ui::ChannelAssignmentWindow ui;

protected:
    void changeEvent(QEvent* event) override;

private:
    int& current_function() { return channel_functions[static_cast<size_t>(cursor_row)]; }
    // The rows whose function was never stepped say which channel they are, in the
    // language of the moment; the others keep the function chosen.
    void name_unassigned_rows();

    std::array<bool, varnet::max_channels> function_stepped_{};
};
