// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters_window.h"

#include "model/linkage_parameters.h"
#include "widgets/form_events.h"
#include "widgets/memo.h"
#include "platform/number_format.h"
#include "windows/print_window.h"

#include <QLocale>

#include <algorithm>
#include <array>

using namespace varnet;

ParametersWindow* ParmsForm = nullptr;

namespace {

constexpr int last_line = 10;

// What each line of the value column shows. Line 9 names the surface's rest angle,
// which no parameter holds: it reads 0.
const LinkageParameter* shown_parameter(int line) {
    const LinkageParameters& p = linkage_params;
    const std::array<const LinkageParameter*, last_line + 1> shown{
        &p.scale, &p.resolution, &p.torq, &p.hoff, &p.voff, &p.lg, &p.lc, &p.abc, &p.ag, nullptr, &p.lv};
    return shown[static_cast<size_t>(line)];
}

// The lines the steps act on; the others are shown for information.
LinkageParameter* stepped_parameter(int line) {
    switch (line) {
    case 0: return &linkage_params.scale;
    case 5: return &linkage_params.lg;
    case 6: return &linkage_params.lc;
    default: return nullptr;
    }
}

// The arm lengths fix the rest pose and the push rod's length, so a change of either
// must be rebuilt before the next solve; the scale only changes the ruler.
void change_parameter(LinkageParameter& parameter, double value) {
    if (value != parameter.value && &parameter != &linkage_params.scale) linkage_params.geom_dirty = true;
    parameter.value = value;
}

// The lower bound first, then the upper one.
double bounded(const LinkageParameter& parameter, double value) {
    if (!(value >= parameter.min)) value = parameter.min;
    return std::min(value, parameter.max);
}

}  // namespace

ParametersWindow::ParametersWindow(QWidget* parent)
    : QDialog(parent), decimal_separator_(QLocale::system().decimalPoint().toStdString()) {
    ui.setupUi(this);
    ui.Memo3->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    on_form_activate(*this, [this] { take_current_values(); });
    connect(ui.Up_b, &QPushButton::clicked, this, &ParametersWindow::cursor_up);
    connect(ui.Down_b, &QPushButton::clicked, this, &ParametersWindow::cursor_down);
    connect(ui.Button1, &QPushButton::clicked, this, &ParametersWindow::step_down_one);
    connect(ui.Button2, &QPushButton::clicked, this, &ParametersWindow::step_up_one);
    connect(ui.Button3, &QPushButton::clicked, this, &ParametersWindow::step_down_five);
    connect(ui.Button4, &QPushButton::clicked, this, &ParametersWindow::step_up_five);
    connect(ui.Accept_b, &QPushButton::clicked, this, [this] { done(1); });
    connect(ui.Cancel_b, &QPushButton::clicked, this, &ParametersWindow::cancel);
    connect(ui.Alldefaults1, &QAction::triggered, this, &ParametersWindow::restore_defaults);
    connect(ui.Print1, &QAction::triggered, this, &ParametersWindow::print);
}

void ParametersWindow::take_current_values() {
    saved_scale = linkage_params.scale.value;
    saved_lc = linkage_params.lc.value;
    fill_parameter_list();
}

void ParametersWindow::fill_parameter_list() {
    move_cursor(0);
    for (int line = 0; line <= last_line; ++line) show_value(line);
}

void ParametersWindow::move_cursor(int line) {
    set_memo_line(*ui.Memo2, cursor_line, "  ");
    cursor_line = std::clamp(line, 0, last_line);
    set_memo_line(*ui.Memo2, cursor_line, "<>");
}

void ParametersWindow::show_value(int line) {
    const LinkageParameter* shown = shown_parameter(line);
    const double value = shown ? shown->value : 0.0;
    set_memo_line(*ui.Memo3, line, QString::fromStdString(format_fixed(value, 2, decimal_separator_)));
}

void ParametersWindow::step_parameter(double step) {
    LinkageParameter* parameter = stepped_parameter(cursor_line);
    if (!parameter) return;
    change_parameter(*parameter, bounded(*parameter, parameter->value + step));
    show_value(cursor_line);
}

void ParametersWindow::cursor_up() { move_cursor(cursor_line - 1); }
void ParametersWindow::cursor_down() { move_cursor(cursor_line + 1); }

void ParametersWindow::step_down_one() { step_parameter(-1.0); }
void ParametersWindow::step_up_one() { step_parameter(+1.0); }
// The big steps mirror each other.
void ParametersWindow::step_down_five() { step_parameter(-5.0); }
void ParametersWindow::step_up_five() { step_parameter(+5.0); }

void ParametersWindow::cancel() {
    change_parameter(linkage_params.scale, saved_scale);
    change_parameter(linkage_params.lc, saved_lc);
    done(2);
}

void ParametersWindow::restore_defaults() {
    change_parameter(linkage_params.scale, linkage_params.scale.default_value);
    change_parameter(linkage_params.lc, linkage_params.lc.default_value);
    fill_parameter_list();
}

void ParametersWindow::print() { print_window(*this); }

void ParametersWindow::show_setup_name(const QString& name) {
    // The field keeps its caption until a setup has a name. A long name is cut short
    // with an ellipsis; its tool tip holds it whole.
    const QString shown = name.isEmpty() ? QString("Servo_name") : name;
    const int room = ui.Servo_name->contentsRect().width() - 2 * ui.Servo_name->margin() - 4;
    ui.Servo_name->setText(ui.Servo_name->fontMetrics().elidedText(shown, Qt::ElideRight, room));
    ui.Servo_name->setToolTip(name);
    take_current_values();
}
