// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the analyser holds for one run of the program, in one owner: the linkage
// with its solved pose, the chart and the pictures drawn from them, the channel table and
// the serial link, the mode, the servo setup on disk and the simulated transmitter.
// Windows and commands are handed what they use when they are made.
//
// What one window changes and others show goes through here and is announced: no window
// writes another's state. Announcing never redraws: the main window rebuilds and draws
// at its own moments (the next tick, activation, scroll bar or drawing).

#include "analyser/simulated_cable.h"
#include "model/linkage_parameters.h"
#include "model/linkage_solver.h"
#include "model/servo_load.h"
#include "render/chart.h"
#include "render/view_images.h"
#include "serial/channel_table.h"
#include "serial/serial_link.h"
#include "setup/servo_setup.h"

#include <QObject>
#include <QString>

namespace varnet {

// The servo setup file the program has open, as it was last loaded or saved.
struct SetupOnDisk {
    QString file;  // absolute; empty before the first load or save
    // With the members this program only carries (name, notes, unknown members).
    ServoSetup setup;
};

class Analyser : public QObject {
    Q_OBJECT
public:
    Analyser();
    // Stops the reader of a port still open.
    ~Analyser() override;

    const LinkageParameters& parameters() const { return parameters_; }
    // A window's edit of one parameter. `geometry_changes` asks for the rest pose and the
    // chart to be rebuilt before the next drawing.
    void set_parameter(LinkageParameter LinkageParameters::*parameter, double value, bool geometry_changes);
    // True, once, when a geometry change waits for its rebuild.
    bool take_geometry_change();

    int monitored_channel() const { return channels.mon_channel; }
    void choose_monitored_channel(int channel);

    // The Servo load window's inputs, which travel in the setup file.
    const AirLoadInputs& load_inputs() const { return load_inputs_; }
    void set_load_inputs(const AirLoadInputs& inputs);
    // What a new program and a setup without a load start with.
    static AirLoadInputs default_load_inputs();

    // A loaded setup's linkage, scale, channel and load inputs, with a rebuild pending.
    void take_setup(const ServoSetup& setup);
    // The setup as it is now, carrying over what the one on disk only carries.
    ServoSetup current_setup() const;

    // The pose the main window solved last; the chart's sweep also runs on it.
    LinkageState pose;
    ChartState chart;
    ViewImages images;
    ChannelTable channels;
    SerialLink link;
    // MONITOR mode: the 100 ms tick takes the servo from the cable.
    bool monitoring = false;
    SetupOnDisk setup_on_disk;
    SimulatedCable simulated_cable;

signals:
    // Announced for the edits of windows; a loaded setup announces setup_taken alone.
    void parameters_changed();
    void monitored_channel_changed();
    void load_inputs_changed();
    // A setup replaced the parameters, the monitored channel and the load inputs.
    void setup_taken();

private:
    LinkageParameters parameters_;
    AirLoadInputs load_inputs_ = default_load_inputs();
};

}  // namespace varnet
