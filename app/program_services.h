// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program asks of the world outside: messages for the user, files and the
// question about unsaved changes, the serial ports present. The program hands in the real
// dialogs and the system's list; tests hand in recorders and answers of their own.

#include "app/present_ports.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace varnet {

struct ProgramServices {
    MessageSink& messages;
    FileChooser& files;
    PortLister& ports;
};

}  // namespace varnet
