// SPDX-License-Identifier: GPL-3.0-or-later
#include "geom.h"

#include "model/linkage_parameters.h"
#include "platform/form_events.h"
#include "platform/number_format.h"
#include "windows/print_window.h"

#include <QSignalBlocker>

#include <cmath>

using namespace varnet;

TGeometry* Geometry = nullptr;

namespace {

QString whole(int value) { return QString::fromStdString(format_int(value)); }

// Lengths, offsets, the distance and the torque take the bar's position as their value.
void take_bar_value(QPushButton& reset, LinkageParameter& parameter, int position) {
    reset.setText(whole(position));
    parameter.value = position;
    linkage_params.geom_dirty = true;
}

// A rest-angle bar stands at 90 degrees minus the angle, so that moving it to the right
// turns the rest pose clockwise; its button shows the angle's offset from 90.
void take_bar_rest_angle(QPushButton& reset, LinkageParameter& parameter, int position) {
    reset.setText(whole(-position));
    parameter.value = 90 - position;
    linkage_params.geom_dirty = true;
}

// Bar positions are whole numbers; defaults are truncated toward zero to reach them.
int default_position(const LinkageParameter& parameter) { return static_cast<int>(parameter.default_value); }
int default_rest_angle_position(const LinkageParameter& parameter) {
    return static_cast<int>(90 - parameter.default_value);
}

}  // namespace

TGeometry::TGeometry(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    on_form_activate(*this, [this] { FormActivate(); });
    const auto on_change = [this](QScrollBar* bar, void (TGeometry::*handler)()) {
        connect(bar, &QScrollBar::valueChanged, this, handler);
    };
    on_change(ui.SB_abc, &TGeometry::SB_abcChange);
    on_change(ui.SB_ag, &TGeometry::SB_agChange);
    on_change(ui.SB_lc, &TGeometry::SB_lcChange);
    on_change(ui.SB_lg, &TGeometry::SB_lgChange);
    on_change(ui.SB_lv, &TGeometry::SB_lvChange);
    on_change(ui.SB_voff, &TGeometry::SB_voffChange);
    on_change(ui.SB_hoff, &TGeometry::SB_hoffChange);
    on_change(ui.SB_torq, &TGeometry::SB_torqChange);
    const auto on_click = [this](QPushButton* button, void (TGeometry::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    on_click(ui.B_abc, &TGeometry::B_abcClick);
    on_click(ui.B_ag, &TGeometry::B_agClick);
    on_click(ui.B_lc, &TGeometry::B_lcClick);
    on_click(ui.B_lg, &TGeometry::B_lgClick);
    on_click(ui.B_lv, &TGeometry::B_lvClick);
    on_click(ui.B_voff, &TGeometry::B_voffClick);
    on_click(ui.B_hoff, &TGeometry::B_hoffClick);
    on_click(ui.B_torq, &TGeometry::B_torqClick);
    on_click(ui.Button1, &TGeometry::Button1Click);
    on_click(ui.Button7, &TGeometry::Button7Click);
}

// The buttons show what the bars show, the rest angles as offsets from 90 degrees just
// as a move of their bar writes them, so that one setting always reads the same.
void TGeometry::FormActivate() {
    ui.B_lc->setText(whole(ui.SB_lc->value()));
    ui.B_abc->setText(whole(-ui.SB_abc->value()));
    ui.B_lg->setText(whole(ui.SB_lg->value()));
    ui.B_ag->setText(whole(-ui.SB_ag->value()));
    ui.B_voff->setText(whole(ui.SB_voff->value()));
    ui.B_hoff->setText(whole(ui.SB_hoff->value()));
    ui.B_lv->setText(whole(ui.SB_lv->value()));
    ui.B_torq->setText(whole(ui.SB_torq->value()));
}

void TGeometry::SB_abcChange() { take_bar_rest_angle(*ui.B_abc, linkage_params.abc, ui.SB_abc->value()); }
void TGeometry::SB_agChange() { take_bar_rest_angle(*ui.B_ag, linkage_params.ag, ui.SB_ag->value()); }
void TGeometry::SB_lcChange() { take_bar_value(*ui.B_lc, linkage_params.lc, ui.SB_lc->value()); }
void TGeometry::SB_lgChange() { take_bar_value(*ui.B_lg, linkage_params.lg, ui.SB_lg->value()); }
void TGeometry::SB_lvChange() { take_bar_value(*ui.B_lv, linkage_params.lv, ui.SB_lv->value()); }
void TGeometry::SB_voffChange() { take_bar_value(*ui.B_voff, linkage_params.voff, ui.SB_voff->value()); }
void TGeometry::SB_hoffChange() { take_bar_value(*ui.B_hoff, linkage_params.hoff, ui.SB_hoff->value()); }
void TGeometry::SB_torqChange() { take_bar_value(*ui.B_torq, linkage_params.torq, ui.SB_torq->value()); }

// A reset only moves its bar; the bar's change does the rest, and a bar that already
// stands at the default changes nothing.
void TGeometry::B_abcClick() { ui.SB_abc->setValue(default_rest_angle_position(linkage_params.abc)); }
void TGeometry::B_agClick() { ui.SB_ag->setValue(default_rest_angle_position(linkage_params.ag)); }
void TGeometry::B_lcClick() { ui.SB_lc->setValue(default_position(linkage_params.lc)); }
void TGeometry::B_lgClick() { ui.SB_lg->setValue(default_position(linkage_params.lg)); }
void TGeometry::B_lvClick() { ui.SB_lv->setValue(default_position(linkage_params.lv)); }
void TGeometry::B_voffClick() { ui.SB_voff->setValue(default_position(linkage_params.voff)); }
void TGeometry::B_hoffClick() { ui.SB_hoff->setValue(default_position(linkage_params.hoff)); }

// The torque is reset on its own, without its bar and without a rebuild: the next
// solve already uses it, and the main window's torque caption follows at the next
// rebuild.
void TGeometry::B_torqClick() {
    linkage_params.torq.value = linkage_params.torq.default_value;
    ui.B_torq->setText(whole(static_cast<int>(linkage_params.torq.value)));
}

void TGeometry::show_parameters() {
    const auto stand = [](QScrollBar& bar, double position) {
        const QSignalBlocker quiet(bar);
        bar.setValue(static_cast<int>(std::lround(position)));
    };
    const LinkageParameters& p = linkage_params;
    stand(*ui.SB_lc, p.lc.value);
    stand(*ui.SB_lg, p.lg.value);
    stand(*ui.SB_lv, p.lv.value);
    stand(*ui.SB_voff, p.voff.value);
    stand(*ui.SB_hoff, p.hoff.value);
    stand(*ui.SB_torq, p.torq.value);
    stand(*ui.SB_abc, 90 - p.abc.value);
    stand(*ui.SB_ag, 90 - p.ag.value);
    FormActivate();
}

void TGeometry::Button1Click() { print_window(*this); }

void TGeometry::Button7Click() { hide(); }
