// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser_fixture.h"

#include <QDir>
#include <QSettings>
#include <QTest>

namespace varnet::testing {

void AnalyserFixture::SetUp() {
    services.on_message = [this](const QString& text, const QString& caption) { messages << caption + ": " + text; };
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings_folder.path());
#ifdef VARNET_WITH_JOYSTICK
    joysticks = std::make_unique<Joysticks>();
#endif
    analyser = std::make_unique<Analyser>();
#ifdef VARNET_WITH_JOYSTICK
    // As the program: without the system's joystick support it goes on without joysticks.
    if (!joysticks->failure()) analyser->link.frame_source = joysticks.get();
#endif
    languages = std::make_unique<Languages>();
    make_windows();
}

void AnalyserFixture::make_windows() {
    windows = std::make_unique<WindowSet>(*analyser, ProgramServices{services, services, services}, *languages);
}

void AnalyserFixture::TearDown() {
    // Runs the close handler, which releases an open port. A test that failed while it
    // made the windows anew may have left none.
    if (windows) windows->main->close();
    windows.reset();
    languages.reset();
    analyser.reset();
    if (transmitter) transmitter->stop();
}

void AnalyserFixture::stream_to_chosen_port(std::vector<std::uint16_t> values) {
    // A cable outlives whoever opens the port: a test that peeks at the port's settings
    // before the analyser opens it must not end the stream.
    transmitter = std::make_unique<SimulatedTransmitter>(TransmitterSettings{50, std::move(values), "", true});
    const auto failure = transmitter->start();
    ASSERT_FALSE(failure) << *failure;
    analyser->link.port_name = transmitter->port_path();
}

void AnalyserFixture::start() {
    MainWindow& window = main_window();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

QString AnalyserFixture::image_path(const QString& file_name) {
    const QString dir = qEnvironmentVariableIsSet("VARNET_IMAGE_DIR") ? qEnvironmentVariable("VARNET_IMAGE_DIR")
                                                                      : QDir::currentPath();
    return QDir(dir).filePath(file_name);
}

QString shown_text(const QAction& item) {
    const QString text = item.text();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

}  // namespace varnet::testing
