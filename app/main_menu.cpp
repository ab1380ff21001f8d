// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu commands and the Geometry button.
#include "app/main_window.h"

#include "app/program_settings.h"
#include "app/simulated_cable.h"
#include "widgets/form_print.h"
#include "widgets/message_box.h"
#include "serial/serial_link.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/parameters_window.h"
#include "windows/print_window.h"
#include "windows/channel_assignment_window.h"
#include "windows/servo_load_window.h"

#include <QActionGroup>
#include <QSerialPortInfo>

#include <algorithm>
#include <array>

using namespace varnet;

std::function<std::vector<PresentPort>()> present_ports_override;

namespace {

constexpr const char* not_yet = "To be developped";
constexpr const char* simulated_transmitter_caption = "Simulated transmitter";

// The dynamic part of the COMx menu remembers the port each item stands for.
constexpr const char* port_property = "portName";

std::vector<PresentPort> present_ports() {
    if (present_ports_override) return present_ports_override();
    std::vector<PresentPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back({info.systemLocation(), info.description()});
    return ports;
}

}  // namespace

void MainWindow::connect_menu() {
    port_group_ = new QActionGroup(this);
    const std::array classic_ports{ui.COM11, ui.COM21, ui.COM31, ui.COM41, ui.COM51, ui.COM61};
    for (size_t i = 0; i < classic_ports.size(); ++i) {
        QAction* item = classic_ports[i];
        port_group_->addAction(item);
        item->setProperty(port_property, QString("COM%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, item] { choose_port(item); });
    }
    connect(ui.COMN1, &QMenu::aboutToShow, this, &MainWindow::list_more_ports);

    connect_setup_commands();
    connect(ui.PrinterSetup1, &QAction::triggered, this, &MainWindow::choose_printer);
    connect(ui.Print1, &QAction::triggered, this, &MainWindow::print_main_window);
    connect(ui.Quit1, &QAction::triggered, this, &MainWindow::quit);
    connect(ui.F1, &QAction::triggered, this, &MainWindow::choose_french);
    connect(ui.E1, &QAction::triggered, this, &MainWindow::choose_english);
    connect(ui.Help1, &QAction::triggered, this, &MainWindow::show_help);
    connect(ui.HelpinEnglish1, &QAction::triggered, this, &MainWindow::show_english_help);
    connect(ui.About2, &QAction::triggered, this, &MainWindow::show_about);
    connect(ui.Contact1, &QAction::triggered, this, &MainWindow::show_contact);
    connect(ui.GeomB, &QPushButton::clicked, this, &MainWindow::show_geometry_window);

    // A port remembered from an earlier run carries its mark.
    if (QAction* chosen = port_item(QString::fromStdString(serial_link.port_name))) chosen->setChecked(true);

    // Neither window had a way in from the main window; the View menu offers both.
    ui.View1->addAction("Parameters", this, &MainWindow::show_parameters_window);
    ui.View1->addAction("Channel assignment", this, &MainWindow::show_channel_assignment_window);
    ui.View1->addAction("Servo load", this, &MainWindow::show_servo_load_window);
}

void MainWindow::choose_printer() { printer_setup(this); }

void MainWindow::print_main_window() { print_window(*this); }

// Closing the window, rather than stopping the message loop behind it, lets the close
// handler give an open port its settings back and release it.
void MainWindow::quit() { close(); }

void MainWindow::choose_french() { answer_language_placeholder(); }
void MainWindow::choose_english() { answer_language_placeholder(); }

void MainWindow::answer_language_placeholder() {
    // Only English exists for now: the marks stay as they were, "E" checked.
    ui.F1->setChecked(false);
    ui.E1->setChecked(true);
    message_box(not_yet, " ");
}

void MainWindow::show_help() {
    help_lang = 0;
    HelpForm->exec();
}

void MainWindow::show_english_help() {
    help_lang = 1;
    HelpForm->exec();
}

void MainWindow::show_about() {
    message_box(QString(VARNET_NOTICE) +
                    "\n This program receives PCM coded data from a RC sender"
                    "\n  thru a special cable, and displays servos movements"
                    "\n and control surfaces geometry",
                "Varnet signal analyser V " VARNET_VERSION);
}

void MainWindow::show_contact() { message_box(VARNET_CONTACT, "Contact"); }

void MainWindow::show_geometry_window() {
    Geometry->show();
    Geometry->raise();
    Geometry->activateWindow();
}

void MainWindow::show_parameters_window() { ParmsForm->exec(); }

void MainWindow::show_channel_assignment_window() { Servo_assign->exec(); }

void MainWindow::show_servo_load_window() {
    ServoLoad->show();
    ServoLoad->raise();
    ServoLoad->activateWindow();
}

void MainWindow::choose_port(QAction* item) {
    if (serial_link.comm_open) {
        // The port in use keeps its mark: only the start of the program may change it.
        if (QAction* in_use = port_item(QString::fromStdString(serial_link.port_name))) in_use->setChecked(true);
        message_box("Comm open", "Select COM at begin");
        return;
    }
    QString port = item->property(port_property).toString();
    if (port.isEmpty()) {  // the simulated transmitter starts when it is chosen
        if (const auto failure = start_simulated_cable()) {
            message_box(QString::fromStdString(*failure), "Serial port");
            if (QAction* current = port_item(QString::fromStdString(serial_link.port_name))) current->setChecked(true);
            return;
        }
        port = QString::fromStdString(simulated_cable_port());
        item->setProperty(port_property, port);
    }
    item->setChecked(true);
    serial_link.port_name = port.toStdString();
    // The simulated transmitter's device is new at every run: nothing to remember.
    if (port.toStdString() != simulated_cable_port()) remember_port(serial_link.port_name);
    cable_lost_ = false;
    if (waiting_for_cable()) {
        // Another port ends the wait for the lost one, and MONITOR mode goes on with it.
        stop_monitor();
        start_monitor();
    }
    show_link();
}

QAction* MainWindow::port_item(const QString& port) const {
    for (QAction* item : port_group_->actions()) {
        if (item->property(port_property).toString() == port) return item;
    }
    return nullptr;
}

void MainWindow::list_more_ports() {
    for (QAction* item : more_port_items_) {
        port_group_->removeAction(item);
        ui.COMN1->removeAction(item);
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
    for (const PresentPort& present : present_ports()) {
        const QString description = present.description.isEmpty() ? QString() : " (" + present.description + ")";
        entries.push_back({present.location, present.location + description});
    }
    const QString current = QString::fromStdString(serial_link.port_name);
    const QString simulated = QString::fromStdString(simulated_cable_port());
    const bool current_listed = port_item(current) || current == simulated ||
                                std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.port == current; });
    if (!current_listed) entries.push_back({current, current});
    entries.push_back({simulated, simulated_transmitter_caption});

    more_port_items_.push_back(ui.COMN1->addSeparator());
    for (const Entry& entry : entries) {
        QAction* item = ui.COMN1->addAction(entry.caption);
        item->setCheckable(true);
        item->setProperty(port_property, entry.port);
        port_group_->addAction(item);
        item->setChecked(!entry.port.isEmpty() && entry.port == current);
        connect(item, &QAction::triggered, this, [this, item] { choose_port(item); });
        more_port_items_.push_back(item);
    }
}
