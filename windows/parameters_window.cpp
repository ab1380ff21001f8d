// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters_window.h"

#include "analyser/analyser.h"
#include "widgets/form_events.h"
#include "widgets/memo.h"
#include "platform/number_format.h"
#include "widgets/form_print.h"

#include <QEvent>
#include <QLocale>

#include <algorithm>
#include <array>

using namespace varnet;

namespace {

// Lists the linkage parameters in one memo, marks the current line in another and steps the
// parameter on that line. Edits go straight into the analyser through change_parameter, so
// accepting merely closes the window while cancel writes remembered values back. Those are taken
// by take_current_values, on activation and when a setup's name is shown. Line numbers tie
// everything together: the cursor, the table of shown parameters and stepped_parameter have to
// agree on them.
constexpr int last_line = 10;

// What each line of the value column shows. Line 9 names the surface's rest angle,
// which no parameter holds: it reads 0.
using Parameter = LinkageParameter LinkageParameters::*;
// The index is the line in Memo3, so the order here is the order on screen.
constexpr std::array<Parameter, last_line + 1> shown_parameters{
    &LinkageParameters::scale, &LinkageParameters::resolution, &LinkageParameters::torq, &LinkageParameters::hoff,
    &LinkageParameters::voff,  &LinkageParameters::lg,         &LinkageParameters::lc,   &LinkageParameters::abc,
    &LinkageParameters::ag,    nullptr,                        &LinkageParameters::lv};

// The lines the steps act on; the others are shown for information.
Parameter stepped_parameter(int line) {
    // These numbers repeat positions in shown_parameters; moving an entry there means changing its
    // case here, or a step would alter a parameter other than the one marked.
    switch (line) {
    case 0: return &LinkageParameters::scale;
    case 5: return &LinkageParameters::lg;
    case 6: return &LinkageParameters::lc;
    default: return nullptr;
    }
}

// The lower bound first, then the upper one.
double bounded(const LinkageParameter& parameter, double value) {
    // Written as a negation so that NaN, which fails every comparison, also ends up at the lower
    // bound. With bounds 10 and 50, 8 gives 10 and 53 gives 50.
    if (!(value >= parameter.min)) value = parameter.min;
    return std::min(value, parameter.max);
}

}  // namespace

ParametersWindow::ParametersWindow(Analyser& analyser, FormPrinter& printer, QWidget* parent)
    : QDialog(parent),
      analyser_(analyser),
      printer_(printer),
      decimal_separator_(QLocale::system().decimalPoint().toStdString()) {
    ui.setupUi(this);
    ui.Memo3->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    on_form_activate(*this, [this] { take_current_values(); });
    connect(ui.Up_b, &QPushButton::clicked, this, &ParametersWindow::cursor_up);
    connect(ui.Down_b, &QPushButton::clicked, this, &ParametersWindow::cursor_down);
    connect(ui.Button1, &QPushButton::clicked, this, &ParametersWindow::step_down_one);
    connect(ui.Button2, &QPushButton::clicked, this, &ParametersWindow::step_up_one);
    connect(ui.Button3, &QPushButton::clicked, this, &ParametersWindow::step_down_five);
    connect(ui.Button4, &QPushButton::clicked, this, &ParametersWindow::step_up_five);
    // Nothing is left to apply here, as each step has already reached the analyser.
    connect(ui.Accept_b, &QPushButton::clicked, this, [this] { done(1); });
    connect(ui.Cancel_b, &QPushButton::clicked, this, &ParametersWindow::cancel);
    connect(ui.Alldefaults1, &QAction::triggered, this, &ParametersWindow::restore_defaults);
    connect(ui.Print1, &QAction::triggered, this, &ParametersWindow::print);
    show_name();
}

const LinkageParameter& ParametersWindow::parameter(Parameter which) const { return analyser_.parameters().*which; }

void ParametersWindow::change_parameter(Parameter which, double value) {
    // Compared before the analyser is written, while the old value can still be read. Setting a
    // parameter to the value it already has therefore asks for no rebuild.
    const bool geometry_changes = value != parameter(which).value && which != &LinkageParameters::scale;
    analyser_.set_parameter(which, value, geometry_changes);
}

void ParametersWindow::take_current_values() {
    saved_scale = parameter(&LinkageParameters::scale).value;
    saved_lc = parameter(&LinkageParameters::lc).value;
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
    const Parameter shown = shown_parameters[static_cast<size_t>(line)];
    // A null entry has no parameter to read, so it must be caught before the member pointer is
    // used.
    const double value = shown ? parameter(shown).value : 0.0;
    set_memo_line(*ui.Memo3, line, QString::fromStdString(format_fixed(value, 2, decimal_separator_)));
}

void ParametersWindow::step_parameter(double step) {
    const Parameter stepped = stepped_parameter(cursor_line);
    // On a line without a stepped parameter the buttons do nothing.
    if (!stepped) return;
    const LinkageParameter& now = parameter(stepped);
    // With a value of 48, an upper bound of 50 and a step of +5, 53 is cut to 50. Further steps up
    // then leave the value unchanged and cause no rebuild.
    change_parameter(stepped, bounded(now, now.value + step));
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
    // Going through change_parameter means the servo arm asks for a rebuild only if it really
    // differs from the saved value.
    change_parameter(&LinkageParameters::scale, saved_scale);
    change_parameter(&LinkageParameters::lc, saved_lc);
    done(2);
}

void ParametersWindow::restore_defaults() {
    // The saved values are left alone, so cancel can still undo a return to the defaults.
    change_parameter(&LinkageParameters::scale, parameter(&LinkageParameters::scale).default_value);
    change_parameter(&LinkageParameters::lc, parameter(&LinkageParameters::lc).default_value);
    fill_parameter_list();
}

void ParametersWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi writes the form's own texts again, so the setup's name has to be put back
        // after it.
        ui.retranslateUi(this);
        show_name();
    }
    QDialog::changeEvent(event);
}

void ParametersWindow::print() { printer_.print_window(*this); }

void ParametersWindow::show_setup_name(const QString& name) {
    // The field keeps its caption until a setup has a name. A long name is cut short
    // with an ellipsis; its tool tip holds it whole.
    setup_name_ = name;
    show_name();
    // Cancel now returns to this setup's values, not to those of the one before.
    take_current_values();
}

void ParametersWindow::show_name() {
    const QString shown = setup_name_.isEmpty() ? tr("Servo_name") : setup_name_;
    // The width left for text: the margin is taken off both sides, and 4 pixels more as slack. A
    // contents width of 120 with a margin of 2 leaves 112.
    const int room = ui.Servo_name->contentsRect().width() - 2 * ui.Servo_name->margin() - 4;
    ui.Servo_name->setText(ui.Servo_name->fontMetrics().elidedText(shown, Qt::ElideRight, room));
    ui.Servo_name->setToolTip(setup_name_);
}
