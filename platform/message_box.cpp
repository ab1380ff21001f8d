/*
 * Hands each message to the override if one is set, otherwise blocks until the user closes a box.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace varnet {

std::function<void(const QString& text, const QString& caption)> message_box_override;

void message_box(const QString& text, const QString& caption) {
    if (message_box_override) {
        message_box_override(text, caption);
        return;
    }
    // With no active window the parent is null and the box stands alone.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

}  // namespace varnet
