// SPDX-License-Identifier: GPL-3.0-or-later
#include "readout_label.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace varnet {

namespace {

// Screen readers read the value the control shows when they ask for it: a new text on
// every tick announces nothing.
class ReadoutAccessible final : public QAccessibleWidget {
public:
    explicit ReadoutAccessible(ReadoutLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ReadoutLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* readout_accessible(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String(ReadoutLabel::staticMetaObject.className())) return nullptr;
    return new ReadoutAccessible(static_cast<ReadoutLabel*>(object));
}

void install_accessible_once() {
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(readout_accessible), true);
}

}  // namespace

ReadoutLabel::ReadoutLabel(QWidget* parent) : QWidget(parent) {
    install_accessible_once();
    // Every pixel is ours, so a new text never makes the panel beneath paint too.
    setAttribute(Qt::WA_OpaquePaintEvent);
    text_.setTextFormat(Qt::PlainText);
}

void ReadoutLabel::setText(const QString& text) {
    if (text == text_.text()) return;
    text_.setText(text);
    prepare_text();
    update();
}

void ReadoutLabel::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    place_text();
    update();
}

void ReadoutLabel::setPixelSize(int pixels) {
    QFont sized = font();
    sized.setPixelSize(pixels);
    setFont(sized);
}

void ReadoutLabel::prepare_text() {
    text_.prepare(QTransform(), font());
    place_text();
}

// Placed where a label places its text: the prepared line's width and the font's ascent
// plus descent, aligned in the control, so that it looks as the labels did.
void ReadoutLabel::place_text() {
    const QFontMetricsF metrics(font());
    const QSizeF line(text_.size().width(), metrics.ascent() + metrics.descent());
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment_);
    text_position_ = QPointF(0, 0);
    if (aligned & Qt::AlignRight)
        text_position_.setX(width() - line.width());
    else if (aligned & Qt::AlignHCenter)
        text_position_.setX((width() - line.width()) / 2);
    if (aligned & Qt::AlignBottom)
        text_position_.setY(height() - line.height());
    else if (aligned & Qt::AlignVCenter)
        text_position_.setY((height() - line.height()) / 2);
}

void ReadoutLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The read-out stands on its panel's colour, which the panel's style sheet gives the
    // panel alone: filled with its own palette, it would be a grey box on the panel.
    const QWidget* const panel = parentWidget() ? parentWidget() : this;
    painter.fillRect(rect(), panel->palette().brush(panel->backgroundRole()));
    if (text_.text().isEmpty()) return;
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawStaticText(text_position_, text_);
}

void ReadoutLabel::resizeEvent(QResizeEvent*) { place_text(); }

void ReadoutLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) prepare_text();
    if (event->type() == QEvent::LayoutDirectionChange) place_text();
    QWidget::changeEvent(event);
}

}  // namespace varnet
