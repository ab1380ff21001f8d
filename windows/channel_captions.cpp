// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_captions.h"

#include "windows/channel_columns.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace varnet {


ChannelCaptions::ChannelCaptions(QWidget* parent) : QWidget(parent) {
    // Every pixel is ours, so a new caption never makes the window beneath paint too.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChannelCaptions::set_caption(int channel, const QString& caption) {
    QStaticText& shown = captions_[static_cast<size_t>(channel - 1)];
    if (caption == shown.text()) return;
    shown = shaped(caption);
    // One rectangle around every caption changed since the last paint: the captions share
    // one row, and Qt would keep separate rectangles as a region, clipping every glyph to
    // it at about twice the cost of drawing again the few unchanged captions between them.
    changed_ |= caption_rect(channel);
    update(changed_);
}

QRect ChannelCaptions::caption_rect(int channel) const {
    return QRect(column_pitch * (channel - 1), 0, caption_width, height());
}

QStaticText ChannelCaptions::shaped(const QString& caption) {
    if (const auto known = shaped_.constFind(caption); known != shaped_.cend()) return *known;
    if (shaped_.size() >= most_shaped) shaped_.clear();
    QStaticText text(caption);
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    text.prepare(QTransform(), font());
    return *shaped_.insert(caption, text);
}

void ChannelCaptions::reshape_all() {
    shaped_.clear();
    for (QStaticText& caption : captions_) caption = shaped(caption.text());
}

// A label centres the line's ascent and descent in its height; so do we, so that the
// captions sit where the window's labels would put them.
void ChannelCaptions::place_text() {
    const QFontMetricsF metrics(font());
    text_top_ = (height() - (metrics.ascent() + metrics.descent())) / 2;
}

void ChannelCaptions::paintEvent(QPaintEvent* event) {
    changed_ = QRect();
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    for (int channel = 1; channel <= max_channels; ++channel) {
        const QRect place = caption_rect(channel);
        if (!event->region().intersects(place)) continue;
        painter.drawStaticText(QPointF(place.left(), text_top_), captions_[static_cast<size_t>(channel - 1)]);
    }
}

void ChannelCaptions::resizeEvent(QResizeEvent*) { place_text(); }

void ChannelCaptions::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        reshape_all();
        place_text();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace varnet
