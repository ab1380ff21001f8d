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

// The dynamic part of the COMx menu remembers the port each item stands for.
constexpr const char* port_property = "portName";

// A protocol's item: its name, and the letter of its caption that is its access key.
struct ProtocolItem {
    Protocol protocol;
    const char* object_name;
    qsizetype access_key;
};

constexpr std::array protocol_items{
    ProtocolItem{Protocol::cable, "ProtocolCable1", 0},  // &Cable 19200
    ProtocolItem{Protocol::crsf, "ProtocolCrsf1", 1},    // C&RSF
    ProtocolItem{Protocol::sbus, "ProtocolSbus1", 0},    // &SBUS
    ProtocolItem{Protocol::ibus, "ProtocolIbus1", 0},    // &iBUS
};

QString item_text(const ProtocolItem& item) {
    return QString::fromUtf8(traits_of(item.protocol).caption).insert(item.access_key, '&');
}

// A device's own name is only text: an ampersand in it is no access key.
QString menu_text(QString name) { return name.replace('&', "&&"); }

bool is_serial_protocol(Protocol protocol) {
    return std::ranges::find(serial_protocols, protocol) != serial_protocols.end();
}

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
    // A port remembered from an earlier run carries its mark, and its protocol.
    if (QAction* chosen = port_item(QString::fromStdString(analyser_.link.port_name))) chosen->setChecked(true);
    add_protocol_menu();
    monitor_.use_protocol(chosen_port_protocol());
    mark_protocol();
}

void PortMenu::add_protocol_menu() {
    QMenu& menu = *window_.ui.COMN1;
    menu.addSeparator();
    QMenu* protocols = menu.addMenu(tr("&Protocol"));
    protocols->setObjectName("Protocol1");
    // The menu's other items are made anew each time it opens, in the language of the moment.
    connect(&window_, &MainWindow::retranslated, protocols, [protocols] { protocols->setTitle(tr("&Protocol")); });
    protocol_group_ = new QActionGroup(protocols);
    for (const ProtocolItem& entry : protocol_items) {
        QAction* item = protocols->addAction(item_text(entry));
        item->setObjectName(entry.object_name);
        item->setCheckable(true);
        item->setData(static_cast<int>(entry.protocol));
        protocol_group_->addAction(item);
        connect(item, &QAction::triggered, this, [this, protocol = entry.protocol] { choose_protocol(protocol); });
    }
    // The protocol may change with the port, and a replay brings its own.
    connect(protocols, &QMenu::aboutToShow, this, &PortMenu::mark_protocol);
}

void PortMenu::mark_protocol() {
    // A joystick's values come in a format of its own, which no serial protocol changes.
    const bool serial = !is_frame_source_port(analyser_.link);
    protocol_group_->setEnabled(serial);
    for (QAction* item : protocol_group_->actions()) {
        item->setChecked(serial && item->data().toInt() == static_cast<int>(analyser_.link.protocol));
    }
}

bool PortMenu::is_simulated(const std::string& port) const {
    return !port.empty() && port == analyser_.simulated_cable.port();
}

bool PortMenu::is_lasting(const std::string& port) const { return !is_simulated(port) && port != switched_port_; }

Protocol PortMenu::chosen_port_protocol() const {
    const SerialLink& link = analyser_.link;
    if (is_simulated(link.port_name)) return analyser_.simulated_cable.protocol();
    if (is_frame_source_port(link)) return protocol_of_port(link);
    return remembered_protocol(link.port_name).value_or(serial_protocol_in_use());
}

Protocol PortMenu::serial_protocol_in_use() const {
    const Protocol in_use = analyser_.link.protocol;
    return is_serial_protocol(in_use) ? in_use : Protocol::cable;
}

void PortMenu::choose_protocol(Protocol protocol) {
    SerialLink& link = analyser_.link;
    if (protocol == link.protocol) return;
    // As for another port: the reader lets go of the port before its line changes.
    const bool reopen = link.comm_open;
    if (reopen) close_port(link);
    monitor_.use_protocol(protocol);
    if (is_simulated(link.port_name)) {
        restart_simulated_transmitter(protocol);
    } else if (is_lasting(link.port_name)) {
        remember_protocol(link.port_name, protocol);
    }
    monitor_.switch_to_port(link.port_name, reopen);
}

void PortMenu::restart_simulated_transmitter(Protocol protocol) {
    QAction* item = port_item(QString::fromStdString(analyser_.simulated_cable.port()));
    const auto failure = analyser_.simulated_cable.restart(protocol);
    // Its item stands for the new device, or, when it could not start, for starting it.
    const std::string port = analyser_.simulated_cable.port();
    if (item) item->setProperty(port_property, QString::fromStdString(port));
    if (failure) return messages_.show_message(QString::fromStdString(*failure), MonitorController::tr("Serial port"));
    analyser_.link.port_name = port;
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
        messages_.show_message(tr("Comm open"), tr("Select COM at begin"));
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
    monitor_.use_protocol(chosen_port_protocol());
    mark_protocol();
    // The simulated transmitter's device is new at every run: nothing to remember. A
    // joystick's format is its own, not a protocol chosen for it.
    if (is_lasting(analyser_.link.port_name)) {
        remember_port(analyser_.link.port_name);
        if (!is_frame_source_port(analyser_.link)) remember_protocol(analyser_.link.port_name, analyser_.link.protocol);
    }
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
    if (const auto failure = analyser_.simulated_cable.start(serial_protocol_in_use())) {
        messages_.show_message(QString::fromStdString(*failure), MonitorController::tr("Serial port"));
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

    // The ports this computer really has, the joysticks plugged in, the device given on
    // the command line, and the simulated transmitter, so that nobody has to guess a
    // device name.
    struct Entry {
        QString port;
        QString caption;
    };
    std::vector<Entry> entries;
    for (const PresentPort& present : ports_.present_ports()) {
        const QString description = present.description.isEmpty() ? QString() : " (" + present.description + ")";
        entries.push_back({present.location, menu_text(present.location + description)});
    }
    if (FrameSource* joysticks = analyser_.link.frame_source) {
        for (const std::string& port : joysticks->present_ports()) {
            const QString name = QString::fromStdString(port);
            entries.push_back({name, menu_text(name)});
        }
    }
    const QString current = QString::fromStdString(analyser_.link.port_name);
    const QString simulated = QString::fromStdString(analyser_.simulated_cable.port());
    const bool current_listed = port_item(current) || current == simulated ||
                                std::any_of(entries.begin(), entries.end(),
                                            [&](const Entry& e) { return e.port == current; });
    if (!current_listed) entries.push_back({current, current});
    entries.push_back({simulated, tr("&Simulated transmitter")});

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
