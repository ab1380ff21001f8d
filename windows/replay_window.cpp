// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_window.h"

#include "platform/number_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr int position_steps = 1000;  // the bar's maximum, as in the form

QString seconds_text(double seconds) {
    static const std::string separator = QLocale::system().decimalPoint().toStdString();
    return QString::fromStdString(varnet::format_fixed(seconds, 1, separator)) + " s";
}

}  // namespace

ReplayWindow::ReplayWindow(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    show_paused(false);
}

void ReplayWindow::begin(const QString& recording_name, double total_seconds) {
    setWindowTitle("Replay: " + recording_name);
    total_seconds_ = total_seconds;
    ui.PauseB->setChecked(false);
    show_position(0, false);
}

void ReplayWindow::show_paused(bool paused) { ui.PauseB->setText(paused ? "Resume" : "Pause"); }

void ReplayWindow::show_position(double seconds, bool ended) {
    const double share = total_seconds_ > 0 ? std::clamp(seconds / total_seconds_, 0.0, 1.0) : (ended ? 1.0 : 0.0);
    ui.PositionBar->setValue(static_cast<int>(std::lround(share * position_steps)));
    const QString where = seconds_text(seconds) + " of " + seconds_text(total_seconds_);
    ui.PositionLabel->setText(ended ? "ended, " + where : where);
    // The speed and the loop stay: they hold for playing it again.
    ui.PauseB->setVisible(!ended);
    ui.PlayAgainB->setVisible(ended);
}
