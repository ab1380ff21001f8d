/*
 * Paints a borrowed image unscaled from the control's top left corner.
 */
#include "image_box.h"

#include <QPainter>

namespace varnet {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void ImageBox::setImage(const QImage* image) {
    image_ = image;
    // Repaints even for the same pointer, so pixels changed in place show up.
    update();
}

void ImageBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_) {
        painter.drawImage(0, 0, *image_);
    } else {
        painter.fillRect(rect(), Qt::white);
    }
}

}  // namespace varnet
