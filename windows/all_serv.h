// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The All-channels window: the twelve channels of the cable as bars with their percent,
// and the choice of the channel that drives the simulated servo.

#include "serial/channel_table.h"
#include "ui_all_serv.h"

#include <QDialog>

#include <array>

class QLabel;
class QSlider;
class QStyle;

class TAll_servos : public QDialog {
    Q_OBJECT
public:
    explicit TAll_servos(QWidget* parent = nullptr);

    // Column n (1..12) as the refresh tick writes it.
    QSlider* bar(int channel) const { return bars_[static_cast<size_t>(channel - 1)]; }
    QLabel* percent_label(int channel) const { return percent_labels_[static_cast<size_t>(channel - 1)]; }

    // While the cable delivers no frames the bars still hold the last values; a banner
    // across them says so, so that stale values are never taken for live ones.
    void show_no_signal(bool missing);

    void RadioButtonClick(int channel);
    void Button1Click();
    void QuitA_bClick();

    Ui::TAll_servos ui;

private:
    std::array<QSlider*, varnet::channel_count> bars_{};
    std::array<QLabel*, varnet::channel_count> percent_labels_{};
    // The bars' drawing, owned by the window.
    QStyle* bar_style_ = nullptr;
};

extern TAll_servos* All_servos;
