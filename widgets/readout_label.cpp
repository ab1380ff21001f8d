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

ReadoutLabel::ReadoutLabel(QWidget* parent) : QWidget(parent), raw_font_(QRawFont::fromFont(font())) {
    install_accessible_once();
    // Every pixel is ours, so a new text never makes the panel beneath paint too.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReadoutLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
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

std::optional<ReadoutLabel::Glyph> ReadoutLabel::glyph(QChar character) {
    if (const auto known = glyphs_.constFind(character.unicode()); known != glyphs_.cend()) return *known;
    std::optional<Glyph> found;
    const QList<quint32> indexes = raw_font_.glyphIndexesForString(QString(character));
    if (indexes.size() == 1 && indexes.front() != 0) {
        found = Glyph{indexes.front(), raw_font_.advancesForGlyphIndexes(indexes).front().x()};
    }
    glyphs_.insert(character.unicode(), found);
    return found;
}

void ReadoutLabel::prepare_text() {
    QList<quint32> indexes;
    QList<QPointF> positions;
    qreal x = 0;
    set_from_glyphs_ = true;
    for (const QChar character : text_) {
        const std::optional<Glyph> found = glyph(character);
        if (!found) {
            set_from_glyphs_ = false;
            break;
        }
        indexes.append(found->index);
        positions.append(QPointF(x, 0));
        x += found->advance;
    }
    if (set_from_glyphs_) {
        run_.setRawFont(raw_font_);
        run_.setGlyphIndexes(indexes);
        run_.setPositions(positions);
        text_width_ = x;
    } else {
        text_width_ = QFontMetricsF(font()).horizontalAdvance(text_);
    }
    place_text();
}

// Placed where a label places its text: the line's width and the font's ascent plus
// descent, aligned in the control, so that it looks as the labels did.
void ReadoutLabel::place_text() {
    const QFontMetricsF metrics(font());
    const QSizeF line(text_width_, metrics.ascent() + metrics.descent());
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment_);
    QPointF top_left(0, 0);
    if (aligned & Qt::AlignRight)
        top_left.setX(width() - line.width());
    else if (aligned & Qt::AlignHCenter)
        top_left.setX((width() - line.width()) / 2);
    if (aligned & Qt::AlignBottom)
        top_left.setY(height() - line.height());
    else if (aligned & Qt::AlignVCenter)
        top_left.setY((height() - line.height()) / 2);
    text_position_ = top_left + QPointF(0, metrics.ascent());
}

void ReadoutLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The read-out stands on its panel's colour, which the panel's style sheet gives the
    // panel alone: filled with its own palette, it would be a grey box on the panel.
    const QWidget* const panel = parentWidget() ? parentWidget() : this;
    painter.fillRect(rect(), panel->palette().brush(panel->backgroundRole()));
    if (text_.isEmpty()) return;
    painter.setPen(palette().color(foregroundRole()));
    if (set_from_glyphs_) {
        painter.drawGlyphRun(text_position_, run_);
    } else {
        painter.setFont(font());
        painter.drawText(text_position_, text_);
    }
}

void ReadoutLabel::resizeEvent(QResizeEvent*) { place_text(); }

void ReadoutLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        raw_font_ = QRawFont::fromFont(font());
        glyphs_.clear();
        prepare_text();
    }
    if (event->type() == QEvent::LayoutDirectionChange) place_text();
    QWidget::changeEvent(event);
}

}  // namespace varnet
