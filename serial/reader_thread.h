// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader thread: takes the cable's bytes one at a time from the open port and
// decodes them into the channel table, until it is asked to stop or the device goes.

#include "platform/thread.h"

namespace varnet {

struct ChannelTable;
struct SerialLink;

class ReaderThread final : public Thread {
public:
    // Starts the receive loop at once on `link`'s open port, decoding into `table`.
    ReaderThread(SerialLink& link, ChannelTable& table);

private:
    void run() override;

    SerialLink& link_;
    ChannelTable& table_;
};

}  // namespace varnet
