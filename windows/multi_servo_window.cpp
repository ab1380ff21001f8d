// SPDX-License-Identifier: GPL-3.0-or-later
#include "multi_servo_window.h"

#include "render/linkage_view.h"
#include "render/view_images.h"

// Shows the shared multi-servo canvas and redraws it whenever the image box reports a new screen
// ratio. The box gets a pointer to the canvas's image, so images has to outlive the window.
MultiServoWindow::MultiServoWindow(varnet::ViewImages& images, QWidget* parent) : QDialog(parent), images_(images) {
    ui.setupUi(this);
    ui.Image1->setImage(&images_.multi_servo.image());
    connect(ui.Image1, &ImageBox::screenRatioChanged, this, &MultiServoWindow::draw_at_screen_ratio);
}

void MultiServoWindow::draw_at_screen_ratio(double ratio) {
    varnet::Canvas& sketch = images_.multi_servo;
    // The ratio comes first because the sketch is drawn at it.
    sketch.set_ratio(ratio);
    varnet::draw_multi_servo_sketch(sketch);
    ui.Image1->showChanges(sketch.take_drawn_area());
}

void MultiServoWindow::showEvent(QShowEvent* event) {
    // Set before the signal goes out, so a listener that reads the flag finds the new state.
    images_.multi_servo_visible = true;
    QDialog::showEvent(event);
    emit visibility_changed(true);
}

void MultiServoWindow::hideEvent(QHideEvent* event) {
    images_.multi_servo_visible = false;
    QDialog::hideEvent(event);
    emit visibility_changed(false);
}
