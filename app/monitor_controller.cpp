// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/monitor_controller.h"

#include "analyser/analyser.h"
#include "app/main_window.h"
#include "model/surface_travel.h"
#include "platform/number_format.h"
#include "widgets/message_box.h"
#include "widgets/status_line.h"
#include "windows/all_channels_window.h"

#include <QLocale>
#include <QStatusBar>

#include <cmath>

namespace varnet {

namespace {

// Often enough that a cable lost in MANUAL mode shows at once, seldom enough to cost
// nothing worth measuring.
constexpr int manual_link_interval_ms = 250;
// A device that comes back is found within about a second; in between the program
// sleeps.
constexpr int reconnect_interval_ms = 1000;
constexpr std::chrono::milliseconds rates_display_interval{500};
constexpr int tick_interval_ms = 100;
// Long enough to be read; the link's line comes back after it.
constexpr int fallback_message_ms = 10000;

// Where the fix is another serial port's name, the window also says where the names are;
// a joystick's own message already says what to plug in and choose.
QString port_failure_text(const OpenFailure& failure, bool serial) {
    QString text = QString::fromStdString(failure.message);
    if (serial && (failure.kind == OpenError::not_found || failure.kind == OpenError::not_serial))
        text += MonitorController::tr("\n\nChoose the cable's port in the COMx menu, then press MONITOR again.");
    return text;
}

// The signal's state in the status bar's words and as the All-channels banner: a source
// silent on purpose (see MonitorController::Quiet) is told apart from a failing cable.
struct SignalState {
    const char* status;  // in the source language: translated only where it is written
    AllChannelsWindow::Banner banner;
};

SignalState signal_state_of(const LinkStatus& link, MonitorController::Quiet quiet) {
    using Banner = AllChannelsWindow::Banner;
    if (link.failsafe) return {QT_TRANSLATE_NOOP("MonitorController", "failsafe"), Banner::failsafe};
    if (link.live) return {QT_TRANSLATE_NOOP("MonitorController", "live"), Banner::none};
    switch (quiet) {
    case MonitorController::Quiet::paused: return {QT_TRANSLATE_NOOP("MonitorController", "paused"), Banner::paused};
    case MonitorController::Quiet::ended: return {QT_TRANSLATE_NOOP("MonitorController", "ended"), Banner::ended};
    case MonitorController::Quiet::no: break;
    }
    return {QT_TRANSLATE_NOOP("MonitorController", "no signal"), Banner::no_signal};
}

QString caption_of(Protocol protocol) { return QString::fromUtf8(traits_of(protocol).caption); }

// A CRSF receiver's report on its link, once it sent one.
QString link_statistics_text(const LinkStatus& link) {
    if (!link.link_quality_percent) return {};
    return QString("  |  LQ %1 %  RSSI %2 dBm").arg(*link.link_quality_percent).arg(link.rssi_dbm);
}

}  // namespace

MonitorController::MonitorController(Analyser& analyser, MainWindow& window, AllChannelsWindow& channels,
                                     MessageSink& messages)
    : QObject(&window),
      analyser_(analyser),
      window_(window),
      channels_(channels),
      messages_(messages),
      decimal_separator_(QLocale::system().decimalPoint().toStdString()) {
    setObjectName("MonitorController");
    tick_timer.setParent(this);
    tick_timer.setObjectName("tick_timer");
    tick_timer.setInterval(tick_interval_ms);
    connect(&tick_timer, &QTimer::timeout, this, &MonitorController::on_tick);
    connect(window_.ui.MonManB, &QPushButton::clicked, this, &MonitorController::toggle_monitor);
    connect(&window_, &MainWindow::activated, this, &MonitorController::show_link);
    // The status bar's line at once in the language just chosen, not at the next rates.
    connect(&window_, &MainWindow::retranslated, this, [this] {
        rates_shown_at_ = {};
        show_link();
    });
    create_link_status();
}

QString MonitorController::port_text() const {
    const std::string& port = analyser_.link.port_name;
    if (!port.empty() && port == analyser_.simulated_cable.port()) return tr("Simulated transmitter");
    return !port.empty() && port == named_port_ ? port_caption_ : QString::fromStdString(port);
}

void MonitorController::name_port(const std::string& port, const QString& caption) {
    named_port_ = port;
    port_caption_ = caption;
}

void MonitorController::use_protocol(Protocol protocol) {
    analyser_.link.protocol = protocol;
    keep_monitored_channel_within(traits_of(protocol).channels);
    show_link();
}

void MonitorController::keep_monitored_channel_within(int count) {
    const int channel = analyser_.monitored_channel();
    if (channel <= count) return;
    analyser_.choose_monitored_channel(1);
    channels_.show_monitored_channel();
    window_.statusBar()->showMessage(
        tr("%1 carries no channel %2: the servo follows channel 1 now; choose another in the All-channels window")
            .arg(caption_of(analyser_.link.protocol))
            .arg(channel),
        fallback_message_ms);
}

void MonitorController::set_source_quiet(Quiet quiet) {
    quiet_ = quiet;
    if (analyser_.link.comm_open) show_link_rates();
}


void MonitorController::toggle_monitor() {
    if (analyser_.monitoring) {
        stop_monitor();
    } else {
        start_monitor();
    }
}

void MonitorController::start_monitor() {
    channels_.show();
    channels_.raise();
    window_.rebuild_chart();
    window_.refresh();  // at the centre, where the chart's sweep leaves the servo
    ChannelTable& table = analyser_.channels;
    table.frame_wanted = true;
    if (!analyser_.link.comm_open) {
        if (const auto failure = open_link()) {
            // The switch is undone: MANUAL mode goes on and another port can be chosen.
            channels_.hide();
            table.frame_wanted = false;
            say_open_failure(*failure);
            return;
        }
    }
    analyser_.monitoring = true;
    window_.show_mode(true);
    follow_port_state();
    tick_timer.start();
}

void MonitorController::stop_monitor() {
    analyser_.monitoring = false;
    channels_.hide();
    analyser_.channels.frame_wanted = false;
    tick_timer.stop();
    end_wait_for_cable();
    window_.show_mode(false);
    follow_port_state();
    emit monitoring_stopped();
}

void MonitorController::on_tick() {
    if (analyser_.link.device_lost) return wait_for_lost_cable();
    ChannelTable& table = analyser_.channels;
    const ChannelValues raw = take_channels(table);
    const int v = raw[static_cast<size_t>(table.mon_channel - 1)];
    const ChannelScale scale = scale_of(table);
    // The current surface of a model may have its servo reversed.
    const bool reverse = analyser_.current_reverse();
    window_.refresh([v, scale, reverse] { return servo_angle_of_command(channel_percent(v, scale), reverse); });
    emit channels_taken(raw, scale);
    show_channels(raw, scale);
    show_link_rates();
}

void MonitorController::show_channels(const ChannelValues& raw, ChannelScale scale) {
    for (int n = 1; n <= traits_of(analyser_.link.protocol).channels; ++n) {
        const double percent = channel_percent(raw[static_cast<size_t>(n - 1)], scale);
        channels_.show_channel(n, static_cast<int>(std::trunc(percent)),
                               QString::fromStdString(format_fixed(percent, 0, decimal_separator_)));
    }
}

void MonitorController::shut_down() {
    tick_timer.stop();
    link_timer_.stop();
    end_wait_for_cable();
    if (analyser_.link.comm_open) close_port(analyser_.link);
}

void MonitorController::create_link_status() {
    link_label = new StatusLine(&window_);
    link_label->setObjectName("Link_label");
    // Its text changes on every tick: the label and the bar fill their own backgrounds,
    // which spares repainting the window beneath them each time.
    link_label->setAutoFillBackground(true);
    window_.statusBar()->setAutoFillBackground(true);
    window_.statusBar()->addWidget(link_label, 1);
    // The window keeps the size of its layout: a grip to make it larger would mislead.
    window_.statusBar()->setSizeGripEnabled(false);
    // The controls stand in fixed places: the window grows by the bar's height so that
    // the area holding them keeps its size.
    window_.resize(window_.width(), window_.height() + window_.statusBar()->sizeHint().height());
    link_timer_.setObjectName("link_timer");
    reconnect_timer_.setObjectName("reconnect_timer");
    link_timer_.setInterval(manual_link_interval_ms);
    reconnect_timer_.setInterval(reconnect_interval_ms);
    connect(&link_timer_, &QTimer::timeout, this, &MonitorController::watch_link_in_manual);
    connect(&reconnect_timer_, &QTimer::timeout, this, &MonitorController::reopen_lost_cable);
    show_link();
}

std::optional<OpenFailure> MonitorController::open_link() {
    if (auto failure = open_port(analyser_.link, analyser_.channels)) return failure;
    const int protocol_channels = traits_of(analyser_.link.protocol).channels;
    channels_.set_channel_count(protocol_channels);
    emit source_opened(protocol_channels);
    keep_monitored_channel_within(protocol_channels);
    // The rates of a new connection start from its own first bytes, and show at once.
    link_rates_.restart(analyser_.link.health.counters());
    rates_shown_at_ = {};
    cable_lost_ = false;
    return std::nullopt;
}

void MonitorController::show_link() {
    if (analyser_.link.comm_open) return show_link_rates();
    rates_shown_at_ = {};
    link_label->setText(is_frame_source_port(analyser_.link) ? closed_joystick_text() : closed_port_text());
}

QString MonitorController::closed_port_text() const {
    if (waiting_for_cable())
        return tr("Cable lost, waiting for %1 to come back (MANUAL stops waiting)").arg(port_text());
    if (cable_lost_) return tr("Cable lost on %1: plug it in again and press MONITOR").arg(port_text());
    return tr("%1  |  not open  |  %2").arg(port_text(), caption_of(analyser_.link.protocol));
}

QString MonitorController::closed_joystick_text() const {
    // A joystick is pulled out rather than a cable lost; while it is awaited in MONITOR
    // mode, its signal is missing as a silent receiver's is.
    if (waiting_for_cable()) {
        return tr("%1  |  no signal  |  pulled out, waiting for it to come back (MANUAL stops waiting)")
            .arg(port_text());
    }
    if (cable_lost_) return tr("%1  |  pulled out: plug it in again and press MONITOR").arg(port_text());
    return tr("%1  |  not open").arg(port_text());
}

void MonitorController::show_link_rates() {
    const LinkStatus status = link_rates_.sample(analyser_.link.health.counters());
    const SignalState state = signal_state_of(status, quiet_);
    channels_.show_banner(state.banner);
    // The rates move on every tick: rewritten twice a second they stay readable, and the
    // bar is not laid out and painted ten times a second. A change of state shows at once.
    const LinkClock::time_point now = LinkClock::now();
    if (status.live == shown_link_.live && status.failsafe == shown_link_.failsafe &&
        status.bad_frames == shown_link_.bad_frames && quiet_ == shown_quiet_ &&
        now - rates_shown_at_ < rates_display_interval) {
        return;
    }
    shown_link_ = status;
    shown_quiet_ = quiet_;
    rates_shown_at_ = now;
    const QString words = tr(state.status);
    link_label->setText(is_frame_source_port(analyser_.link) ? joystick_rates_text(status, words)
                                                              : port_rates_text(status, words));
}

QString MonitorController::port_rates_text(const LinkStatus& status, const QString& state) const {
    const auto rate = [this](double per_second) {
        return QString::fromStdString(format_fixed(per_second, 1, decimal_separator_));
    };
    return tr("%1  |  %2  |  %3  |  %4 frames/s  |  %5 bytes/s  |  %6 bad frames%7")
        .arg(port_text(), state, caption_of(analyser_.link.protocol), rate(status.frames_per_second),
             rate(status.bytes_per_second))
        .arg(status.bad_frames)
        .arg(link_statistics_text(status));
}

QString MonitorController::joystick_rates_text(const LinkStatus& status, const QString& state) const {
    // Every reading of a joystick is a whole frame: no bytes and no bad frames to count,
    // and its name already says what format it speaks.
    return tr("%1  |  %2  |  %3 updates/s")
        .arg(port_text(), state, QString::fromStdString(format_fixed(status.frames_per_second, 0, decimal_separator_)));
}

void MonitorController::follow_port_state() {
    if (analyser_.link.comm_open && !analyser_.monitoring) {
        link_timer_.start();
    } else {
        link_timer_.stop();
    }
    show_link();
}

void MonitorController::watch_link_in_manual() {
    if (analyser_.link.device_lost) return lose_cable_in_manual();
    show_link_rates();
}

void MonitorController::lose_cable_in_manual() {
    close_port(analyser_.link);
    cable_lost_ = true;
    follow_port_state();
}

void MonitorController::wait_for_lost_cable() {
    // Closed as for a MANUAL loss, but MONITOR mode stays on: the bars keep their last
    // values under the banner until the device is back.
    close_port(analyser_.link);
    tick_timer.stop();
    channels_.show_banner(AllChannelsWindow::Banner::no_signal);
    reconnect_timer_.start();
    show_link();
}

void MonitorController::reopen_lost_cable() {
    // Opening is tried only once the device is there again; a device that is there but
    // will not open yet (still being set up by the system) is tried again next time.
    if (!link_device_present(analyser_.link) || open_link()) return;
    end_wait_for_cable();
    tick_timer.start();
    show_link();
}

void MonitorController::end_wait_for_cable() { reconnect_timer_.stop(); }

std::optional<OpenFailure> MonitorController::open_chosen_port() {
    if (analyser_.link.comm_open || waiting_for_cable()) return std::nullopt;
    if (auto failure = open_link()) return failure;
    follow_port_state();
    return std::nullopt;
}

QString port_caption(const SerialLink& link) {
    return is_frame_source_port(link) ? MonitorController::tr("Joystick") : MonitorController::tr("Serial port");
}

void MonitorController::say_open_failure(const OpenFailure& failure) {
    messages_.show_message(port_failure_text(failure, !is_frame_source_port(analyser_.link)),
                           port_caption(analyser_.link));
}

void MonitorController::switch_to_port(const std::string& port, bool reopen) {
    analyser_.link.port_name = port;
    cable_lost_ = false;
    if (analyser_.monitoring && (reopen || waiting_for_cable())) {
        // Started again, MONITOR mode opens the new port and rebuilds the chart, so that
        // the trace shows the new source alone.
        stop_monitor();
        start_monitor();
    } else if (reopen) {
        if (const auto failure = open_link()) say_open_failure(*failure);
        follow_port_state();
    }
    show_link();
}

void MonitorController::port_chosen() {
    cable_lost_ = false;
    if (waiting_for_cable()) {
        // Another port ends the wait for the lost one, and MONITOR mode goes on with it.
        stop_monitor();
        start_monitor();
    }
    show_link();
}

}  // namespace varnet
