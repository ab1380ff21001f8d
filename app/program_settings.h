// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program remembers between runs, in the platform's settings store: the last
// port chosen, the protocol of each port, the recent setups and models, the monitored
// channel, the language of the windows and the places of the windows.
// A damaged store costs the user these memories, never the start of the program.

#include "app/language.h"
#include "serial/protocol.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

namespace varnet {

inline constexpr int recent_setup_limit = 8;

// Looks at the store once at start. A store that cannot be parsed is put aside and
// the program remembers afresh; the returned lines (for standard error) say so. Values
// of the wrong kind are ignored when they are read.
QStringList check_settings_store();

// Everything remembered, gone (`--reset-settings`).
void forget_settings();

class FrameSource;

// The port chosen last, when one was remembered and it still exists: for a name of
// `frame_source` (a joystick; null where the program has none), when it is plugged in.
std::optional<std::string> remembered_port(FrameSource* frame_source);
void remember_port(const std::string& port);

// The protocol last chosen for `port`, when one was.
std::optional<Protocol> remembered_protocol(const std::string& port);
void remember_protocol(const std::string& port, Protocol protocol);

// Newest first, at most recent_setup_limit, each file once.
QStringList recent_setups();
void remember_recent_setup(const QString& file);
void forget_recent_setup(const QString& file);

// The same for model files, a list of its own.
QStringList recent_models();
void remember_recent_model(const QString& file);
void forget_recent_model(const QString& file);

std::optional<int> remembered_channel();
void remember_channel(int channel);

// The language last chosen in the Language menu, when one was.
std::optional<Language> remembered_language();
void remember_language(Language language);

// Where the inside of `window` stood when it was last hidden or the program ended,
// keyed by the window's object name.
std::optional<QPoint> remembered_place(const QWidget& window);
void remember_place(const QWidget& window);
// Remembers the place of `window` each time it is hidden.
void remember_place_when_hidden(QWidget& window);

}  // namespace varnet
