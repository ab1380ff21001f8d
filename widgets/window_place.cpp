// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_place.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <utility>

namespace varnet {

namespace {

// Left on its own, a dialog is centred again at every showing, which throws away the
// place its user moved it to. This remembers where the window's inside stood at each
// hiding and puts it back before the next showing; a place given before the showing
// also stops the toolkit from centring it. The inside, not the frame: the frame of a
// window that was never shown is not known yet, and a place taken for the frame's
// would then be off by its title bar.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget& window, FirstPlace first_place)
        : QObject(&window), window_(window), first_place_(std::move(first_place)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) {
            if (event->type() == QEvent::Hide) place_ = window_.geometry().topLeft();
            // A showing from the window system (after being minimised) is left to it.
            if (event->type() == QEvent::Show && !event->spontaneous()) take_place();
        }
        return false;
    }

private:
    void take_place() {
        if (place_) {
            window_.setGeometry(QRect(*place_, window_.size()));
        } else if (first_place_) {
            window_.setGeometry(QRect(first_place_(), window_.size()));
        }
    }

    QWidget& window_;
    FirstPlace first_place_;
    std::optional<QPoint> place_;
};

int overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : common.width() * common.height();
}

QPoint moved_inside(const QRect& area, const QPoint& corner, const QSize& size) {
    return {std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())),
            std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))};
}

// The children that stand in fixed places: a main window's central area holds them.
QWidget& fixed_place_parent(QWidget& window) {
    if (auto* main_window = qobject_cast<QMainWindow*>(&window); main_window && main_window->centralWidget()) {
        return *main_window->centralWidget();
    }
    return window;
}

}  // namespace

void keep_place(QWidget& window, FirstPlace first_place) {
    window.installEventFilter(new PlaceKeeper(window, std::move(first_place)));
}

void keep_layout_size(QWidget& window) {
    QWidget& parent = fixed_place_parent(window);
    // A layout already keeps its controls whole.
    if (parent.layout()) return;
    QRect needed;
    for (const QWidget* control : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow()) needed |= control->geometry();
    }
    parent.setMinimumSize(parent.minimumSize().expandedTo(QSize(needed.right() + 1, needed.bottom() + 1)));
    // The margins it was laid out with around its controls stay too.
    window.setFixedSize(window.minimumSize().expandedTo(window.size()));
}

QRect on_screen(const QWidget& control) { return {control.mapToGlobal(QPoint(0, 0)), control.size()}; }

QPoint place_beside(const QRect& area, const QRect& beside, const QSize& size, std::span<const QRect> keep_clear) {
    const std::array<QPoint, 4> candidates{
        QPoint(beside.left(), beside.bottom() + 1),
        QPoint(beside.right() + 1, beside.top()),
        QPoint(beside.left() - size.width(), beside.top()),
        QPoint(beside.left(), beside.top() - size.height()),
    };
    std::optional<std::tuple<int, int, QPoint>> best;  // covered of keep_clear, of beside, place
    for (const QPoint& candidate : candidates) {
        const QRect placed(moved_inside(area, candidate, size), size);
        int covered = 0;
        for (const QRect& clear : keep_clear) covered += overlap(placed, clear);
        const auto score = std::make_tuple(covered, overlap(placed, beside), placed.topLeft());
        if (!best || std::tie(std::get<0>(score), std::get<1>(score)) < std::tie(std::get<0>(*best), std::get<1>(*best))) {
            best = score;
        }
    }
    return std::get<2>(*best);
}

QPoint centre_leaving_room_below(const QRect& area, const QSize& size, int room_below) {
    const int x = area.left() + std::max(0, (area.width() - size.width()) / 2);
    const int height = size.height() + room_below <= area.height() ? size.height() + room_below : size.height();
    return {x, area.top() + std::max(0, (area.height() - height) / 2)};
}

}  // namespace varnet
