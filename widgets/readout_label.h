// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line read-out rewritten on every display tick, drawn as cheaply as a widget can
// be: a new text repaints this control alone, with no size hint, layout or style sheet
// to work through, and its characters are set from glyphs looked up once, not shaped.

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QWidget>

#include <optional>

namespace varnet {

class ReadoutLabel final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    // The form's font property has no pixel sizes, only point sizes that grow with the
    // screen's resolution; the windows are laid out in pixels, so the size is given here.
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize)

public:
    explicit ReadoutLabel(QWidget* parent = nullptr);

    // The same text again changes nothing and paints nothing.
    void setText(const QString& text);
    QString text() const { return text_; }

    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    int pixelSize() const { return font().pixelSize(); }
    void setPixelSize(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Glyph {
        quint32 index;
        qreal advance;
    };
    // The glyph of `character` in the control's font, looked up once; none when the font
    // lacks it.
    std::optional<Glyph> glyph(QChar character);
    void prepare_text();
    void place_text();

    QString text_;
    // Numbers are set glyph after glyph: their characters neither join nor reorder, and
    // shaping each new text anew cost more than all the rest of a read-out's tick. A text
    // with a character the font lacks is drawn the ordinary way, with font fallback.
    QRawFont raw_font_;
    QHash<char16_t, std::optional<Glyph>> glyphs_;
    QGlyphRun run_;
    bool set_from_glyphs_ = false;
    qreal text_width_ = 0;
    QPointF text_position_;  // the left end of the text's baseline
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::ReadoutLabel;
