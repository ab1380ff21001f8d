// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include "widgets/forms.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace varnet {

namespace {

// A message box is as wide as its text, so a short text under a longer caption left
// the window manager to cut the caption. A row of the caption's width under the text
// widens the box; the box keeps its text laid out as before.
void widen_for_caption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    const int width = title_bar_width(box.windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

std::unique_ptr<QMessageBox> make_message_box(const QString& text, const QString& caption, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    widen_for_caption(*box);
    return box;
}

void MessageBoxes::show_message(const QString& text, const QString& caption) {
    make_message_box(text, caption, QApplication::activeWindow())->exec();
}

}  // namespace varnet
