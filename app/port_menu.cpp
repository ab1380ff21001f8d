// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/port_menu.h"

#include "analyser/analyser.h"
#include "app/main_window.h"
#include "app/monitor_controller.h"
#include "app/present_ports.h"
#include "app/program_settings.h"
#include "serial/serial_link.h"
#include "widgets/message_box.h"

#include <QActionGroup>
#include <QMenu>

#include <algorithm>
#include <array>

namespace varnet {

namespace {

constexpr const char* simulated_transmitter_item = "&Simulated transmitter";

// The dynamic part of the COMx menu remembers the port each item stands for.
constexpr const char* port_property = "portName";

}  // namespace

PortMenu::PortMenu(Analyser& analyser, MainWindow& window, MonitorController& monitor, PortLister& ports,
                   MessageSink& messages)
    : QObject(&window), analyser_(analyser), window_(window), monitor_(monitor), ports_(ports), messages_(messages) {
    setObjectName("PortMenu");
    group_ = new QActionGroup(&window_);
    const std::array classic_ports{window_.ui.COM11, window_.ui.COM21, window_.ui.COM31,
                                   window_.ui.COM41, window_.ui.COM51, window_.ui.COM61};
    for (size_t i = 0; i < classic_ports.size(); ++i) {
        QAction* item = classic_ports[i];
        group_->addAction(item);
        item->setProperty(port_property, QString("COM%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, item] { choose_port(item); });
    }
    connect(window_.ui.COMN1, &QMenu::aboutToShow, this, &PortMenu::list_more_ports);
    // A port remembered from an earlier run carries its mark.
    if (QAction* chosen = port_item(QString::fromStdString(analyser_.link.port_name))) chosen->setChecked(true);
}

void PortMenu::switch_to_port(const std::string& port, const QString& caption, bool reopen) {
    if (QAction* checked = group_->checkedAction()) checked->setChecked(false);
    switched_port_ = port;
    monitor_.name_port(port, caption);
    monitor_.switch_to_port(port, reopen);
}

void PortMenu::choose_port(QAction* item) {
    const bool leaving_switched = analyser_.link.comm_open && analyser_.link.port_name == switched_port_;
    if (analyser_.link.comm_open && !leaving_switched) {
        // The port in use keeps its mark: only the start of the program may change it.
        keep_mark_on_current_port();
        messages_.show_message("Comm open", "Select COM at begin");
        return;
    }
    const QString port = item_port(item);
    if (port.isEmpty()) return keep_mark_on_current_port();
    item->setChecked(true);
    if (leaving_switched && port.toStdString() == switched_port_) return;  // its own item: nothing changes
    // The reader lets go of the port before its source goes away, so that the end of a
    // replay left behind does not look like a lost cable.
    if (leaving_switched) close_port(analyser_.link);
    analyser_.link.port_name = port.toStdString();
    // The simulated transmitter's device is new at every run: nothing to remember.
    if (port.toStdString() != analyser_.simulated_cable.port()) remember_port(analyser_.link.port_name);
    if (leaving_switched) {
        monitor_.switch_to_port(analyser_.link.port_name, true);
    } else {
        monitor_.port_chosen();
    }
}

QString PortMenu::item_port(QAction* item) {
    const QString port = item->property(port_property).toString();
    if (!port.isEmpty()) return port;
    // The simulated transmitter starts when it is chosen.
    if (const auto failure = analyser_.simulated_cable.start()) {
        messages_.show_message(QString::fromStdString(*failure), "Serial port");
        return {};
    }
    const QString simulated = QString::fromStdString(analyser_.simulated_cable.port());
    item->setProperty(port_property, simulated);
    return simulated;
}

void PortMenu::keep_mark_on_current_port() {
    if (QAction* current = port_item(QString::fromStdString(analyser_.link.port_name))) current->setChecked(true);
}

QAction* PortMenu::port_item(const QString& port) const {
    for (QAction* item : group_->actions()) {
        if (item->property(port_property).toString() == port) return item;
    }
    return nullptr;
}

void PortMenu::list_more_ports() {
    for (QAction* item : more_port_items_) {
        group_->removeAction(item);
        window_.ui.COMN1->removeAction(item);
        delete item;
    }
    more_port_items_.clear();

    // The ports this computer really has, the device given on the command line, and the
    // simulated transmitter, so that nobody has to guess a device name.
    struct Entry {
        QString port;
        QString caption;
    };
    std::vector<Entry> entries;
    for (const PresentPort& present : ports_.present_ports()) {
        const QString description = present.description.isEmpty() ? QString() : " (" + present.description + ")";
        // A device's own name is only text: an ampersand in it is no access key.
        entries.push_back({present.location, QString(present.location + description).replace('&', "&&")});
    }
    const QString current = QString::fromStdString(analyser_.link.port_name);
    const QString simulated = QString::fromStdString(analyser_.simulated_cable.port());
    const bool current_listed = port_item(current) || current == simulated ||
                                std::any_of(entries.begin(), entries.end(),
                                            [&](const Entry& e) { return e.port == current; });
    if (!current_listed) entries.push_back({current, current});
    entries.push_back({simulated, simulated_transmitter_item});

    // Under the classic ports, above what the menu offers besides ports.
    QMenu& menu = *window_.ui.COMN1;
    const QList<QAction*> fixed_items = menu.actions();
    const qsizetype last_classic = fixed_items.indexOf(window_.ui.COM61);
    QAction* before = last_classic + 1 < fixed_items.size() ? fixed_items[last_classic + 1] : nullptr;
    more_port_items_.push_back(menu.insertSeparator(before));
    for (const Entry& entry : entries) {
        auto* item = new QAction(entry.caption, &menu);
        menu.insertAction(before, item);
        item->setCheckable(true);
        item->setProperty(port_property, entry.port);
        group_->addAction(item);
        item->setChecked(!entry.port.isEmpty() && entry.port == current);
        connect(item, &QAction::triggered, this, [this, item] { choose_port(item); });
        more_port_items_.push_back(item);
    }
}

}  // namespace varnet
