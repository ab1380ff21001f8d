#include "forms.h"

#include <QApplication>
#include <QFont>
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
        if (label->property("autoSize").toBool()) label->adjustSize();
    }
}

}  // namespace varnet
