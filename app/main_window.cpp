#include "main_window.h"

#include "platform/forms.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "render/chart.h"
#include "render/linkage_view.h"
#include "render/view_images.h"
#include "serial/channel_table.h"
#include "serial/serial_link.h"
#include "windows/all_serv.h"
#include "windows/multis.h"

#include <QCloseEvent>
#include <QLocale>

#include <cmath>

using namespace varnet;

bool monitor_on = false;
TForm1* Form1 = nullptr;

namespace {

constexpr int channel_full_travel = 83;  // raw units either side of the centre for 100 %

double channel_percent(int raw) { return (raw - centre_value) * 100.0 / channel_full_travel; }

double servo_angle_of_channel(int raw) { return 90.0 - (raw - centre_value) * 45.0 / channel_full_travel; }

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), decimal_separator_(QLocale::system().decimalPoint().toStdString()) {
    ui.setupUi(this);
    varnet::fit_auto_size_labels(*this);
    Timer1.setInterval(100);
    ui.Image1->setImage(&view_images.linkage_view.image());
    ui.Image2->setImage(&view_images.chart.image());

    connect(ui.MonManB, &QPushButton::clicked, this, &TForm1::MonManBClick);
    connect(ui.SB_servoman, &QScrollBar::valueChanged, this, &TForm1::SB_servomanChange);
    connect(ui.PercentB, &QPushButton::clicked, this, &TForm1::PercentBClick);
    connect(ui.RedrawB, &QPushButton::clicked, this, &TForm1::RedrawBClick);
    connect(ui.Multiservo1, &QAction::triggered, this, &TForm1::Multiservo1Click);
    connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect_menu();

    linkage_hooks = this;
    FormCreate();
}

TForm1::~TForm1() {
    if (linkage_hooks == this) linkage_hooks = nullptr;
}

void TForm1::FormCreate() { rest_layout(); }

void TForm1::FormActivate() {
    take_pending_geometry();
    solve_and_draw();
}

void TForm1::FormClose() {
    Timer1.stop();
    if (serial_link.comm_open) close_port();
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(e);
}

void TForm1::closeEvent(QCloseEvent* e) {
    FormClose();
    QMainWindow::closeEvent(e);
}

void TForm1::solve_and_draw() {
    solve_linkage();
    draw_linkage_view();
    ui.Image1->update();
    if (MS_Form) MS_Form->ui.Image1->update();
}

void TForm1::MonManBClick() {
    if (monitor_on) {
        stop_monitor();
    } else {
        start_monitor();
    }
}

void TForm1::start_monitor() {
    All_servos->show();
    All_servos->raise();
    clear_chart();
    build_chart();
    solve_and_draw();
    channel_table.frame_wanted = true;
    if (!serial_link.comm_open) {
        if (const auto failure = open_port()) {
            // The switch is undone: MANUAL mode goes on and another port can be chosen.
            All_servos->hide();
            channel_table.frame_wanted = false;
            message_box(QString::fromStdString(*failure), "Serial port");
            return;
        }
    }
    monitor_on = true;
    show_mode_controls();
    Timer1.start();
}

void TForm1::stop_monitor() {
    monitor_on = false;
    All_servos->hide();
    channel_table.frame_wanted = false;
    Timer1.stop();
    show_mode_controls();
}

void TForm1::show_mode_controls() {
    ui.MonManB->setText(monitor_on ? "MANUAL" : "MONITOR");
    for (QWidget* manual : {static_cast<QWidget*>(ui.SB_servoman), static_cast<QWidget*>(ui.PercentB),
                            static_cast<QWidget*>(ui.GeomB), static_cast<QWidget*>(ui.RedrawB)}) {
        manual->setVisible(!monitor_on);
    }
    ui.Ch_mon_label->setVisible(monitor_on);
}

void TForm1::Timer1Timer() {
    if (serial_link.device_lost) return give_up_lost_device();
    const ChannelValues raw = take_channels(channel_table);
    const int v = raw[static_cast<size_t>(channel_table.mon_channel - 1)];
    take_pending_geometry();
    linkage.servo_angle = servo_angle_of_channel(v);
    solve_and_draw();
    show_channels(raw);
}

void TForm1::show_channels(const ChannelValues& raw) {
    for (int n = 1; n <= 12; ++n) {
        const double percent = channel_percent(raw[static_cast<size_t>(n - 1)]);
        All_servos->bar(n)->setValue(static_cast<int>(std::trunc(percent)));
        All_servos->percent_label(n)->setText(QString::fromStdString(format_fixed(percent, 0, decimal_separator_)));
    }
}

void TForm1::give_up_lost_device() {
    // The window must not go on showing the last values as if they were live, and the
    // user must be able to choose a port again.
    close_port();
    serial_link.comm_open = false;
    stop_monitor();
    message_box(QString("The transmitter cable on %1 was disconnected. Plug it in again (or choose another "
                        "port in the COMx menu) and press MONITOR.")
                    .arg(QString::fromStdString(serial_link.port_name)),
                "Serial port");
}

double TForm1::manual_servo_angle() const { return 90.0 - ui.SB_servoman->value(); }

void TForm1::SB_servomanChange() {
    take_pending_geometry();
    linkage.servo_angle = manual_servo_angle();
    solve_and_draw();
}

void TForm1::PercentBClick() { ui.SB_servoman->setValue(0); }

void TForm1::RedrawBClick() {
    clear_chart();
    build_chart();
    // Solve for the bar's own position, so that the picture matches the command rather
    // than the last step of the chart's sweep.
    linkage.servo_angle = manual_servo_angle();
    solve_and_draw();
    ui.Image2->update();
}

void TForm1::Multiservo1Click() { MS_Form->setVisible(ui.Multiservo1->isChecked()); }

int TForm1::linkage_view_height() const { return ui.Image1->height(); }

QLabel* TForm1::readout_label(Readout readout) const {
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

void TForm1::show_readout(Readout readout, double value) {
    readout_label(readout)->setText(QString::fromStdString(readout_text(readout, value, decimal_separator_)));
}

void TForm1::show_monitored_channel() { ui.Ch_mon_label->setText(QString::number(channel_table.mon_channel)); }

void TForm1::show_error_label(bool visible) { ui.Error_label->setVisible(visible); }

void TForm1::set_servoman_position(int position) { ui.SB_servoman->setValue(position); }

void TForm1::valid_pose_solved() {
    draw_chart_markers_if_ready();
    ui.Image2->update();
}
