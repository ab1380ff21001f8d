// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The COMx menu: one radio group for the classic names "COM 1" to "COM 6", the ports this
// computer has, the joysticks plugged in, the command line's device and the simulated
// transmitter; and one for the protocol the chosen serial port carries, remembered for
// each port.

#include "serial/protocol.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class MainWindow;
class QAction;
class QActionGroup;

namespace varnet {

class Analyser;
class MessageSink;
class MonitorController;
class PortLister;

class PortMenu : public QObject {
    Q_OBJECT
public:
    PortMenu(Analyser& analyser, MainWindow& window, MonitorController& monitor, PortLister& ports,
             MessageSink& messages);

    void choose_port(QAction* item);
    // An open port is opened again with the new protocol; the simulated transmitter
    // starts again sending it.
    void choose_protocol(Protocol protocol);
    // The item that stands for `port`, if the menu has one.
    QAction* port_item(const QString& port) const;
    // Makes `port` (a replay's pseudo-terminal), shown as `caption`, the chosen port with
    // no item checked; see MonitorController::switch_to_port. Unlike a port chosen here it
    // may be left while open: choosing another item then closes it and goes on there.
    void switch_to_port(const std::string& port, const QString& caption, bool reopen);
    QActionGroup& group() const { return *group_; }
    QActionGroup& protocol_group() const { return *protocol_group_; }

private:
    void list_more_ports();
    // The port `item` stands for, the simulated transmitter started when it is the one;
    // empty, after saying why, when it cannot start.
    QString item_port(QAction* item);
    void keep_mark_on_current_port();
    void add_protocol_menu();
    void mark_protocol();
    bool is_simulated(const std::string& port) const;
    // Whether `port` means the same device in the next run: not the simulated
    // transmitter, nor a port switched to from outside.
    bool is_lasting(const std::string& port) const;
    // The protocol the chosen port carries: the simulated transmitter's or a joystick's
    // own, else the one remembered for it, else the serial protocol in use.
    Protocol chosen_port_protocol() const;
    // The protocol in use, or the cable's where a joystick's format is in use, which no
    // serial port carries.
    Protocol serial_protocol_in_use() const;
    void restart_simulated_transmitter(Protocol protocol);

    Analyser& analyser_;
    MainWindow& window_;
    MonitorController& monitor_;
    PortLister& ports_;
    MessageSink& messages_;
    QActionGroup* group_ = nullptr;
    QActionGroup* protocol_group_ = nullptr;
    std::vector<QAction*> more_port_items_;
    // The port last switched to from outside the menu, the one that may be left open.
    std::string switched_port_;
};

}  // namespace varnet
