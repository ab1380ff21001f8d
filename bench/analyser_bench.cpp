// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's own costs: one MONITOR tick, alone and with a model's surfaces
// live in the Model window, and the time from creating the windows to the first painted
// main window (offscreen).
#include "analyser/analyser.h"
#include "app/languages.h"
#include "app/main_window.h"
#include "app/model_document.h"
#include "app/monitor_controller.h"
#include "app/present_ports.h"
#include "app/window_set.h"
#include "serial/channel_table.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "windows/model_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace varnet {
namespace {

// Notes the first paint of the main window's client area.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

double peak_resident_mib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts in KiB
}

// What the program hands its windows: the real message boxes, file dialogs and ports, and
// the language, English as the texts are written.
struct ProgramWorld {
    MessageBoxes messages;
    FileDialogs files;
    SystemPorts ports;
    Languages languages;

    ProgramServices services() { return {messages, files, ports}; }
};

// Copy, solve, view redraw, markers, 12 bars and 12 labels, with the channels moving so
// that every read-out and bar really changes. Also reports the process's peak memory
// with every window made and drawn.
void BM_monitor_tick(benchmark::State& bench) {
    ProgramWorld world;
    Analyser analyser;
    WindowSet windows(analyser, world.services(), world.languages);
    windows.main->show();
    QApplication::processEvents();
    int value = 48;
    for (auto _ : bench) {
        for (auto& channel : analyser.channels.chan_raw) channel = value;
        windows.monitor->on_tick();
        value = value >= 214 ? 48 : value + 7;
    }
    bench.counters["peak_rss_MiB"] = peak_resident_mib();
    windows.main->hide();
}
BENCHMARK(BM_monitor_tick)->Unit(benchmark::kMicrosecond);

// The same tick with a model of `range(0)` surfaces open, each on a channel of its own,
// the Model window showing them: every surface solved and its small view drawn.
void BM_monitor_tick_with_model(benchmark::State& bench) {
    ProgramWorld world;
    Analyser analyser;
    WindowSet windows(analyser, world.services(), world.languages);
    windows.main->show();
    windows.model->new_model();
    while (analyser.model().surfaces.size() < static_cast<std::size_t>(bench.range(0)))
        windows.model_window->add_surface();
    QApplication::processEvents();
    int value = 48;
    for (auto _ : bench) {
        int step = 0;
        for (auto& channel : analyser.channels.chan_raw) channel = 48 + (value + 13 * step++) % 167;
        windows.monitor->on_tick();
        value = value >= 214 ? 48 : value + 7;
    }
    windows.model_window->hide();
    windows.main->hide();
}
BENCHMARK(BM_monitor_tick_with_model)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_start_to_first_paint(benchmark::State& bench) {
    ProgramWorld world;
    for (auto _ : bench) {
        // Each start is a fresh one, chart and all: a new analyser, made before the clock
        // starts, as the process has it before the windows.
        Analyser analyser;
        QElapsedTimer clock;
        clock.start();
        WindowSet windows(analyser, world.services(), world.languages);
        MainWindow& window = *windows.main;
        FirstPaint first_paint;
        window.centralWidget()->installEventFilter(&first_paint);
        window.show();
        while (!first_paint.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        bench.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        window.centralWidget()->removeEventFilter(&first_paint);
    }
}
BENCHMARK(BM_start_to_first_paint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace varnet
