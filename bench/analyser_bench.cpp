// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's own costs: one MONITOR tick, and the time from creating the
// windows to the first painted main window (offscreen).
#include "app/main_window.h"
#include "app/shared_state.h"
#include "app/window_set.h"
#include "serial/channel_table.h"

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

// Copy, solve, view redraw, markers, 12 bars and 12 labels, with the channels moving so
// that every read-out and bar really changes. Also reports the process's peak memory
// with every window made and drawn.
void BM_monitor_tick(benchmark::State& bench) {
    create_windows();
    Form1->show();
    QApplication::processEvents();
    int value = 48;
    for (auto _ : bench) {
        for (auto& channel : channel_table.chan_raw) channel = value;
        Form1->on_tick();
        value = value >= 214 ? 48 : value + 7;
    }
    bench.counters["peak_rss_MiB"] = peak_resident_mib();
    Form1->hide();
    destroy_windows();
}
BENCHMARK(BM_monitor_tick)->Unit(benchmark::kMicrosecond);

void BM_start_to_first_paint(benchmark::State& bench) {
    for (auto _ : bench) {
        QElapsedTimer clock;
        clock.start();
        create_windows();
        FirstPaint first_paint;
        Form1->centralWidget()->installEventFilter(&first_paint);
        Form1->show();
        while (!first_paint.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        bench.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        Form1->centralWidget()->removeEventFilter(&first_paint);
        destroy_windows();
        reset_shared_state();  // the next start is a fresh one, chart and all
    }
}
BENCHMARK(BM_start_to_first_paint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace varnet
