// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser/analyser.h"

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

void Analyser::set_parameter(LinkageParameter LinkageParameters::*parameter, double value, bool geometry_changes) {
    (parameters_.*parameter).value = value;
    if (geometry_changes) parameters_.geom_dirty = true;
    emit parameters_changed();
}

bool Analyser::take_geometry_change() {
    if (!parameters_.geom_dirty) return false;
    parameters_.geom_dirty = false;
    return true;
}

void Analyser::choose_monitored_channel(int channel) {
    channels.mon_channel = channel;
    emit monitored_channel_changed();
}

void Analyser::set_load_inputs(const AirLoadInputs& inputs) {
    load_inputs_ = inputs;
    emit load_inputs_changed();
}

AirLoadInputs Analyser::default_load_inputs() {
    AirLoadInputs inputs;
    inputs.speed_kmh = default_speed_kmh;
    inputs.span_mm = default_span_mm;
    return inputs;
}

void Analyser::take_setup(const ServoSetup& setup) {
    apply_setup(setup, parameters_);
    channels.mon_channel = setup.channel;
    load_inputs_ = setup.load.value_or(default_load_inputs());
    emit setup_taken();
}

ServoSetup Analyser::current_setup() const {
    const ServoSetup& on_disk = setup_on_disk.setup;
    ServoSetup setup = setup_of(parameters_, channels.mon_channel);
    setup.name = on_disk.name;
    setup.notes = on_disk.notes;
    setup.unknown_members = on_disk.unknown_members;
    // A setup gains a load only once the inputs leave their defaults, so that the files
    // of those who never use the Servo load window stay as they were.
    if (on_disk.load || load_inputs_ != default_load_inputs()) setup.load = load_inputs_;
    return setup;
}

}  // namespace varnet
