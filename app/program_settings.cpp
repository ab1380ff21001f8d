// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_settings.h"

#include "serial/frame_source.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace varnet {

namespace {

constexpr const char* port_key = "port";
constexpr const char* protocols_group = "portProtocols/";
constexpr const char* recent_key = "recentSetups";
constexpr const char* recent_models_key = "recentModels";
constexpr const char* channel_key = "monitoredChannel";
constexpr const char* language_key = "language";
constexpr const char* places_group = "windowPlaces/";

// The names fix where the store lies; they do not depend on the application object,
// so that the tests' own application finds the same store.
std::unique_ptr<QSettings> open_store() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "varnet", "varnet-analyser");
}

QString place_key(const QWidget& window) { return places_group + window.objectName(); }

// A device path's slashes would nest groups in the store: the port is one key, encoded.
QString protocol_key(const std::string& port) {
    return protocols_group + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(port)));
}

// An adapter unplugged since the last run is not chosen again. Device files count as
// well as the ports the system lists, since not every serial device is listed.
bool port_exists(const QString& port) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation() == port || info.portName() == port) return true;
    }
    return QFileInfo::exists(port);
}

}  // namespace

QStringList check_settings_store() {
    auto store = open_store();
    if (store->status() == QSettings::NoError) return {};
    // The toolkit never writes over a file it could not parse, so the damaged one is put
    // aside, kept for whoever wants to look at it, and the store starts empty.
    const QString file = store->fileName();
    store.reset();
    const QString aside = file + ".damaged";
    QFile::remove(aside);
    const QString kept = QFile::rename(file, aside) ? QString(" (kept as %1)").arg(aside) : QString();
    return {QString("varnet-analyser: warning: the remembered settings in %1 could not be read and were ignored%2; "
                    "the program starts with its built-in settings")
                .arg(file, kept)};
}

void forget_settings() { open_store()->clear(); }

std::optional<std::string> remembered_port(FrameSource* frame_source) {
    const QString port = open_store()->value(port_key).toString();
    if (port.isEmpty()) return std::nullopt;
    const std::string name = port.toStdString();
    // A joystick's name is no device file: its source knows whether it is plugged in.
    const bool present = frame_source && frame_source->names(name) ? frame_source->present(name) : port_exists(port);
    if (!present) return std::nullopt;
    return name;
}

void remember_port(const std::string& port) { open_store()->setValue(port_key, QString::fromStdString(port)); }

std::optional<Protocol> remembered_protocol(const std::string& port) {
    return protocol_named(open_store()->value(protocol_key(port)).toString().toStdString());
}

void remember_protocol(const std::string& port, Protocol protocol) {
    const std::string_view name = traits_of(protocol).name;
    open_store()->setValue(protocol_key(port), QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

namespace {

// The recent setups and the recent models are two lists of one kind, under their keys.
QStringList recent_files(const char* key) {
    QStringList files = open_store()->value(key).toStringList();
    files.removeAll(QString());
    files.removeDuplicates();
    return files.mid(0, recent_setup_limit);
}

void remember_recent_file(const char* key, const QString& file) {
    QStringList files = recent_files(key);
    files.removeAll(file);
    files.prepend(file);
    open_store()->setValue(key, files.mid(0, recent_setup_limit));
}

void forget_recent_file(const char* key, const QString& file) {
    QStringList files = recent_files(key);
    files.removeAll(file);
    open_store()->setValue(key, files);
}

}  // namespace

QStringList recent_setups() { return recent_files(recent_key); }
void remember_recent_setup(const QString& file) { remember_recent_file(recent_key, file); }
void forget_recent_setup(const QString& file) { forget_recent_file(recent_key, file); }

QStringList recent_models() { return recent_files(recent_models_key); }
void remember_recent_model(const QString& file) { remember_recent_file(recent_models_key, file); }
void forget_recent_model(const QString& file) { forget_recent_file(recent_models_key, file); }

std::optional<int> remembered_channel() {
    bool is_number = false;
    const int channel = open_store()->value(channel_key).toInt(&is_number);
    if (!is_number || channel < 1 || channel > max_channels) return std::nullopt;
    return channel;
}

void remember_channel(int channel) { open_store()->setValue(channel_key, channel); }

std::optional<Language> remembered_language() {
    return language_named(open_store()->value(language_key).toString().toStdString());
}

void remember_language(Language language) {
    const std::string_view code = language_code(language);
    open_store()->setValue(language_key, QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
}

std::optional<QPoint> remembered_place(const QWidget& window) {
    const QVariant place = open_store()->value(place_key(window));
    if (!place.canConvert<QPoint>()) return std::nullopt;
    return place.toPoint();
}

void remember_place(const QWidget& window) { open_store()->setValue(place_key(window), window.geometry().topLeft()); }

namespace {

class PlaceRecorder : public QObject {
public:
    explicit PlaceRecorder(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Hide) remember_place(window_);
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void remember_place_when_hidden(QWidget& window) { window.installEventFilter(new PlaceRecorder(window)); }

}  // namespace varnet
