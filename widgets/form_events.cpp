// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_events.h"

#include <QEvent>
#include <QWidget>

namespace varnet {

namespace {

// Lives as a child of the form it watches, so it goes with it.
class ActivationFilter : public QObject {
public:
    ActivationFilter(QWidget& form, std::function<void()> handler) : QObject(&form), handler_(std::move(handler)) {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) handler_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void on_form_activate(QWidget& form, std::function<void()> handler) { new ActivationFilter(form, std::move(handler)); }

}  // namespace varnet
