// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The All-channels window: the channels of the source, up to sixteen, as bars with
// their percent, and the choice of the channel that drives the simulated servo.

#include "ui_all_channels_window.h"

namespace varnet {
class Analyser;
class FormPrinter;
}  // namespace varnet

#include <QDialog>

#include <array>

class AllChannelsWindow : public QDialog {
    Q_OBJECT
public:
    // The channel chosen is the analyser's monitored channel, both ways.
    AllChannelsWindow(varnet::Analyser& analyser, varnet::FormPrinter& printer, QWidget* parent = nullptr);

    // Shows the first `count` columns (1..16), as many as the source carries, and hides
    // the rest; the window narrows or widens to them, with nothing left between.
    void set_channel_count(int count);

    // Column n (1..16) as the refresh tick writes it: the bar's position, which stops at
    // the ends of -125..125, and the percent beneath, shown in full whatever the bar does.
    // The same values again repaint nothing.
    void show_channel(int channel, int position, const QString& caption);
    int bar_position(int channel) const { return ui.Bars->position(channel); }
    QString percent_text(int channel) const { return ui.Percents->caption(channel); }

    // Why no frames come, when none do. A source silent on purpose (a replay paused or at
    // its end) is told apart from a cable that fails.
    // A receiver that lost its transmitter says so while it goes on sending frames:
    // those hold its failsafe values, not the sticks'.
    enum class Banner { none, no_signal, paused, ended, failsafe };
    // While no frames come the bars still hold the last values; a banner across them
    // says so, so that stale values are never taken for live ones.
    void show_banner(Banner banner);

    void choose_monitored_channel(int channel);
    // Checks the radio button of the analyser's monitored channel.
    void show_monitored_channel();
    void print();
    void quit();

    Ui::AllChannelsWindow ui;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::array<QRadioButton*, varnet::max_channels> radio_buttons() const;
    std::array<QLabel*, varnet::max_channels> headings() const;

    varnet::Analyser& analyser_;
    varnet::FormPrinter& printer_;
    int shown_count_ = varnet::max_channels;  // as the form lays them out
    Banner banner_ = Banner::none;
};
