// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The multi-servo window: a sketch of several servo positions, drawn by the linkage view
// while the window is visible.

#include "ui_multis.h"

#include <QDialog>

class TMS_Form : public QDialog {
    Q_OBJECT
public:
    explicit TMS_Form(QWidget* parent = nullptr);

    Ui::TMS_Form ui;

signals:
    // Also when the user closes the window with its frame, so the menu's mark can follow.
    void visibility_changed(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

extern TMS_Form* MS_Form;
