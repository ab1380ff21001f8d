// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analyser's windows on a fresh process-wide state, with message boxes
// recorded instead of shown, file dialogs cancelled, unsaved changes discarded, and
// a settings store of their own, for tests that drive the real widgets offscreen.

#include "app/main_window.h"
#include "serial/simulated_transmitter.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace varnet::testing {

class AnalyserFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the main window and waits until it is active, as at start.
    void start();
    // The folder for screenshots: $VARNET_IMAGE_DIR, or the working folder.
    static QString image_path(const QString& file_name);
    // Streams `values` (one per channel) at 50 frames a second into a new pseudo-terminal
    // and chooses it as the port, as a plugged-in cable would be; it stops with the test.
    void stream_to_chosen_port(std::vector<std::uint8_t> values);

    QStringList messages;  // "caption: text" of every message box, in order
    // The settings store of this test alone: the user's own is never touched, and
    // nothing one test remembers reaches the next.
    QTemporaryDir settings_folder;
    std::unique_ptr<SimulatedTransmitter> transmitter;
};

}  // namespace varnet::testing
