// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Channel plot window: the channels, up to sixteen, in percent against time over
// the last 10, 30 or 60 seconds, from every complete frame the reader sees, with
// channels that can be hidden, a pause, and the values under the pointer.
//
// While it is shown and not paused it listens: its frame queue sits in the link's plot
// slot and a timer of its own drains it and redraws. Hidden or paused, it takes the
// queue out of the slot and stops the timer, so that it costs nothing. A pause keeps
// what the plot shows; hidden and shown again, it starts over.

#include "serial/frame_queue.h"
#include "serial/link_health.h"
#include "serial/serial_link.h"
#include "ui_channel_plot_window.h"
#include "windows/strip_chart.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <span>

class QCheckBox;

class ChannelPlotWindow : public QDialog {
    Q_OBJECT
public:
    // Listens to `link` while it is shown.
    explicit ChannelPlotWindow(varnet::SerialLink& link, QWidget* parent = nullptr);
    ~ChannelPlotWindow() override;

    // Shows the window, or brings it to the front: what the View menu's item does.
    void show_plot();

    // Takes frames as the reader handed them over, oldest first, and draws what they
    // add. Used by the drain, by a replay and by tests; ignored while paused. Frames
    // older than the longest span before the newest are forgotten.
    void take_frames(std::span<const varnet::ReceivedFrame> frames);
    // Takes what the reader queued since the last drain.
    void drain();

    // The values of the visible channels at `seconds` on the time axis, as the line
    // under the plot shows them for the pointer.
    QString values_at(double seconds) const;

    // Offers the first `count` channels (1..16), as many as the source carries, and
    // hides the boxes of the others.
    void set_channel_count(int count);

    bool listening() const;
    StripChart& plot() const { return *ui.Plot; }
    QCheckBox& channel_box(int channel) const { return *boxes_[channel - 1]; }

    Ui::ChannelPlotWindow ui;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_channel_boxes();
    void listen(bool on);
    void pause_toggled(bool paused);
    void show_values_under(const QPoint& position);
    void show_pointer_hint();
    void show_pause_button(bool paused);

    varnet::SerialLink& link_;
    varnet::FrameQueue queue_;
    QTimer drain_timer_;
    std::array<QCheckBox*, varnet::max_channels> boxes_{};
};
