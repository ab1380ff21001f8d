// SPDX-License-Identifier: GPL-3.0-or-later
#include "up_down.h"

#include <QToolButton>

namespace varnet {

namespace {

// Makes one arrow of the pair. Auto-repeat lets a held arrow emit clicked again and again, which
// the constructor passes on with its direction; without a focus policy, pressing an arrow leaves
// the keyboard focus where it was.
QToolButton* arrow_button(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent), count_up_(arrow_button(this)), count_down_(arrow_button(this)) {
    connect(count_up_, &QToolButton::clicked, this, [this] { emit clicked(Direction::count_up); });
    connect(count_down_, &QToolButton::clicked, this, [this] { emit clicked(Direction::count_down); });
    place_buttons();
}

void UpDown::setOrientation(Qt::Orientation orientation) {
    orientation_ = orientation;
    // Both the arrow types and the halves depend on the orientation.
    place_buttons();
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout holds the buttons, so each new size has to be divided again here.
    place_buttons();
}

// Each arrow takes one half: vertical pairs count up at the top, horizontal ones at the right.
void UpDown::place_buttons() {
    if (orientation_ == Qt::Vertical) {
        const int half = height() / 2;
        count_up_->setArrowType(Qt::UpArrow);
        count_down_->setArrowType(Qt::DownArrow);
        count_up_->setGeometry(0, 0, width(), half);
        // The second button takes the remainder: a height of 25 gives 12 and 13, with no row left
        // uncovered.
        count_down_->setGeometry(0, half, width(), height() - half);
    } else {
        const int half = width() / 2;
        count_down_->setArrowType(Qt::LeftArrow);
        count_up_->setArrowType(Qt::RightArrow);
        count_down_->setGeometry(0, 0, half, height());
        count_up_->setGeometry(half, 0, width() - half, height());
    }
}

}  // namespace varnet
