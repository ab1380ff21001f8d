// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser_fixture.h"

#include "app/shared_state.h"
#include "app/window_set.h"
#include "serial/serial_link.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QSettings>
#include <QTest>

namespace varnet::testing {

void AnalyserFixture::SetUp() {
    reset_shared_state();
    message_box_override = [this](const QString& text, const QString& caption) {
        messages << caption + ": " + text;
    };
    file_dialog_override = [](FileDialogKind, const QString&) { return QString(); };
    unsaved_question_override = [](const QString&, const QString&) { return UnsavedAnswer::discard; };
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings_folder.path());
    create_windows();
}

void AnalyserFixture::TearDown() {
    Form1->close();  // runs the close handler, which releases an open port
    destroy_windows();
    message_box_override = nullptr;
    file_dialog_override = nullptr;
    unsaved_question_override = nullptr;
    present_ports_override = nullptr;
    if (transmitter) transmitter->stop();
}

void AnalyserFixture::stream_to_chosen_port(std::vector<std::uint8_t> values) {
    transmitter = std::make_unique<SimulatedTransmitter>(TransmitterSettings{50, std::move(values), ""});
    const auto failure = transmitter->start();
    ASSERT_FALSE(failure) << *failure;
    serial_link.port_name = transmitter->port_path();
}

void AnalyserFixture::start() {
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
}

QString AnalyserFixture::image_path(const QString& file_name) {
    const QString dir = qEnvironmentVariableIsSet("VARNET_IMAGE_DIR") ? qEnvironmentVariable("VARNET_IMAGE_DIR")
                                                                      : QDir::currentPath();
    return QDir(dir).filePath(file_name);
}

}  // namespace varnet::testing
