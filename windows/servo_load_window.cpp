// SPDX-License-Identifier: GPL-3.0-or-later
#include "servo_load_window.h"

#include "analyser/analyser.h"
#include "model/linkage_solver.h"
#include "platform/number_format.h"

#include <QEvent>
#include <QLayout>
#include <QLocale>
#include <QSignalBlocker>

#include <cmath>

using namespace varnet;

namespace {

// The standard atmosphere's sea level, where the density box starts too.
constexpr double default_altitude_m = 0.0;
constexpr double default_temperature_c = 15.0;

// Half the last digit of the torques shown: below it a torque reads 0.0.
constexpr double smallest_torque_shown_ncm = 0.05;

const QColor weak_colour(200, 0, 0);
const QColor arm_warning_colour(170, 90, 0);

QString fixed(double value, int decimals) {
    static const std::string separator = QLocale::system().decimalPoint().toStdString();
    return QString::fromStdString(format_fixed(value, decimals, separator));
}

void paint_text(QLabel& label, const QString& text, const QColor& colour) {
    label.setText(text);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

// The torque the air asks of the servo over the chart's sweep, on a state of its own so
// that the main window's pose stays as it is. Poses out of reach leave a gap.
std::vector<QPointF> needed_torque_curve(const AirLoadInputs& inputs, const LinkageParameters& params) {
    std::vector<QPointF> curve;
    LinkageState state;
    rest_layout(params, state);
    sweep_servo_travel(params, state, [&](double servo_angle) {
        if (state.linkage_error) return;
        const double needed = air_load(inputs, params, state, linkage_statics(params, state)).servo_torque_needed_ncm;
        if (std::isfinite(needed)) curve.emplace_back(input_signal(servo_angle).percent, needed);
    });
    return curve;
}

// The parameters the travel's load depends on.
std::array<double, 8> load_geometry(const LinkageParameters& p) {
    return {p.lc.value, p.lg.value, p.abc.value, p.ag.value, p.lv.value, p.hoff.value, p.voff.value, p.torq.value};
}

QString verdict_text(const LoadPeak& peak, double torque, double safety_factor) {
    const QString asked = ServoLoadWindow::tr("safety factor %1").arg(fixed(safety_factor, 1));
    if (peak.servo_torque_needed_ncm <= 0) return ServoLoadWindow::tr("enough: no air load (%1)").arg(asked);
    const QString times = fixed(torque / peak.servo_torque_needed_ncm, 1);
    if (peak.covered) return ServoLoadWindow::tr("enough: %1 × needed (%2)").arg(times, asked);
    return ServoLoadWindow::tr("too weak: %1 × needed (%2)").arg(times, asked);
}

QString dead_centre_text(DeadCentre dead_centre) {
    const QString margin = fixed(dead_centre_margin_degrees, 0);
    switch (dead_centre) {
    case DeadCentre::horn:
        return ServoLoadWindow::tr("The horn is near its dead centre (rod within %1° of its line):\n"
                   "the air can force the surface over. Move the rod hole\n"
                   "or change the horn's rest angle.")
            .arg(margin);
    case DeadCentre::arm:
        return ServoLoadWindow::tr("The servo arm is near its dead centre (rod within %1° of its line):\n"
                   "the servo holds more here but gives less travel.")
            .arg(margin);
    case DeadCentre::none: break;
    }
    return ServoLoadWindow::tr("No joint near its dead centre.");
}

// A horn near its dead centre is the danger, an arm near its own only a trade-off.
QColor dead_centre_colour(DeadCentre dead_centre, const QColor& normal) {
    switch (dead_centre) {
    case DeadCentre::horn: return weak_colour;
    case DeadCentre::arm: return arm_warning_colour;
    case DeadCentre::none: break;
    }
    return normal;
}

}  // namespace

QColor load_verdict_colour(bool covered) { return covered ? QColor(0, 128, 0) : weak_colour; }

ServoLoadWindow::ServoLoadWindow(Analyser& analyser, QWidget* parent) : QDialog(parent), analyser_(analyser) {
    ui.setupUi(this);
    // The read-outs change length with the pose: the window grows rather than cut them.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    show_inputs();
    {
        const QSignalBlocker quiet_altitude(ui.AltitudeBox);
        const QSignalBlocker quiet_temperature(ui.TemperatureBox);
        ui.AltitudeBox->setValue(default_altitude_m);
        ui.TemperatureBox->setValue(default_temperature_c);
    }
    const auto on_edit = [this](QDoubleSpinBox* box, double AirLoadInputs::*input) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, input](double value) {
            AirLoadInputs edited = analyser_.load_inputs();
            edited.*input = value;
            analyser_.set_load_inputs(edited);
            pose_changed();
        });
    };
    on_edit(ui.SpeedBox, &AirLoadInputs::speed_kmh);
    on_edit(ui.SpanBox, &AirLoadInputs::span_mm);
    on_edit(ui.DensityBox, &AirLoadInputs::density);
    on_edit(ui.HingeBox, &AirLoadInputs::hinge_factor);
    on_edit(ui.SafetyBox, &AirLoadInputs::safety_factor);
    for (QDoubleSpinBox* box : {ui.AltitudeBox, ui.TemperatureBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ServoLoadWindow::take_atmosphere);
    connect(ui.AtmosphereRadio, &QRadioButton::toggled, this, &ServoLoadWindow::take_atmosphere);
    connect(&analyser_, &Analyser::setup_taken, this, &ServoLoadWindow::show_inputs);
}

void ServoLoadWindow::show_inputs() {
    const AirLoadInputs& inputs = analyser_.load_inputs();
    {
        const QSignalBlocker quiet_speed(ui.SpeedBox);
        const QSignalBlocker quiet_span(ui.SpanBox);
        const QSignalBlocker quiet_density(ui.DensityBox);
        const QSignalBlocker quiet_hinge(ui.HingeBox);
        const QSignalBlocker quiet_safety(ui.SafetyBox);
        const QSignalBlocker quiet_choice(ui.AtmosphereRadio);
        ui.SpeedBox->setValue(inputs.speed_kmh);
        ui.SpanBox->setValue(inputs.span_mm);
        ui.DensityBox->setValue(inputs.density);
        ui.HingeBox->setValue(inputs.hinge_factor);
        ui.SafetyBox->setValue(inputs.safety_factor);
        // A setup stores the density alone: the altitude it may have come from is gone.
        ui.DensityRadio->setChecked(true);
    }
    ui.DensityBox->setEnabled(true);
    ui.AltitudeBox->setEnabled(false);
    ui.TemperatureBox->setEnabled(false);
    pose_changed();
}

// The density follows the altitude and temperature while the atmosphere is chosen; the
// density box's own change then reports the edit.
void ServoLoadWindow::take_atmosphere() {
    const bool from_atmosphere = ui.AtmosphereRadio->isChecked();
    ui.DensityBox->setEnabled(!from_atmosphere);
    ui.AltitudeBox->setEnabled(from_atmosphere);
    ui.TemperatureBox->setEnabled(from_atmosphere);
    if (from_atmosphere)
        ui.DensityBox->setValue(standard_atmosphere_density(ui.AltitudeBox->value(), ui.TemperatureBox->value()));
}

// The read-outs are made anew from the pose; the inputs keep their values.
void ServoLoadWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        pose_changed();
    }
    QDialog::changeEvent(event);
}

void ServoLoadWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    pose_changed();
}

void ServoLoadWindow::pose_changed() {
    if (!isVisible()) return;
    const Travel& now = travel();
    show_travel(now.peak);
    show_pose(now.curve);
}

const ServoLoadWindow::Travel& ServoLoadWindow::travel() {
    const LinkageParameters& params = analyser_.parameters();
    const AirLoadInputs& inputs = analyser_.load_inputs();
    const std::array<double, 8> geometry = load_geometry(params);
    if (!travel_ || travel_->geometry != geometry || !(travel_->inputs == inputs)) {
        travel_ = Travel{geometry, inputs, load_peak_over_travel(inputs, params), needed_torque_curve(inputs, params)};
    }
    return *travel_;
}

void ServoLoadWindow::show_travel(const LoadPeak& peak) {
    const double torque = analyser_.parameters().torq.value;
    ui.PeakLabel->setText(tr("Peak needed: %1 N.cm at %2 %, the servo has %3 N.cm")
                              .arg(fixed(peak.servo_torque_needed_ncm, 1), fixed(peak.command_percent, 0),
                                   fixed(torque, 0)));
    paint_text(*ui.VerdictLabel, verdict_text(peak, torque, analyser_.load_inputs().safety_factor),
               load_verdict_colour(peak.covered));
}

void ServoLoadWindow::show_pose(const std::vector<QPointF>& curve) {
    const LinkageParameters& params = analyser_.parameters();
    const LinkageState& pose = analyser_.pose;
    const AirLoadInputs& inputs = analyser_.load_inputs();
    LoadPlot::Curves curves{curve, inputs.safety_factor, params.torq.value, std::nullopt};
    if (pose.linkage_error) {
        ui.PoseLabel->setText(tr("No valid pose at this servo position."));
        ui.StaticsLabel->clear();
        ui.DeadCentreLabel->clear();
        ui.Plot->show_curves(std::move(curves));
        return;
    }
    const double percent = input_signal(pose.servo_angle).percent;
    curves.now_percent = percent;
    ui.Plot->show_curves(std::move(curves));

    const LinkageStatics statics = linkage_statics(params, pose);
    const AirLoad load = air_load(inputs, params, pose, statics);
    // Near a level surface the margin runs to millions, which says no more than this.
    const QString margin = load.servo_torque_needed_ncm < smallest_torque_shown_ncm
                               ? tr("no load to speak of")
                               : tr("the servo has %1 × that").arg(fixed(load.torque_margin, 1));
    // The peak above is taken over the travel a transmitter gives, -100 to +100 %; a
    // servo moved further by hand may need more, which the line says rather than seem
    // to disagree with the peak.
    const QString beyond =
        std::abs(percent) > 100 ? tr("\nThis is beyond ±100 %, the travel the peak is taken over.") : QString();
    ui.PoseLabel->setText(tr("At %1 %: needs %2 N.cm, %3%4")
                              .arg(fixed(percent, 0), fixed(load.servo_torque_needed_ncm, 1), margin, beyond));
    ui.StaticsLabel->setText(tr("Hinge moment %1 N.cm, gearing %2 °/°\nhorn holds %3 N.cm, rod force %4 N")
                                 .arg(fixed(load.hinge_moment_ncm, 1), fixed(statics.gearing, 2),
                                      fixed(statics.horn_torque_exact_ncm, 1), fixed(statics.rod_force_n, 1)));
    paint_text(*ui.DeadCentreLabel, dead_centre_text(statics.dead_centre),
               dead_centre_colour(statics.dead_centre, palette().color(QPalette::WindowText)));
}
