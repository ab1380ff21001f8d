// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: read-outs, linkage view, characteristic chart, and the MANUAL and
// MONITOR modes with their refresh cycle. It is also what the linkage solver reports
// to: its read-outs and its manual servo scroll bar.

#include "model/linkage_solver.h"
#include "widgets/readout_label.h"
#include "platform/serial_port.h"
#include "serial/channel_table.h"
#include "serial/link_health.h"
#include "setup/servo_setup.h"
#include "ui_main_window.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QActionGroup;

// True in MONITOR mode, where the 100 ms tick takes the servo from the cable.
extern bool monitor_on;

// A serial port the system has now, as the COMx menu lists it.
struct PresentPort {
    QString location;  // the device path
    QString description;
};
// The ports the COMx menu lists each time it opens; tests put their own list here in
// place of the system's.
extern std::function<std::vector<PresentPort>()> present_ports_override;

class MainWindow : public QMainWindow, public varnet::LinkageHooks {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void FormCreate();
    void on_activated();
    void shut_down();
    void toggle_monitor();
    void on_tick();
    void on_manual_servo_moved();
    void centre_servo();
    void redraw_chart();
    void toggle_multi_servo_window();

    // Menu commands and the Geometry button.
    void load_setup();
    void Saveservo1Click();
    void Saveservoas1Click();
    void choose_printer();
    void print_main_window();
    void quit();
    void choose_french();
    void choose_english();
    void show_help();
    void show_english_help();
    void show_about();
    void show_contact();
    void show_geometry_window();
    // Show the Parameters and Channel assignment windows, modally.
    void show_parameters_window();
    void show_channel_assignment_window();
    // Shows the Servo load window, modelessly.
    void show_servo_load_window();

    // The port as the recording and the replay need it, with the status bar and the
    // lost-cable wait following as they do for the COMx menu. Opens the chosen port
    // unless it is open or a lost cable is awaited; on failure says why.
    std::optional<varnet::OpenFailure> open_chosen_port();
    // Makes `port` (a replay's pseudo-terminal) the chosen port, no menu item checked.
    // With `reopen` (the old port was open and has been closed) MONITOR mode goes on with
    // the new port, and MANUAL mode opens it.
    void switch_to_port(const std::string& port, bool reopen);

    // The servo setup on disk. Opening reports a bad file in a message box and changes
    // nothing; true when the setup was opened or saved.
    bool open_setup(const QString& file);
    bool save_setup();
    bool save_setup_as();
    // The file the setup was last loaded from or saved to; empty before either.
    const QString& setup_file() const { return setup_file_; }
    // True when the linkage, the scale or the monitored channel differ from the setup
    // as last loaded or saved (from the start values before either).
    bool setup_changed() const;
    // The caption names the setup and marks unsaved changes.
    void show_setup_caption();
    // Binds the Parameters window's Servo menu to the setup commands, and the controls
    // that change the setup to the caption. Once the other windows exist.
    void connect_setup_windows();

    // What the solver shows and moves.
    int linkage_view_height() const override;
    void show_readout(varnet::Readout readout, double value) override;
    void show_monitored_channel() override;
    void show_error_label(bool visible) override;
    void set_servoman_position(int position) override;
    void valid_pose_solved() override;

    Ui::MainWindow ui;
    QTimer tick_timer;
    // The status bar's line on the link: the port, the signal and its rates.
    QLabel* link_label = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void start_monitor();
    void stop_monitor();
    void show_mode_controls();
    // The one refresh of the main window, whatever moved the servo: a pending geometry
    // rebuild, then the servo angle (when given; read after the rebuild), the solve and
    // the drawing of the linkage view.
    void refresh(const std::function<double()>& servo_angle = {});
    // The scroll bar stands at 90 degrees minus the servo angle.
    double manual_servo_angle() const;
    void show_channels(const varnet::ChannelValues& raw);

    // The link in the status bar (link_status.cpp). While a port is open in MANUAL mode
    // a light timer of its own keeps the line current; in MONITOR mode the tick does.
    // With no port open nothing runs.
    void create_link_status();
    // Opens the chosen port with the link's rates started over.
    std::optional<varnet::OpenFailure> open_link();
    void show_link();
    void show_link_rates();
    void watch_link_in_manual();
    void follow_port_state();
    // A cable lost in MONITOR mode: the port is closed and, about once a second, the
    // same device is looked for and opened again; MONITOR mode then goes on by itself.
    void wait_for_lost_cable();
    void reopen_lost_cable();
    void end_wait_for_cable();
    bool waiting_for_cable() const { return reconnect_timer_.isActive(); }
    void lose_cable_in_manual();
    ReadoutLabel* readout_label(varnet::Readout readout) const;

    void connect_menu();
    void answer_language_placeholder();
    // The COMx menu: one radio group for the classic names, the ports this computer
    // has, the command line's device and the simulated transmitter.
    void choose_port(QAction* item);
    QAction* port_item(const QString& port) const;
    void list_more_ports();

    void connect_setup_commands();
    void mark_unsaved_changes_on(const QObject& window);
    // Save, discard or cancel: false when the user cancelled or the save failed.
    bool may_replace_setup();
    varnet::ServoSetup current_setup() const;
    void take_setup(const varnet::ServoSetup& setup, const QString& file);
    bool write_setup(const QString& file);
    void setup_now_on_disk(const varnet::ServoSetup& setup, const QString& file);
    void list_recent_setups();

    varnet::LinkRates link_rates_;
    // What the status bar shows of the link, and since when (see show_link_rates).
    varnet::LinkStatus shown_link_;
    varnet::LinkClock::time_point rates_shown_at_;
    // Children of the window, so that a look at its timers finds them.
    QTimer link_timer_{this};
    QTimer reconnect_timer_{this};
    // The cable went away in MANUAL mode; the status bar says so until a port opens or
    // another one is chosen.
    bool cable_lost_ = false;

    QActionGroup* port_group_ = nullptr;
    std::vector<QAction*> more_port_items_;

    QString setup_file_;
    // The setup as last loaded or saved, with the members this program only carries.
    varnet::ServoSetup saved_setup_;
    std::vector<QAction*> recent_setup_items_;

    std::string decimal_separator_;  // the system's, for every read-out
};

extern MainWindow* Form1;
