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
#include "setup/model_file.h"
#include "setup/servo_setup.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace varnet {

// The servo setup file the program has open, as it was last loaded or saved.
struct SetupOnDisk {
    QString file;  // absolute; empty before the first load or save
    // With the members this program only carries (name, notes, unknown members).
    ServoSetup setup;
};

// The model file the program has open, as it was last loaded or saved.
struct ModelOnDisk {
    QString file;  // absolute; empty for a new model not yet saved
    ModelProject model;
};

// One surface of the open model as the Model window shows it live: its own linkage,
// solved from its own channel on a state of its own, and its small side view.
struct SurfaceLive {
    explicit SurfaceLive(double scale) : picture(1.0, scale) {}
    LinkageParameters params;
    LinkageState pose;
    LinkagePicture picture;
    // Where the last drawing changed the view; its storage is kept from tick to tick.
    std::vector<QRect> drawn;
};

// The Model window's small views, at this part of the main window's linkage view.
inline constexpr double surface_view_scale = 0.3;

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
    // The setup as it is now, carrying over what the one on disk only carries; with a
    // model open, the current surface as a servo setup.
    ServoSetup current_setup() const;

    // The open model, when there is one: every surface, and the one the main window, the
    // Geometry, Parameters and Servo load windows show and edit (the current surface).
    // Their edits are written back into it as they are made.
    bool model_open() const { return model_.has_value(); }
    const ModelProject& model() const { return *model_; }
    std::size_t current_surface() const { return current_; }
    // The current surface's servo turns the other way; false without a model.
    bool current_reverse() const;
    // A model opened or begun: its first surface becomes the current one.
    void take_model(const ModelProject& model, const QString& file);
    // The model as it is now was saved to `file`.
    void model_saved(const QString& file);
    // True when the model differs from the one last loaded or saved.
    bool model_changed() const { return model_ && *model_ != model_on_disk.model; }
    // `index` becomes the current surface: its linkage, channel and load go into the
    // program as a loaded setup's do.
    void choose_surface(std::size_t index);
    // A surface's name, role, channel or reverse edited in the Model window.
    void edit_surface(std::size_t index, const ModelSurface& surface);
    void add_surface(const ModelSurface& surface);
    // Not the last one; the current surface goes to its neighbour.
    void remove_surface(std::size_t index);

    // Each surface's servo from its own channel, solved on its own state (MONITOR's tick).
    void move_surfaces(const ChannelValues& raw, ChannelScale scale);
    // Every surface back at its rest pose, as MANUAL shows them.
    void put_surfaces_at_rest();

    // One per surface of the open model, in its order.
    std::vector<std::unique_ptr<SurfaceLive>> surfaces_live;
    // The screen ratio the surfaces' views are drawn at.
    double surface_view_ratio = 1.0;

    // The pose the main window solved last; the chart's sweep also runs on it.
    LinkageState pose;
    ChartState chart;
    ViewImages images;
    ChannelTable channels;
    SerialLink link;
    // MONITOR mode: the 100 ms tick takes the servo from the cable.
    bool monitoring = false;
    SetupOnDisk setup_on_disk;
    ModelOnDisk model_on_disk;
    SimulatedCable simulated_cable;

signals:
    // Announced for the edits of windows; a loaded setup announces setup_taken alone.
    void parameters_changed();
    void monitored_channel_changed();
    void load_inputs_changed();
    // A setup replaced the parameters, the monitored channel and the load inputs.
    void setup_taken();
    // The open model changed: a surface edited, added or removed, another one current, a
    // model taken or saved.
    void model_edited();
    // Another surface became the current one, or a model was taken: the main window
    // shows it at once.
    void current_surface_changed();

private:
    // The load inputs as a setup or surface that had `had` keeps them.
    std::optional<AirLoadInputs> load_to_keep(const std::optional<AirLoadInputs>& had) const;
    // The program's linkage, channel and load written into the current surface.
    void store_current_surface();
    // The live state of surface `index` laid out again from its linkage, at rest.
    void renew_surface_live(std::size_t index);
    void renew_surfaces_live();

    LinkageParameters parameters_;
    std::optional<ModelProject> model_;
    std::size_t current_ = 0;
    AirLoadInputs load_inputs_ = default_load_inputs();
};

}  // namespace varnet
