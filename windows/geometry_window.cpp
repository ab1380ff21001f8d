// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry_window.h"

#include "analyser/analyser.h"
#include "widgets/form_events.h"
#include "platform/number_format.h"
#include "widgets/form_print.h"

#include <QEvent>
#include <QSignalBlocker>

#include <cmath>

using namespace varnet;

namespace {

// Carries values both ways between the dialog's scroll bars and the analyser's linkage parameters.
// A moved bar runs its take method, which writes the caption of the reset button beside it and
// sets the parameter; a reset button moves the bar and lets that same path run, except for the
// torque. In the other direction the analyser's setup_taken signal places the bars with their
// signals blocked, so nothing is written back. The captions are read from the bars, so a bar has
// to be in place before its caption is written.
QString whole(int value) { return QString::fromStdString(format_int(value)); }

// Bar positions are whole numbers; defaults are truncated toward zero to reach them.
int default_position(const LinkageParameter& parameter) { return static_cast<int>(parameter.default_value); }
int default_rest_angle_position(const LinkageParameter& parameter) {
    return static_cast<int>(90 - parameter.default_value);
}

}  // namespace

GeometryWindow::GeometryWindow(Analyser& analyser, FormPrinter& printer, QWidget* parent)
    : QDialog(parent), analyser_(analyser), printer_(printer) {
    // This creates the bars and buttons, so it must precede every use of ui. The handlers are
    // connected after it, so positions set while the form is built do not reach the analyser.
    ui.setupUi(this);
    on_form_activate(*this, [this] { show_bar_values(); });
    const auto on_change = [this](QScrollBar* bar, void (GeometryWindow::*handler)()) {
        // The handlers take no argument although valueChanged carries the new position; Qt drops
        // it, and each handler reads its bar again.
        connect(bar, &QScrollBar::valueChanged, this, handler);
    };
    on_change(ui.SB_abc, &GeometryWindow::take_arm_rest_angle);
    on_change(ui.SB_ag, &GeometryWindow::take_horn_rest_angle);
    on_change(ui.SB_lc, &GeometryWindow::take_arm_length);
    on_change(ui.SB_lg, &GeometryWindow::take_horn_length);
    on_change(ui.SB_lv, &GeometryWindow::take_surface_length);
    on_change(ui.SB_voff, &GeometryWindow::take_vertical_offset);
    on_change(ui.SB_hoff, &GeometryWindow::take_horizontal_offset);
    on_change(ui.SB_torq, &GeometryWindow::take_servo_torque);
    const auto on_click = [this](QPushButton* button, void (GeometryWindow::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    on_click(ui.B_abc, &GeometryWindow::reset_arm_rest_angle);
    on_click(ui.B_ag, &GeometryWindow::reset_horn_rest_angle);
    on_click(ui.B_lc, &GeometryWindow::reset_arm_length);
    on_click(ui.B_lg, &GeometryWindow::reset_horn_length);
    on_click(ui.B_lv, &GeometryWindow::reset_surface_length);
    on_click(ui.B_voff, &GeometryWindow::reset_vertical_offset);
    on_click(ui.B_hoff, &GeometryWindow::reset_horizontal_offset);
    on_click(ui.B_torq, &GeometryWindow::reset_servo_torque);
    on_click(ui.Button1, &GeometryWindow::print);
    on_click(ui.Button7, &GeometryWindow::quit);
    // This stays connected while the window is hidden, so the bars are already right when it is
    // next shown.
    connect(&analyser_, &Analyser::setup_taken, this, &GeometryWindow::show_parameters);
}

// A Parameter is a pointer to a member, so one helper serves all the fields; the result refers
// into the analyser's own parameters and is not a copy.
const LinkageParameter& GeometryWindow::parameter(Parameter which) const { return analyser_.parameters().*which; }

void GeometryWindow::take_bar_value(QPushButton& reset, Parameter parameter, int position) {
    reset.setText(whole(position));
    // The last argument marks a change of geometry; the torque reset passes false there.
    analyser_.set_parameter(parameter, position, true);
}

// Moving the bar to the right turns the rest pose clockwise; its button shows the
// angle's offset from 90.
void GeometryWindow::take_bar_rest_angle(QPushButton& reset, Parameter parameter, int position) {
    // With the bar at 30 the angle set is 60 and the button reads -30, which is 60 less 90.
    reset.setText(whole(-position));
    analyser_.set_parameter(parameter, 90 - position, true);
}

// The buttons show what the bars show, the rest angles as offsets from 90 degrees just
// as a move of their bar writes them, so that one setting always reads the same.
void GeometryWindow::show_bar_values() {
    ui.B_lc->setText(whole(ui.SB_lc->value()));
    ui.B_abc->setText(whole(-ui.SB_abc->value()));
    ui.B_lg->setText(whole(ui.SB_lg->value()));
    ui.B_ag->setText(whole(-ui.SB_ag->value()));
    ui.B_voff->setText(whole(ui.SB_voff->value()));
    ui.B_hoff->setText(whole(ui.SB_hoff->value()));
    ui.B_lv->setText(whole(ui.SB_lv->value()));
    ui.B_torq->setText(whole(ui.SB_torq->value()));
}

void GeometryWindow::take_arm_rest_angle() { take_bar_rest_angle(*ui.B_abc, &LinkageParameters::abc, ui.SB_abc->value()); }
void GeometryWindow::take_horn_rest_angle() { take_bar_rest_angle(*ui.B_ag, &LinkageParameters::ag, ui.SB_ag->value()); }
void GeometryWindow::take_arm_length() { take_bar_value(*ui.B_lc, &LinkageParameters::lc, ui.SB_lc->value()); }
void GeometryWindow::take_horn_length() { take_bar_value(*ui.B_lg, &LinkageParameters::lg, ui.SB_lg->value()); }
void GeometryWindow::take_surface_length() { take_bar_value(*ui.B_lv, &LinkageParameters::lv, ui.SB_lv->value()); }
void GeometryWindow::take_vertical_offset() { take_bar_value(*ui.B_voff, &LinkageParameters::voff, ui.SB_voff->value()); }
void GeometryWindow::take_horizontal_offset() { take_bar_value(*ui.B_hoff, &LinkageParameters::hoff, ui.SB_hoff->value()); }
void GeometryWindow::take_servo_torque() { take_bar_value(*ui.B_torq, &LinkageParameters::torq, ui.SB_torq->value()); }

// A reset only moves its bar; the bar's change does the rest, and a bar that already
// stands at the default changes nothing.
void GeometryWindow::reset_arm_rest_angle() { ui.SB_abc->setValue(default_rest_angle_position(parameter(&LinkageParameters::abc))); }
// setValue keeps the position within the bar's range, so a default outside it would end at the
// nearest limit.
void GeometryWindow::reset_horn_rest_angle() { ui.SB_ag->setValue(default_rest_angle_position(parameter(&LinkageParameters::ag))); }
void GeometryWindow::reset_arm_length() { ui.SB_lc->setValue(default_position(parameter(&LinkageParameters::lc))); }
void GeometryWindow::reset_horn_length() { ui.SB_lg->setValue(default_position(parameter(&LinkageParameters::lg))); }
void GeometryWindow::reset_surface_length() { ui.SB_lv->setValue(default_position(parameter(&LinkageParameters::lv))); }
void GeometryWindow::reset_vertical_offset() { ui.SB_voff->setValue(default_position(parameter(&LinkageParameters::voff))); }
void GeometryWindow::reset_horizontal_offset() { ui.SB_hoff->setValue(default_position(parameter(&LinkageParameters::hoff))); }

// The torque is reset on its own, without its bar and without a rebuild: the next
// solve already uses it, and the main window's torque caption follows at the next
// rebuild.
void GeometryWindow::reset_servo_torque() {
    // The default is stored with its fraction, unlike the other resets, which go through a whole
    // bar position: 12.7 stays 12.7 in the parameter while the button reads 12.
    const double torque = parameter(&LinkageParameters::torq).default_value;
    analyser_.set_parameter(&LinkageParameters::torq, torque, false);
    ui.B_torq->setText(whole(static_cast<int>(torque)));
}

void GeometryWindow::show_parameters() {
    const auto stand = [](QScrollBar& bar, double position) {
        // Blocks the bar's signals until the lambda returns; without it a loaded length of 12.4
        // would come back through the take method as 12.
        const QSignalBlocker quiet(bar);
        // Rounds to the nearest position, halves away from zero, where the resets truncate: 12.5
        // stands at 13.
        bar.setValue(static_cast<int>(std::lround(position)));
    };
    const LinkageParameters& p = analyser_.parameters();
    stand(*ui.SB_lc, p.lc.value);
    stand(*ui.SB_lg, p.lg.value);
    stand(*ui.SB_lv, p.lv.value);
    stand(*ui.SB_voff, p.voff.value);
    stand(*ui.SB_hoff, p.hoff.value);
    stand(*ui.SB_torq, p.torq.value);
    // Rounding follows the subtraction here too: an angle of 62.5 gives 27.5, so the bar stands at
    // 28 and its button reads -28, while the parameter keeps 62.5.
    stand(*ui.SB_abc, 90 - p.abc.value);
    stand(*ui.SB_ag, 90 - p.ag.value);
    // With the signals blocked no handler has written the captions, so they are written here,
    // after the last bar is in place.
    show_bar_values();
}

// The event goes on to QDialog whatever its type, so the base class still does its own handling.
void GeometryWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ui.retranslateUi(this);
    QDialog::changeEvent(event);
}

void GeometryWindow::print() { printer_.print_window(*this); }

// Hiding keeps the window object, its bar positions and its connections for the next time it is
// shown.
void GeometryWindow::quit() { hide(); }
