// SPDX-License-Identifier: GPL-3.0-or-later
#include "multis.h"

#include "render/view_images.h"

// Shows the multi-servo picture held in the global view_images and keeps its visible flag in step
// with the window.
TMS_Form* MS_Form = nullptr;

TMS_Form::TMS_Form(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    ui.Image1->setImage(&varnet::view_images.multi_servo.image());
}

void TMS_Form::showEvent(QShowEvent* event) {
    // The flag changes before the signal, so listeners already read the new value.
    varnet::view_images.multi_servo_visible = true;
    QDialog::showEvent(event);
    emit visibility_changed(true);
}

void TMS_Form::hideEvent(QHideEvent* event) {
    varnet::view_images.multi_servo_visible = false;
    QDialog::hideEvent(event);
    emit visibility_changed(false);
}
