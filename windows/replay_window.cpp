// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_window.h"

#include "platform/number_format.h"

#include <QEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Turns a position in seconds into a bar setting and a text, and swaps the pause button for the
// play-again button once the replay has ended. The last position, the total and the name are kept
// in members so that a language change can rebuild the texts without waiting for the player.
constexpr int position_steps = 1000;  // the bar's maximum, as in the form

QString seconds_text(double seconds) {
    // Read once and kept, so a later change of the system's locale does not show here.
    static const std::string separator = QLocale::system().decimalPoint().toStdString();
    return QString::fromStdString(varnet::format_fixed(seconds, 1, separator)) + " s";
}

}  // namespace

ReplayWindow::ReplayWindow(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    show_paused(false);
}

void ReplayWindow::begin(const QString& recording_name, double total_seconds) {
    recording_name_ = recording_name;
    setWindowTitle(caption(recording_name));
    // Set before show_position, which divides by it.
    total_seconds_ = total_seconds;
    ui.PauseB->setChecked(false);
    show_position(0, false);
}

QString ReplayWindow::caption(const QString& recording_name) { return tr("Replay: %1").arg(recording_name); }

void ReplayWindow::show_paused(bool paused) { ui.PauseB->setText(paused ? tr("Resume") : tr("Pause")); }

void ReplayWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        // Before the first recording there is no name, and the form's own title stays.
        if (!recording_name_.isEmpty()) setWindowTitle(caption(recording_name_));
        show_paused(ui.PauseB->isChecked());
        show_position(position_seconds_, ended_);
    }
    QDialog::changeEvent(event);
}

void ReplayWindow::show_position(double seconds, bool ended) {
    position_seconds_ = seconds;
    ended_ = ended;
    // At 30 of 120 seconds the share is 0.25 and the bar stands at 250. A total of zero would
    // divide by zero, so the bar is then empty until the end and full after it.
    const double share = total_seconds_ > 0 ? std::clamp(seconds / total_seconds_, 0.0, 1.0) : (ended ? 1.0 : 0.0);
    ui.PositionBar->setValue(static_cast<int>(std::lround(share * position_steps)));
    const QString where = tr("%1 of %2").arg(seconds_text(seconds), seconds_text(total_seconds_));
    ui.PositionLabel->setText(ended ? tr("ended, %1").arg(where) : where);
    // The speed and the loop stay: they hold for playing it again.
    ui.PauseB->setVisible(!ended);
    ui.PlayAgainB->setVisible(ended);
}
