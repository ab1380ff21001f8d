// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "app/program_settings.h"
#include "app/recording_menu.h"
#include "app/window_set.h"
#include "widgets/forms.h"
#include "widgets/message_box.h"
#include "platform/number_format.h"
#include "render/chart.h"
#include "render/linkage_view.h"
#include "render/view_images.h"
#include "serial/channel_table.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"
#include "windows/multi_servo_window.h"
#include "windows/servo_load_window.h"

#include <QCloseEvent>
#include <QLocale>

#include <cmath>

using namespace varnet;

bool monitor_on = false;
MainWindow* Form1 = nullptr;

namespace {

// The geometry rebuild that every refresh runs first: when a geometry change is pending,
// clear the flag, then lay out the rest pose and rebuild the chart. The flag is cleared
// before rest_layout because rest_layout moves the manual scroll bar, whose change
// handler runs inside it and refreshes in turn: that nested refresh must find nothing
// pending.
void rebuild_pending_geometry() {
    if (!linkage_params.geom_dirty) return;
    linkage_params.geom_dirty = false;
    rest_layout();
    clear_chart();
    build_chart();
}

// Where the fix is another port name, the window also says where the names are.
QString port_failure_text(const OpenFailure& failure) {
    QString text = QString::fromStdString(failure.message);
    if (failure.kind == OpenError::not_found || failure.kind == OpenError::not_serial)
        text += "\n\nChoose the cable's port in the COMx menu, then press MONITOR again.";
    return text;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), decimal_separator_(QLocale::system().decimalPoint().toStdString()) {
    ui.setupUi(this);
    varnet::fit_auto_size_labels(*this);
    create_link_status();
    tick_timer.setInterval(100);
    ui.Image1->setImage(&view_images.linkage_view.image());
    ui.Image2->setImage(&view_images.chart.image());

    connect(ui.MonManB, &QPushButton::clicked, this, &MainWindow::toggle_monitor);
    connect(ui.SB_servoman, &QScrollBar::valueChanged, this, &MainWindow::on_manual_servo_moved);
    connect(ui.PercentB, &QPushButton::clicked, this, &MainWindow::centre_servo);
    connect(ui.RedrawB, &QPushButton::clicked, this, &MainWindow::redraw_chart);
    connect(ui.Multiservo1, &QAction::triggered, this, &MainWindow::toggle_multi_servo_window);
    connect(&tick_timer, &QTimer::timeout, this, &MainWindow::on_tick);
    connect_menu();

    linkage_hooks = this;
    FormCreate();
}

MainWindow::~MainWindow() {
    if (linkage_hooks == this) linkage_hooks = nullptr;
}

void MainWindow::FormCreate() { rest_layout(); }

void MainWindow::on_activated() {
    refresh();
    show_link();
}

void MainWindow::shut_down() {
    tick_timer.stop();
    link_timer_.stop();
    end_wait_for_cable();
    if (serial_link.comm_open) close_port();
    end_recording_and_replay(*this);
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) on_activated();
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (!may_replace_setup()) {
        e->ignore();
        return;
    }
    remember_channel(channel_table.mon_channel);
    remember_window_places();
    shut_down();
    QMainWindow::closeEvent(e);
}

void MainWindow::refresh(const std::function<double()>& servo_angle) {
    rebuild_pending_geometry();
    // Read only now: the rebuild may have moved the scroll bar back to the centre.
    if (servo_angle) linkage.servo_angle = servo_angle();
    solve_linkage();
    // The drawing starts here and never before the rebuild above, so the view always
    // shows a rest layout and a chart that match the parameters.
    draw_linkage_view();
    ui.Image1->showChanges(view_images.linkage_view.take_drawn_area());
    if (MS_Form) MS_Form->ui.Image1->showChanges(view_images.multi_servo.take_drawn_area());
    if (ServoLoad) ServoLoad->pose_changed();
}

void MainWindow::toggle_monitor() {
    if (monitor_on) {
        stop_monitor();
    } else {
        start_monitor();
    }
}

void MainWindow::start_monitor() {
    All_servos->show();
    All_servos->raise();
    clear_chart();
    build_chart();
    refresh();  // at the centre, where the chart's sweep leaves the servo
    channel_table.frame_wanted = true;
    if (!serial_link.comm_open) {
        if (const auto failure = open_link()) {
            // The switch is undone: MANUAL mode goes on and another port can be chosen.
            All_servos->hide();
            channel_table.frame_wanted = false;
            message_box(port_failure_text(*failure), "Serial port");
            return;
        }
    }
    monitor_on = true;
    show_mode_controls();
    follow_port_state();
    tick_timer.start();
}

void MainWindow::stop_monitor() {
    monitor_on = false;
    All_servos->hide();
    channel_table.frame_wanted = false;
    tick_timer.stop();
    end_wait_for_cable();
    show_mode_controls();
    follow_port_state();
}

void MainWindow::show_mode_controls() {
    ui.MonManB->setText(monitor_on ? "MANUAL" : "MONITOR");
    for (QWidget* manual : {static_cast<QWidget*>(ui.SB_servoman), static_cast<QWidget*>(ui.PercentB),
                            static_cast<QWidget*>(ui.GeomB), static_cast<QWidget*>(ui.RedrawB)}) {
        manual->setVisible(!monitor_on);
    }
    ui.Ch_mon_label->setVisible(monitor_on);
}

void MainWindow::on_tick() {
    if (serial_link.device_lost) return wait_for_lost_cable();
    const ChannelValues raw = take_channels(channel_table);
    const int v = raw[static_cast<size_t>(channel_table.mon_channel - 1)];
    refresh([v] { return servo_angle_of_channel(v); });
    show_channels(raw);
    show_link_rates();
}

void MainWindow::show_channels(const ChannelValues& raw) {
    for (int n = 1; n <= channel_count; ++n) {
        const double percent = channel_percent(raw[static_cast<size_t>(n - 1)]);
        All_servos->show_channel(n, static_cast<int>(std::trunc(percent)),
                                 QString::fromStdString(format_fixed(percent, 0, decimal_separator_)));
    }
}

double MainWindow::manual_servo_angle() const { return 90.0 - ui.SB_servoman->value(); }

void MainWindow::on_manual_servo_moved() {
    refresh([this] { return manual_servo_angle(); });
}

void MainWindow::centre_servo() { ui.SB_servoman->setValue(0); }

void MainWindow::redraw_chart() {
    clear_chart();
    build_chart();
    // Solve for the bar's own position, so that the picture matches the command rather
    // than the last step of the chart's sweep.
    refresh([this] { return manual_servo_angle(); });
    ui.Image2->showChanges(view_images.chart.take_drawn_area());
}

void MainWindow::toggle_multi_servo_window() { MS_Form->setVisible(ui.Multiservo1->isChecked()); }

int MainWindow::linkage_view_height() const { return ui.Image1->height(); }

ReadoutLabel* MainWindow::readout_label(Readout readout) const {
    switch (readout) {
    case Readout::ac_label: return ui.ac_label;
    case Readout::ac_perc_label: return ui.ac_perc_label;
    case Readout::ac_micro_label: return ui.ac_micro_label;
    case Readout::avolet_label: return ui.avolet_label;
    case Readout::DebatV: return ui.DebatV;
    case Readout::Force_label: return ui.Force_label;
    case Readout::Torq_label: return ui.Torq_label;
    }
    return nullptr;
}

void MainWindow::show_readout(Readout readout, double value) {
    readout_label(readout)->setText(QString::fromStdString(readout_text(readout, value, decimal_separator_)));
}

void MainWindow::show_monitored_channel() { ui.Ch_mon_label->setText(QString::number(channel_table.mon_channel)); }

void MainWindow::show_error_label(bool visible) { ui.Error_label->setVisible(visible); }

void MainWindow::set_servoman_position(int position) { ui.SB_servoman->setValue(position); }

void MainWindow::valid_pose_solved() {
    draw_chart_markers_if_ready();
    ui.Image2->showChanges(view_images.chart.take_drawn_area());
}
