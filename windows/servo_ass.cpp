// SPDX-License-Identifier: GPL-3.0-or-later
#include "servo_ass.h"

#include "platform/form_events.h"
#include "platform/memo.h"

#include <algorithm>

using namespace varnet;

// Assigns a function and a mark to each channel row, spread over parallel memos that share the row
// number: the cursor in Memo5, the function name in Memo2 and the mark in Memo3. Memo4 is the list
// the names are copied from. The chosen index is kept in chan_func, with assign_func as a working
// copy for the current row.
TServo_assign* Servo_assign = nullptr;

namespace {

// Must stay below the size of chan_func, which the row indexes.
constexpr int last_row = 11;
constexpr int last_function = 17;

}  // namespace

TServo_assign::TServo_assign(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    on_form_activate(*this, [this] { FormActivate(); });
    connect(ui.UpDown1, &UpDown::clicked, this, &TServo_assign::UpDown1Click);
    connect(ui.UpDown2, &UpDown::clicked, this, &TServo_assign::UpDown2Click);
    connect(ui.UpDown3, &UpDown::clicked, this, &TServo_assign::UpDown3Click);
    connect(ui.Quit1, &QAction::triggered, this, &TServo_assign::Quit1Click);
}

void TServo_assign::FormActivate() {
    // Wiped before assign_row is reset, or the old mark would remain beside the new one.
    set_memo_line(*ui.Memo5, assign_row, " ");
    assign_row = 0;
    assign_func = current_function();
    set_memo_line(*ui.Memo5, assign_row, ">");
}

// The up arrow moves the cursor up the list, that is to a lower row.
void TServo_assign::UpDown1Click(UpDown::Direction direction) {
    set_memo_line(*ui.Memo5, assign_row, " ");
    assign_row += direction == UpDown::Direction::count_up ? -1 : 1;
    assign_row = std::clamp(assign_row, 0, last_row);
    set_memo_line(*ui.Memo5, assign_row, ">");
    // Read only after the clamp, since current_function indexes by assign_row; from row 11 a
    // further step gives 12, which is cut back to 11.
    assign_func = current_function();
}

void TServo_assign::UpDown2Click(UpDown::Direction direction) {
    assign_func += direction == UpDown::Direction::count_up ? 1 : -1;
    assign_func = std::clamp(assign_func, 0, last_function);
    // The function's index is also its line in Memo4.
    set_memo_line(*ui.Memo2, assign_row, memo_line(*ui.Memo4, assign_func));
    // current_function returns a reference, so this writes into chan_func.
    current_function() = assign_func;
}

// Either arrow toggles; any text but "-" counts as a mark and is cleared.
void TServo_assign::UpDown3Click(UpDown::Direction) {
    // The mark is held only as the memo's text, which is read back to decide the toggle.
    set_memo_line(*ui.Memo3, assign_row, memo_line(*ui.Memo3, assign_row) == "-" ? "R" : "-");
}

void TServo_assign::Quit1Click() { done(1); }
