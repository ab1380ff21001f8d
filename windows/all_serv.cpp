// SPDX-License-Identifier: GPL-3.0-or-later
#include "all_serv.h"

#include "platform/forms.h"
#include "serial/channel_table.h"
#include "windows/print_window.h"

#include <array>

TAll_servos* All_servos = nullptr;

namespace {

// What the percent captions say until the first tick replaces them.
QString first_caption(int channel) { return channel <= 4 ? "N" : "N/A"; }

}  // namespace

TAll_servos::TAll_servos(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    varnet::fit_auto_size_labels(*this);
    // The reference lines lie over the bars and beneath the bars' control: the control
    // draws their stretch across itself, so that a moving bar repaints it alone.
    for (QFrame* line : {ui.Splitter1, ui.Splitter2, ui.Splitter3}) {
        line->ensurePolished();
        const QRect across = line->geometry().intersected(ui.Bars->geometry()).translated(-ui.Bars->pos());
        ui.Bars->add_crossing_line(across, line->palette().color(line->backgroundRole()));
    }
    for (int channel = 1; channel <= varnet::channel_count; ++channel)
        ui.Percents->set_caption(channel, first_caption(channel));
    const std::array radios{ui.RadioButton1, ui.RadioButton2, ui.RadioButton3,  ui.RadioButton4,
                            ui.RadioButton5, ui.RadioButton6, ui.RadioButton7,  ui.RadioButton8,
                            ui.RadioButton9, ui.RadioButton10, ui.RadioButton11, ui.RadioButton12};
    for (int channel = 1; channel <= varnet::channel_count; ++channel) {
        connect(radios[static_cast<size_t>(channel - 1)], &QRadioButton::clicked, this,
                [this, channel] { RadioButtonClick(channel); });
    }
    // The banner only informs: the bars beneath behave as without it.
    ui.NoSignal_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui.QuitA_b, &QPushButton::clicked, this, &TAll_servos::QuitA_bClick);
    connect(ui.Button1, &QPushButton::clicked, this, &TAll_servos::Button1Click);
}

void TAll_servos::show_channel(int channel, int position, const QString& caption) {
    ui.Bars->set_position(channel, position);
    ui.Percents->set_caption(channel, caption);
}

void TAll_servos::show_no_signal(bool missing) { ui.NoSignal_label->setVisible(missing); }

void TAll_servos::RadioButtonClick(int channel) { varnet::channel_table.mon_channel = channel; }

void TAll_servos::Button1Click() { varnet::print_window(*this); }

void TAll_servos::QuitA_bClick() { hide(); }
