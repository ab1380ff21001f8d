// SPDX-License-Identifier: GPL-3.0-or-later
#include "multi_servo_window.h"

#include "render/view_images.h"

MultiServoWindow* MS_Form = nullptr;

MultiServoWindow::MultiServoWindow(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    ui.Image1->setImage(&varnet::view_images.multi_servo.image());
}

void MultiServoWindow::showEvent(QShowEvent* event) {
    varnet::view_images.multi_servo_visible = true;
    QDialog::showEvent(event);
    emit visibility_changed(true);
}

void MultiServoWindow::hideEvent(QHideEvent* event) {
    varnet::view_images.multi_servo_visible = false;
    QDialog::hideEvent(event);
    emit visibility_changed(false);
}
