// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line read-out rewritten on every display tick, drawn as cheaply as a widget can
// be: a new text repaints this control alone, with no size hint, layout or style sheet
// to work through, and a text once shaped is drawn again from its cached layout.

#include <QStaticText>
#include <QWidget>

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
    QString text() const { return text_.text(); }

    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    int pixelSize() const { return font().pixelSize(); }
    void setPixelSize(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void prepare_text();
    void place_text();

    QStaticText text_;
    QPointF text_position_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::ReadoutLabel;
