#include "forms.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

namespace varnet {

void use_form_font() {
    QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans Condensed");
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
