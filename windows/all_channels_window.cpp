// SPDX-License-Identifier: GPL-3.0-or-later
#include "all_channels_window.h"

#include "analyser/analyser.h"
#include "serial/channel_table.h"
#include "widgets/forms.h"
#include "widgets/form_print.h"

#include <QEvent>
#include <QRadioButton>

#include <algorithm>
#include <array>

namespace {

// What the percent captions say until the first tick replaces them.
QString first_caption(int channel) { return channel <= 4 ? "N" : "N/A"; }

}  // namespace

// The analyser and the printer are held by reference and must outlive the window. Choices go to
// the analyser through the radio buttons' clicks, and its setup_taken signal brings the monitored
// channel back to them.
AllChannelsWindow::AllChannelsWindow(varnet::Analyser& analyser, varnet::FormPrinter& printer, QWidget* parent)
    : QDialog(parent), analyser_(analyser), printer_(printer) {
    ui.setupUi(this);
    varnet::fit_auto_size_labels(*this);
    // The reference lines lie over the bars and beneath the bars' control: the control
    // draws their stretch across itself, so that a moving bar repaints it alone.
    for (QFrame* line : {ui.Splitter1, ui.Splitter2, ui.Splitter3}) {
        // A style sheet's colours reach the palette only once the widget is polished, and the
        // palette is read just below.
        line->ensurePolished();
        // Turned into the bars' own coordinates: a line at y 100 over bars that begin at y 40 is
        // drawn at y 60.
        const QRect across = line->geometry().intersected(ui.Bars->geometry()).translated(-ui.Bars->pos());
        ui.Bars->add_crossing_line(across, line->palette().color(line->backgroundRole()));
    }
    // Every column is prepared, even those hidden below, so that a later change of count only has
    // to show them.
    for (int channel = 1; channel <= varnet::max_channels; ++channel) {
        ui.Percents->set_caption(channel, first_caption(channel));
        connect(radio_buttons()[static_cast<size_t>(channel - 1)], &QRadioButton::clicked, this,
                [this, channel] { choose_monitored_channel(channel); });
    }
    // The cable's columns until the source is known.
    set_channel_count(varnet::channel_count);
    // The banner only informs: the bars beneath behave as without it.
    ui.NoSignal_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui.QuitA_b, &QPushButton::clicked, this, &AllChannelsWindow::quit);
    connect(ui.Button1, &QPushButton::clicked, this, &AllChannelsWindow::print);
    connect(&analyser_, &varnet::Analyser::setup_taken, this, &AllChannelsWindow::show_monitored_channel);
    // Marks the present choice at once, without waiting for the next setup_taken.
    show_monitored_channel();
}

// Ordered by channel, with channel n at index n - 1.
std::array<QRadioButton*, varnet::max_channels> AllChannelsWindow::radio_buttons() const {
    return {ui.RadioButton1,  ui.RadioButton2,  ui.RadioButton3,  ui.RadioButton4,
            ui.RadioButton5,  ui.RadioButton6,  ui.RadioButton7,  ui.RadioButton8,
            ui.RadioButton9,  ui.RadioButton10, ui.RadioButton11, ui.RadioButton12,
            ui.RadioButton13, ui.RadioButton14, ui.RadioButton15, ui.RadioButton16};
}

// In channel order like radio_buttons(), but the labels' numbers do not follow the channels:
// channel 3 is headed by Label10 and channel 13 by Label21.
std::array<QLabel*, varnet::max_channels> AllChannelsWindow::headings() const {
    return {ui.Label1,  ui.Label2,  ui.Label10, ui.Label11, ui.Label12, ui.Label13, ui.Label14, ui.Label15,
            ui.Label16, ui.Label17, ui.Label18, ui.Label19, ui.Label21, ui.Label22, ui.Label23, ui.Label24};
}

// The columns lie `column_pitch` apart, so each column more or less widens by that the
// controls that run across all of them, moves those to their right and the window's edge.
void AllChannelsWindow::set_channel_count(int count) {
    count = std::clamp(count, 1, varnet::max_channels);
    // Measured from the count now shown, not from the form's: going from 16 to 12 columns takes
    // off four pitches, going back adds four, and the same count again moves nothing. Clamping
    // comes first so that shown_count_ always matches the real widths.
    const int wider = (count - shown_count_) * varnet::column_pitch;
    shown_count_ = count;
    for (QWidget* across : std::initializer_list<QWidget*>{ui.Headings, ui.Bars, ui.Percents, ui.Splitter1,
                                                          ui.Splitter2, ui.Splitter3, ui.GroupBox1,
                                                          ui.NoSignal_label})
        across->resize(across->width() + wider, across->height());
    for (QWidget* beside : {ui.Label7, ui.Label8, ui.Label6}) beside->move(beside->x() + wider, beside->y());
    // The size is fixed, so the user cannot alter the width that the next change starts from.
    setFixedSize(width() + wider, height());
    for (int channel = 1; channel <= varnet::max_channels; ++channel) {
        const auto column = static_cast<size_t>(channel - 1);
        headings()[column]->setVisible(channel <= count);
        radio_buttons()[column]->setVisible(channel <= count);
    }
}

void AllChannelsWindow::show_channel(int channel, int position, const QString& caption) {
    ui.Bars->set_position(channel, position);
    ui.Percents->set_caption(channel, caption);
}

void AllChannelsWindow::show_banner(Banner banner) {
    // Remembered so that changeEvent can write the banner again in a new language.
    banner_ = banner;
    switch (banner) {
    case Banner::none: break;
    case Banner::no_signal: ui.NoSignal_label->setText(tr("NO SIGNAL")); break;
    case Banner::paused: ui.NoSignal_label->setText(tr("PAUSED")); break;
    case Banner::ended: ui.NoSignal_label->setText(tr("REPLAY ENDED")); break;
    case Banner::failsafe: ui.NoSignal_label->setText(tr("FAILSAFE")); break;
    }
    // With no banner the label keeps its last text and is merely hidden.
    ui.NoSignal_label->setVisible(banner != Banner::none);
}

void AllChannelsWindow::choose_monitored_channel(int channel) { analyser_.choose_monitored_channel(channel); }

void AllChannelsWindow::show_monitored_channel() {
    const QString name = QString("RadioButton%1").arg(analyser_.monitored_channel());
    // setChecked does not emit clicked, so showing the analyser's choice never sends it back as a
    // new one. A channel without a button leaves the marks as they are.
    if (auto* radio = findChild<QRadioButton*>(name)) radio->setChecked(true);
}

void AllChannelsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // This puts the form's own texts back, the banner's among them, so the labels are fitted
        // and the current banner is set only afterwards.
        ui.retranslateUi(this);
        varnet::fit_auto_size_labels(*this);
        show_banner(banner_);
    }
    QDialog::changeEvent(event);
}

void AllChannelsWindow::print() { printer_.print_window(*this); }

// Hiding keeps the window with its column count, banner and last values for the next showing.
void AllChannelsWindow::quit() { hide(); }
