// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MANUAL and MONITOR mode: the 100 ms tick that takes the servo from the cable and fills
// the All-channels window, the link in the main window's status bar, and the wait for a
// cable that was lost or a joystick that was pulled out. A child of the main window, and
// its timers children of its own, so that a search of the main window's children finds
// them.

#include "platform/serial_port.h"
#include "serial/channel_table.h"
#include "serial/link_health.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <string>

class AllChannelsWindow;
class MainWindow;
class QLabel;

namespace varnet {

class Analyser;
class MessageSink;
struct SerialLink;

// What a message box about the chosen port is captioned: "Joystick" for a joystick,
// "Serial port" for the rest.
QString port_caption(const SerialLink& link);

class MonitorController : public QObject {
    Q_OBJECT
public:
    MonitorController(Analyser& analyser, MainWindow& window, AllChannelsWindow& channels, MessageSink& messages);

    void toggle_monitor();
    void on_tick();

    // The port as the recording and the replay need it, with the status bar and the
    // lost-cable wait following as they do for the COMx menu. Opens the chosen port
    // unless it is open or a lost cable is awaited; on failure says why.
    std::optional<OpenFailure> open_chosen_port();
    // Makes `port` the chosen port. With `reopen` (the old port was open and has been
    // closed) MONITOR mode goes on with the new port, and MANUAL mode opens it.
    void switch_to_port(const std::string& port, bool reopen);
    // The COMx menu chose a port: a lost cable is forgotten, and a wait for it ends with
    // MONITOR mode going on with the new port.
    void port_chosen();
    bool waiting_for_cable() const { return reconnect_timer_.isActive(); }

    // The program's end: every timer stops and an open port is closed.
    void shut_down();

    // The status bar's line on the link: the port, the signal and its rates.
    void show_link();

    // What the status bar calls `port` from now on, where its device path would mean
    // nothing to a user: a replay. The simulated transmitter is named without asking.
    void name_port(const std::string& port, const QString& caption);

    // The protocol the chosen port carries, from its next opening on. A monitored channel
    // beyond its channels falls back to channel 1, and the status bar says so.
    void use_protocol(Protocol protocol);

    // A source silent on purpose is not a failing cable: while paused or at its end, the
    // status bar and the All-channels window say so instead of "no signal".
    enum class Quiet { no, paused, ended };
    void set_source_quiet(Quiet quiet);

    QTimer tick_timer;
    QLabel* link_label = nullptr;

signals:
    // A port opened whose source carries `channels` channels: the views that offer
    // channels beside the All-channels window follow.
    void source_opened(int channels);
    // Each MONITOR tick's channels, once the main window has followed them.
    void channels_taken(const ChannelValues& raw, ChannelScale scale);
    // MANUAL mode again: the servo follows the scroll bar.
    void monitoring_stopped();

private:
    void create_link_status();
    void start_monitor();
    void stop_monitor();
    void show_channels(const ChannelValues& raw, ChannelScale scale);
    void keep_monitored_channel_within(int count);
    // A message box on a port or joystick that did not open, captioned for which it is.
    void say_open_failure(const OpenFailure& failure);
    // Opens the chosen port with the link's rates started over.
    std::optional<OpenFailure> open_link();
    void show_link_rates();
    // The status bar's line for a serial port and for a joystick: open, with `state`
    // (live, no signal ...) and the rates; or not open.
    QString port_rates_text(const LinkStatus& status, const QString& state) const;
    QString joystick_rates_text(const LinkStatus& status, const QString& state) const;
    QString closed_port_text() const;
    QString closed_joystick_text() const;
    // While a port is open in MANUAL mode a light timer of its own keeps the line
    // current; in MONITOR mode the tick does. With no port open nothing runs.
    void watch_link_in_manual();
    void follow_port_state();
    // A cable lost in MONITOR mode: the port is closed and, about once a second, the
    // same device is looked for and opened again; MONITOR mode then goes on by itself.
    void wait_for_lost_cable();
    void reopen_lost_cable();
    void end_wait_for_cable();
    void lose_cable_in_manual();
    QString port_text() const;

    Analyser& analyser_;
    MainWindow& window_;
    AllChannelsWindow& channels_;
    MessageSink& messages_;

    LinkRates link_rates_;
    // What the status bar shows of the link, and since when (see show_link_rates).
    LinkStatus shown_link_;
    LinkClock::time_point rates_shown_at_;
    QTimer link_timer_{this};
    QTimer reconnect_timer_{this};
    // The cable went away in MANUAL mode; the status bar says so until a port opens or
    // another one is chosen.
    bool cable_lost_ = false;
    std::string decimal_separator_;  // the system's, for the percentages and rates
    // The one port named from outside, and its name; only the newest replay is shown.
    std::string named_port_;
    QString port_caption_;
    Quiet quiet_ = Quiet::no;
    Quiet shown_quiet_ = Quiet::no;
};

}  // namespace varnet
