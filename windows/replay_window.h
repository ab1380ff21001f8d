// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Replay window: the speed, the pause and the loop of a recording that the program
// plays on its own port, and where the replay stands in it. It only shows and asks:
// whoever plays the recording listens to its controls and tells it the position.

#include "ui_replay_window.h"

#include <QDialog>

class ReplayWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReplayWindow(QWidget* parent = nullptr);

    // A new recording from its start: its name in the caption and not paused; the speed
    // and the loop stay as the user left them, so that two recordings compare alike.
    void begin(const QString& recording_name, double total_seconds);
    // Where the replay stands, in seconds of the recording; `ended` once the last frame
    // went out and no loop follows: "Play again" then takes the pause's place.
    void show_position(double seconds, bool ended);
    // The pause button offers what a press does next.
    void show_paused(bool paused);
    // What the window's caption calls the replay of `recording_name`.
    static QString caption(const QString& recording_name);

    Ui::ReplayWindow ui;

protected:
    void changeEvent(QEvent* event) override;

private:
    QString recording_name_;
    double total_seconds_ = 0;
    double position_seconds_ = 0;
    bool ended_ = false;
};
