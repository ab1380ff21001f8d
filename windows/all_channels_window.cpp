// SPDX-License-Identifier: GPL-3.0-or-later
#include "all_channels_window.h"

#include "analyser/analyser.h"
#include "serial/channel_table.h"
#include "widgets/forms.h"
#include "widgets/form_print.h"

#include <QRadioButton>

#include <array>

namespace {

// What the percent captions say until the first tick replaces them.
QString first_caption(int channel) { return channel <= 4 ? "N" : "N/A"; }

}  // namespace

AllChannelsWindow::AllChannelsWindow(varnet::Analyser& analyser, varnet::FormPrinter& printer, QWidget* parent)
    : QDialog(parent), analyser_(analyser), printer_(printer) {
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
    connect(&analyser_, &varnet::Analyser::setup_taken, this, &AllChannelsWindow::show_monitored_channel);
    show_monitored_channel();
}

void AllChannelsWindow::show_channel(int channel, int position, const QString& caption) {
    ui.Bars->set_position(channel, position);
    ui.Percents->set_caption(channel, caption);
}

void AllChannelsWindow::show_banner(Banner banner) {
    switch (banner) {
    case Banner::none: break;
    case Banner::no_signal: ui.NoSignal_label->setText("NO SIGNAL"); break;
    case Banner::paused: ui.NoSignal_label->setText("PAUSED"); break;
    case Banner::ended: ui.NoSignal_label->setText("REPLAY ENDED"); break;
    }
    ui.NoSignal_label->setVisible(banner != Banner::none);
}

void AllChannelsWindow::choose_monitored_channel(int channel) { analyser_.choose_monitored_channel(channel); }

void AllChannelsWindow::show_monitored_channel() {
    const QString name = QString("RadioButton%1").arg(analyser_.monitored_channel());
    if (auto* radio = findChild<QRadioButton*>(name)) radio->setChecked(true);
}

void AllChannelsWindow::print() { printer_.print_window(*this); }

void AllChannelsWindow::quit() { hide(); }
