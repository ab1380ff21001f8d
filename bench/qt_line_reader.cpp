// SPDX-License-Identifier: GPL-3.0-or-later
// The same work written the way Qt programs usually read a serial line, to hold our
// reader against: QSerialPort in the event loop, readAll() on every readyRead, each
// byte through our frame decoder and the link's counters, and a QTimer for the 100 ms tick.
//
// usage: qt_line_reader PORT SECONDS
#include "bench/reader_run.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto run = varnet::bench::reader_run_arguments(argc, argv);
    varnet::ChannelTable table;
    varnet::StreamDecoder decoder(varnet::Protocol::cable);
    varnet::LinkHealth health;

    QSerialPort port(QString::fromStdString(run.port));
    port.setBaudRate(QSerialPort::Baud19200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qt_line_reader: cannot open %s: %s\n", run.port.c_str(),
                     port.errorString().toLocal8Bit().constData());
        return 1;
    }
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        for (const char byte : port.readAll()) {
            varnet::decode_channel_byte(table, static_cast<std::uint8_t>(byte));
            varnet::receive_byte(static_cast<std::uint8_t>(byte), varnet::LinkClock::now(), decoder, health);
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
