// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_assignment_window.h"

#include "widgets/form_events.h"
#include "widgets/memo.h"

#include <QEvent>

#include <algorithm>

using namespace varnet;

namespace {

constexpr int last_row = max_channels - 1;
constexpr int last_function = 17;

}  // namespace

ChannelAssignmentWindow::ChannelAssignmentWindow(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    on_form_activate(*this, [this] { put_cursor_on_first_row(); });
    connect(ui.UpDown1, &UpDown::clicked, this, &ChannelAssignmentWindow::move_cursor);
    connect(ui.UpDown2, &UpDown::clicked, this, &ChannelAssignmentWindow::step_function);
    connect(ui.UpDown3, &UpDown::clicked, this, &ChannelAssignmentWindow::toggle_reverse_mark);
    connect(ui.Quit1, &QAction::triggered, this, &ChannelAssignmentWindow::quit);
    name_unassigned_rows();
}

void ChannelAssignmentWindow::name_unassigned_rows() {
    for (int row = 0; row <= last_row; ++row) {
        if (!function_stepped_[static_cast<size_t>(row)])
            set_memo_line(*ui.Memo2, row, tr("Channel %1").arg(row + 1, 2));
    }
}

void ChannelAssignmentWindow::put_cursor_on_first_row() {
    set_memo_line(*ui.Memo5, cursor_row, " ");
    cursor_row = 0;
    chosen_function = current_function();
    set_memo_line(*ui.Memo5, cursor_row, ">");
}

// The up arrow moves the cursor up the list, that is to a lower row.
void ChannelAssignmentWindow::move_cursor(UpDown::Direction direction) {
    set_memo_line(*ui.Memo5, cursor_row, " ");
    cursor_row += direction == UpDown::Direction::count_up ? -1 : 1;
    cursor_row = std::clamp(cursor_row, 0, last_row);
    set_memo_line(*ui.Memo5, cursor_row, ">");
    chosen_function = current_function();
}

void ChannelAssignmentWindow::step_function(UpDown::Direction direction) {
    chosen_function += direction == UpDown::Direction::count_up ? 1 : -1;
    chosen_function = std::clamp(chosen_function, 0, last_function);
    set_memo_line(*ui.Memo2, cursor_row, memo_line(*ui.Memo4, chosen_function));
    current_function() = chosen_function;
    function_stepped_[static_cast<size_t>(cursor_row)] = true;
}

// Either arrow toggles; any text but "-" counts as a mark and is cleared.
void ChannelAssignmentWindow::toggle_reverse_mark(UpDown::Direction) {
    set_memo_line(*ui.Memo3, cursor_row, memo_line(*ui.Memo3, cursor_row) == "-" ? "R" : "-");
}

void ChannelAssignmentWindow::quit() { done(1); }

// The text areas hold the assignment being made: the form leaves them out of its
// translations, and only the rows still unassigned are named again.
void ChannelAssignmentWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        name_unassigned_rows();
    }
    QDialog::changeEvent(event);
}
