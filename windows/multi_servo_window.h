// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The multi-servo window: a sketch of several servo positions, drawn by the linkage view
// into the pictures while the window is visible.

#include "ui_multi_servo_window.h"

#include <QDialog>

namespace varnet {
struct ViewImages;
}

class MultiServoWindow : public QDialog {
    Q_OBJECT
public:
    // Shows images.multi_servo, and tells images whether anybody can see it.
    explicit MultiServoWindow(varnet::ViewImages& images, QWidget* parent = nullptr);

    Ui::MultiServoWindow ui;

signals:
    // Also when the user closes the window with its frame, so the menu's mark can follow.
    void visibility_changed(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The sketch drawn again at once at the ratio of the screen the window shows on.
    void draw_at_screen_ratio(double ratio);

    varnet::ViewImages& images_;
};
