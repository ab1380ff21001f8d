// SPDX-License-Identifier: GPL-3.0-or-later
#include "all_channels_window.h"

#include "widgets/forms.h"
#include "serial/channel_table.h"
#include "windows/print_window.h"

#include <array>

AllChannelsWindow* All_servos = nullptr;

namespace {

// What the percent captions say until the first tick replaces them.
QString first_caption(int channel) { return channel <= 4 ? "N" : "N/A"; }

}  // namespace

AllChannelsWindow::AllChannelsWindow(QWidget* parent) : QDialog(parent) {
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
                [this, channel] { choose_monitored_channel(channel); });
    }
    // The banner only informs: the bars beneath behave as without it.
    ui.NoSignal_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui.QuitA_b, &QPushButton::clicked, this, &AllChannelsWindow::quit);
    connect(ui.Button1, &QPushButton::clicked, this, &AllChannelsWindow::print);
}

void AllChannelsWindow::show_channel(int channel, int position, const QString& caption) {
    ui.Bars->set_position(channel, position);
    ui.Percents->set_caption(channel, caption);
}

void AllChannelsWindow::show_no_signal(bool missing) { ui.NoSignal_label->setVisible(missing); }

void AllChannelsWindow::choose_monitored_channel(int channel) { varnet::channel_table.mon_channel = channel; }

void AllChannelsWindow::print() { varnet::print_window(*this); }

void AllChannelsWindow::quit() { hide(); }
