// SPDX-License-Identifier: GPL-3.0-or-later
#include "shown_texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>

namespace varnet::testing {

namespace {

// A control without a name of its own goes by its class and its place among its siblings.
QString place_of(const QWidget& window, const QObject& object) {
    // The climb goes from the object up to the window, so each step is put in front of those
    // already found. A nameless QLabel that is the third child of Panel1 in TForm1 gives
    // "TForm1/Panel1/QLabel#2".
    QString place;
    for (const QObject* at = &object; at && at != &window; at = at->parent()) {
        QString step = at->objectName();
        if (step.isEmpty() && at->parent()) {
            // The index counts from 0 over all of the parent's children, layouts and actions
            // included, so an object inserted ahead of this one changes its key.
            step = QString("%1#%2").arg(at->metaObject()->className()).arg(at->parent()->children().indexOf(at));
        }
        place = place.isEmpty() ? step : step + "/" + place;
    }
    return window.objectName() + "/" + place;
}

void add(ShownTexts& texts, const QString& place, const QString& text) {
    // A place with no text gets no entry, and a second text for the same place replaces the first.
    if (!text.isEmpty()) texts[place] = text;
}

void add_control(ShownTexts& texts, const QWidget& window, const QWidget& control) {
    const QString place = place_of(window, control);
    add(texts, place + ".toolTip", control.toolTip());
    if (const auto* label = qobject_cast<const QLabel*>(&control)) add(texts, place + ".text", label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        add(texts, place + ".text", button->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) add(texts, place + ".title", group->title());
    // A table has no model until one is set, and without one there are no headers to read.
    if (const auto* table = qobject_cast<const QTableView*>(&control); table && table->model()) {
        for (int column = 0; column < table->model()->columnCount(); ++column)
            add(texts, QString("%1.header%2").arg(place).arg(column),
                table->model()->headerData(column, Qt::Horizontal).toString());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        for (int item = 0; item < combo->count(); ++item)
            add(texts, QString("%1.item%2").arg(place).arg(item), combo->itemText(item));
    }
}

// A menu's items and, under each item that opens one, that menu's.
void add_menu_items(ShownTexts& texts, const QString& menu_place, const QList<QAction*>& items) {
    // Skipped items still advance the index: after a named item and a separator, a nameless item
    // is "item#2".
    for (int index = 0; index < items.size(); ++index) {
        const QAction* item = items[index];
        if (item->isSeparator() || !item->isVisible()) continue;
        const QString name = item->objectName().isEmpty() ? QString("item#%1").arg(index) : item->objectName();
        const QString place = menu_place + "/" + name;
        add(texts, place + ".text", item->text());
        // The item's place becomes the prefix of its submenu's items, to whatever depth the menus
        // nest.
        if (const QMenu* menu = item->menu()) add_menu_items(texts, place, menu->actions());
    }
}

}  // namespace

ShownTexts shown_texts(const QWidget& window) {
    ShownTexts texts;
    add(texts, window.objectName() + ".windowTitle", window.windowTitle());
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // Visibility is asked relative to the window, so the controls of a window not yet shown
        // still count.
        if (control->isVisibleTo(&window)) add_control(texts, window, *control);
    }
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        add_menu_items(texts, place_of(window, *bar), bar->actions());
    // statusBar() makes an empty bar where there is none, so the pointer is not null.
    if (const auto* main = qobject_cast<const QMainWindow*>(&window))
        add(texts, window.objectName() + "/status.message", main->statusBar()->currentMessage());
    return texts;
}

}  // namespace varnet::testing
