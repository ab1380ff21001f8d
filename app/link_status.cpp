// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status bar on the link, and the wait for a cable that was lost.
#include "app/main_window.h"

#include "widgets/message_box.h"
#include "platform/number_format.h"
#include "platform/serial_port.h"
#include "widgets/status_line.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"

#include <QActionGroup>
#include <QStatusBar>

using namespace varnet;

namespace {

// Often enough that a cable lost in MANUAL mode shows at once, seldom enough to cost
// nothing worth measuring.
constexpr int manual_link_interval_ms = 250;
// A device that comes back is found within about a second; in between the program
// sleeps.
constexpr int reconnect_interval_ms = 1000;
constexpr std::chrono::milliseconds rates_display_interval{500};

QString port_text() { return QString::fromStdString(serial_link.port_name); }

}  // namespace

void MainWindow::create_link_status() {
    link_label = new StatusLine(this);
    link_label->setObjectName("Link_label");
    // Its text changes on every tick: the label and the bar fill their own backgrounds,
    // which spares repainting the window beneath them each time.
    link_label->setAutoFillBackground(true);
    statusBar()->setAutoFillBackground(true);
    statusBar()->addWidget(link_label, 1);
    // The controls stand in fixed places: the window grows by the bar's height so that
    // the area holding them keeps its size.
    resize(width(), height() + statusBar()->sizeHint().height());
    link_timer_.setObjectName("link_timer");
    reconnect_timer_.setObjectName("reconnect_timer");
    link_timer_.setInterval(manual_link_interval_ms);
    reconnect_timer_.setInterval(reconnect_interval_ms);
    connect(&link_timer_, &QTimer::timeout, this, &MainWindow::watch_link_in_manual);
    connect(&reconnect_timer_, &QTimer::timeout, this, &MainWindow::reopen_lost_cable);
    show_link();
}

std::optional<OpenFailure> MainWindow::open_link() {
    if (auto failure = open_port()) return failure;
    // The rates of a new connection start from its own first bytes, and show at once.
    link_rates_.restart(serial_link.health.counters());
    rates_shown_at_ = {};
    cable_lost_ = false;
    return std::nullopt;
}

void MainWindow::show_link() {
    if (serial_link.comm_open) return show_link_rates();
    rates_shown_at_ = {};
    if (waiting_for_cable()) {
        link_label->setText(QString("Cable lost, waiting for %1 to come back (MANUAL stops waiting)").arg(port_text()));
    } else if (cable_lost_) {
        link_label->setText(QString("Cable lost on %1: plug it in again and press MONITOR").arg(port_text()));
    } else {
        link_label->setText(QString("%1  |  not open").arg(port_text()));
    }
}

void MainWindow::show_link_rates() {
    const LinkStatus status = link_rates_.sample(serial_link.health.counters());
    All_servos->show_no_signal(!status.live);
    // The rates move on every tick: rewritten twice a second they stay readable, and the
    // bar is not laid out and painted ten times a second. A change of state shows at once.
    const LinkClock::time_point now = LinkClock::now();
    if (status.live == shown_link_.live && status.bad_frames == shown_link_.bad_frames &&
        now - rates_shown_at_ < rates_display_interval) {
        return;
    }
    shown_link_ = status;
    rates_shown_at_ = now;
    const auto rate = [this](double per_second) {
        return QString::fromStdString(format_fixed(per_second, 1, decimal_separator_));
    };
    link_label->setText(QString("%1  |  %2  |  %3 frames/s  |  %4 bytes/s  |  %5 bad frames")
                            .arg(port_text(), status.live ? "live" : "no signal", rate(status.frames_per_second),
                                 rate(status.bytes_per_second))
                            .arg(status.bad_frames));
}

void MainWindow::follow_port_state() {
    if (serial_link.comm_open && !monitor_on) {
        link_timer_.start();
    } else {
        link_timer_.stop();
    }
    show_link();
}

void MainWindow::watch_link_in_manual() {
    if (serial_link.device_lost) return lose_cable_in_manual();
    show_link_rates();
}

void MainWindow::lose_cable_in_manual() {
    close_port();
    cable_lost_ = true;
    follow_port_state();
}

void MainWindow::wait_for_lost_cable() {
    // Closed as for a MANUAL loss, but MONITOR mode stays on: the bars keep their last
    // values under the banner until the device is back.
    close_port();
    tick_timer.stop();
    All_servos->show_no_signal(true);
    reconnect_timer_.start();
    show_link();
}

void MainWindow::reopen_lost_cable() {
    // Opening is tried only once the device is there again; a device that is there but
    // will not open yet (still being set up by the system) is tried again next time.
    if (!port_device_present(serial_link.port_name) || open_link()) return;
    end_wait_for_cable();
    tick_timer.start();
    show_link();
}

void MainWindow::end_wait_for_cable() { reconnect_timer_.stop(); }

std::optional<OpenFailure> MainWindow::open_chosen_port() {
    if (serial_link.comm_open || waiting_for_cable()) return std::nullopt;
    if (auto failure = open_link()) return failure;
    follow_port_state();
    return std::nullopt;
}

void MainWindow::switch_to_port(const std::string& port, bool reopen) {
    serial_link.port_name = port;
    if (QAction* checked = port_group_->checkedAction()) checked->setChecked(false);
    cable_lost_ = false;
    if (monitor_on && (reopen || waiting_for_cable())) {
        // Started again, MONITOR mode opens the new port and rebuilds the chart, so that
        // the trace shows the new source alone.
        stop_monitor();
        start_monitor();
    } else if (reopen) {
        if (const auto failure = open_link()) message_box(QString::fromStdString(failure->message), "Serial port");
        follow_port_state();
    }
    show_link();
}
