// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pair of arrow buttons that step something up or down, as the form library's
// up-down control: every press reports its direction; holding an arrow repeats it.

#include <QWidget>

class QToolButton;

namespace varnet {

class UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
public:
    // Count-up is the upper arrow of a vertical pair and the right arrow of a horizontal one.
    enum class Direction { count_up, count_down };

    explicit UpDown(QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }
    void setOrientation(Qt::Orientation orientation);

    QToolButton* count_up_button() const { return count_up_; }
    QToolButton* count_down_button() const { return count_down_; }

signals:
    void clicked(varnet::UpDown::Direction direction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_buttons();

    Qt::Orientation orientation_ = Qt::Vertical;
    QToolButton* count_up_;
    QToolButton* count_down_;
};

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::UpDown;
