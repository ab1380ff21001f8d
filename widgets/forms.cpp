// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>

namespace varnet {

void use_form_font() {
    QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans Condensed");
    // Liberation Sans has Arial's metrics, so text set in Arial keeps its line pitch.
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    QApplication::setFont(font);
}

void fit_auto_size_labels(QWidget& form) {
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->property("autoSize").toBool()) continue;
        // A caption right-aligned against the control it names keeps its right edge there
        // and grows to the left, so that a longer text in another language covers nothing.
        const int right = label->geometry().right();
        label->adjustSize();
        if (label->alignment() & Qt::AlignRight) label->move(right - label->width() + 1, label->y());
    }
}

int title_bar_width(const QString& caption) {
    QFont title_font("DejaVu Sans");
    title_font.setPixelSize(15);
    title_font.setBold(true);
    constexpr int icon_and_frame_buttons = 4 * 32;
    return QFontMetrics(title_font).horizontalAdvance(caption) + icon_and_frame_buttons;
}

}  // namespace varnet
