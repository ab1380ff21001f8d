// SPDX-License-Identifier: GPL-3.0-or-later
// The same work written the way Qt programs usually read a serial line, to hold our
// reader against: QSerialPort in the event loop, readAll() on every readyRead, each
// byte through our frame decoder and the link's counters, and a QTimer for the 100 ms tick.
//
// usage: qt_line_reader PORT SECONDS [PROTOCOL]
#include "bench/reader_run.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto run = varnet::bench::reader_run_arguments(argc, argv);
    varnet::ChannelTable table;
    varnet::StreamDecoder decoder(run.protocol);
    varnet::reset_channel_table(table, run.protocol);
    const varnet::LineSettings line = varnet::traits_of(run.protocol).line;
    varnet::LinkHealth health;

    QSerialPort port(QString::fromStdString(run.port));
    port.setBaudRate(line.baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(line.parity == varnet::Parity::even ? QSerialPort::EvenParity : QSerialPort::NoParity);
    port.setStopBits(line.stop_bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qt_line_reader: cannot open %s: %s\n", run.port.c_str(),
                     port.errorString().toLocal8Bit().constData());
        return 1;
    }
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        for (const char read : port.readAll()) {
            const auto byte = static_cast<std::uint8_t>(read);
            varnet::store_in_table(table, byte, varnet::receive_byte(byte, varnet::LinkClock::now(), decoder, health));
        }
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { varnet::take_channels(table); });
    tick.start(100);
    QTimer::singleShot(static_cast<int>(run.seconds * 1000), &app, &QCoreApplication::quit);

    const auto start = std::chrono::steady_clock::now();
    app.exec();
    const auto wall = std::chrono::steady_clock::now() - start;
    port.close();
    varnet::bench::print_reader_report(table, health.counters(), wall);
    return 0;
}
