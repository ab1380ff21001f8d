// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser/analyser.h"

#include "model/surface_travel.h"

#include <algorithm>

namespace varnet {

namespace {

// A sport model's aileron at a brisk cruise: a start that gives a figure worth reading.
constexpr double default_speed_kmh = 60.0;
constexpr double default_span_mm = 400.0;

}  // namespace

Analyser::Analyser() = default;

Analyser::~Analyser() {
    if (link.comm_open) close_port(link);
}

// The member pointer lets this one method serve any parameter. The value is stored into the open
// model before parameters_changed goes out, so a slot that reads the model already finds the edit
// there.
void Analyser::set_parameter(LinkageParameter LinkageParameters::*parameter, double value, bool geometry_changes) {
    (parameters_.*parameter).value = value;
    // Raised here and never lowered: an edit that leaves the geometry alone must not cancel a
    // rebuild still waiting from an earlier one.
    if (geometry_changes) parameters_.geom_dirty = true;
    store_current_surface();
    emit parameters_changed();
}

bool Analyser::take_geometry_change() {
    if (!parameters_.geom_dirty) return false;
    parameters_.geom_dirty = false;
    return true;
}

void Analyser::choose_monitored_channel(int channel) {
    channels.mon_channel = channel;
    store_current_surface();
    emit monitored_channel_changed();
}

void Analyser::set_load_inputs(const AirLoadInputs& inputs) {
    load_inputs_ = inputs;
    store_current_surface();
    emit load_inputs_changed();
}

AirLoadInputs Analyser::default_load_inputs() {
    AirLoadInputs inputs;
    inputs.speed_kmh = default_speed_kmh;
    inputs.span_mm = default_span_mm;
    return inputs;
}

// Replaces parameters, channel and load before storing, because store_current_surface writes all
// three into the current surface; stored earlier, the surface would mix new values with old ones.
void Analyser::take_setup(const ServoSetup& setup) {
    apply_setup(setup, parameters_);
    channels.mon_channel = setup.channel;
    // A setup without a load goes back to 60 km/h and 400 mm rather than keeping the inputs of the
    // setup before it.
    load_inputs_ = setup.load.value_or(default_load_inputs());
    store_current_surface();
    emit setup_taken();
}

ServoSetup Analyser::current_setup() const {
    if (model_) {
        // The current surface is already up to date, since the edits store themselves as they are
        // made; only the scale has to come from the parameters.
        ServoSetup setup = setup_of_surface(model_->surfaces[current_]);
        setup.scale = parameters_.scale.value;
        return setup;
    }
    const ServoSetup& on_disk = setup_on_disk.setup;
    ServoSetup setup = setup_of(parameters_, channels.mon_channel);
    setup.name = on_disk.name;
    setup.notes = on_disk.notes;
    setup.unknown_members = on_disk.unknown_members;
    setup.load = load_to_keep(on_disk.load);
    return setup;
}

std::optional<AirLoadInputs> Analyser::load_to_keep(const std::optional<AirLoadInputs>& had) const {
    // A setup or surface gains a load only once the inputs leave their defaults, so that
    // the files of those who never use the Servo load window stay as they were.
    if (had || load_inputs_ != default_load_inputs()) return load_inputs_;
    return std::nullopt;
}

bool Analyser::current_reverse() const { return model_ && model_->surfaces[current_].reverse; }

void Analyser::take_model(const ModelProject& model, const QString& file) {
    model_ = model;
    model_on_disk = {file, model};
    // renew_surfaces_live only appends, so the old states must go first. Going from five surfaces
    // to two would otherwise leave three states whose indices lie past the end of the new model.
    surfaces_live.clear();
    renew_surfaces_live();
    // Needs a model with at least one surface. It also replaces a current_ left over from the
    // previous model.
    choose_surface(0);
}

void Analyser::model_saved(const QString& file) {
    model_on_disk = {file, *model_};
    emit model_edited();
}

void Analyser::choose_surface(std::size_t index) {
    // Must precede take_setup, which stores into the surface current_ names: with the old index
    // still in place, the chosen surface's values would overwrite the surface being left.
    current_ = index;
    ServoSetup setup = setup_of_surface(model_->surfaces[index]);
    // The ruler's scale is how the user looks at the linkage, not part of the surface.
    setup.scale = parameters_.scale.value;
    // take_setup announces model_edited as it stores the surface back.
    take_setup(setup);
    emit current_surface_changed();
}

void Analyser::edit_surface(std::size_t index, const ModelSurface& surface) {
    // Compared before the assignment below, after which the two channels would be equal.
    const bool channel_changed = model_->surfaces[index].channel != surface.channel;
    model_->surfaces[index] = surface;
    renew_surface_live(index);
    // The main window's servo follows the current surface's channel.
    if (index == current_ && channel_changed) choose_monitored_channel(surface.channel);
    emit model_edited();
}

void Analyser::add_surface(const ModelSurface& surface) {
    model_->surfaces.push_back(surface);
    // Lays out every surface again, so the existing ones return to rest too. Their states are held
    // by pointer and keep their addresses when the vector grows.
    renew_surfaces_live();
    emit model_edited();
}

void Analyser::remove_surface(std::size_t index) {
    std::vector<ModelSurface>& surfaces = model_->surfaces;
    // An open model keeps at least one surface, because current_ must index one.
    if (surfaces.size() <= 1) return;
    surfaces.erase(surfaces.begin() + std::ptrdiff_t(index));
    // Erased together with the surface: the two vectors are matched by index alone.
    surfaces_live.erase(surfaces_live.begin() + std::ptrdiff_t(index));
    if (index < current_) {
        // The current surface has moved down one place: with 3 current and 1 removed, it is now at
        // 2.
        --current_;
        emit model_edited();
    } else if (index == current_) {
        // The next surface has slid into this index, unless the last was removed: taking 2 out of
        // three leaves two, and min(2, 1) picks 1. The choice announces model_edited itself.
        choose_surface(std::min(index, surfaces.size() - 1));
    } else {
        emit model_edited();
    }
}

// Does nothing without a model, so the setters call it unconditionally. Only linkage, channel and
// load are written; the surface's other members, such as reverse, stay as they are.
void Analyser::store_current_surface() {
    if (!model_) return;
    ModelSurface& surface = model_->surfaces[current_];
    surface.linkage = setup_of(parameters_, channels.mon_channel).linkage;
    surface.channel = channels.mon_channel;
    surface.load = load_to_keep(surface.load);
    renew_surface_live(current_);
    emit model_edited();
}

void Analyser::renew_surface_live(std::size_t index) {
    SurfaceLive& live = *surfaces_live[index];
    apply_setup(setup_of_surface(model_->surfaces[index]), live.params);
    // The rest layout follows at once, so no rebuild is left pending on this state.
    live.params.geom_dirty = false;
    rest_layout(live.params, live.pose);
    // At rest the servo stands at the centre; the rest layout leaves the pose to a solve.
    live.pose.servo_angle = servo_angle_of_command(0, false);
    solve_linkage(live.params, live.pose);
}

void Analyser::renew_surfaces_live() {
    while (surfaces_live.size() < model_->surfaces.size()) {
        surfaces_live.push_back(std::make_unique<SurfaceLive>(surface_view_scale));
        // A picture is constructed at ratio 1.0, so a new one has to be given the ratio in use.
        surfaces_live.back()->picture.set_ratio(surface_view_ratio);
    }
    for (std::size_t index = 0; index < surfaces_live.size(); ++index) renew_surface_live(index);
}

void Analyser::put_surfaces_at_rest() {
    for (std::size_t index = 0; index < surfaces_live.size(); ++index) renew_surface_live(index);
}

void Analyser::move_surfaces(const ChannelValues& raw, ChannelScale scale) {
    for (std::size_t index = 0; index < surfaces_live.size(); ++index) {
        const ModelSurface& surface = model_->surfaces[index];
        SurfaceLive& live = *surfaces_live[index];
        // Channels count from 1 and the raw values from 0: channel 1 reads raw[0]. A surface's
        // channel must therefore be at least 1.
        const double percent = channel_percent(raw[static_cast<std::size_t>(surface.channel - 1)], scale);
        live.pose.servo_angle = servo_angle_of_command(percent, surface.reverse);
        solve_linkage(live.params, live.pose);
    }
}

}  // namespace varnet
