// SPDX-License-Identifier: GPL-3.0-or-later
// The Channel plot at the line's full frame rate (offscreen): one drain of 100 ms of
// frames with the drawing it causes, on a plot that already holds 60 s of all twelve
// channels, with and without painting the result; with every channel moving, and with
// four sticks moving as in a flight. The main thread's tick comes every 100 ms, and the
// drain shares it with everything else, so this must stay well under 2 ms. And the whole
// picture drawn again, as a change of span does.
#include "serial/frame_queue.h"
#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"
#include "windows/channel_plot_window.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace varnet {
namespace {

constexpr auto frame_interval = std::chrono::duration<double>(1.0 / max_frames_per_second);
constexpr int frames_per_drain = int(max_frames_per_second / 10) + 1;

// The first `moving` channels swing over their whole travel at different paces, so that
// their lines change at every frame; the others stay centred, as switches and unused
// channels do.
class MovingSticks {
public:
    explicit MovingSticks(int moving) : moving_(moving) {}

    ReceivedFrame next() {
        ReceivedFrame frame;
        frame.arrival = LinkClock::time_point() +
                        std::chrono::duration_cast<LinkClock::duration>(frame_interval * double(count_));
        frame.length = channel_count;
        frame.channels.fill(std::uint8_t(centre_value));
        for (int channel = 0; channel < moving_; ++channel) {
            const double phase = double(count_) * (channel + 1) * 0.01;
            frame.channels[channel] = std::uint8_t(131 + 100 * std::sin(phase));
        }
        ++count_;
        return frame;
    }

private:
    int moving_;
    long count_ = 0;
};

struct FullPlot {
    SerialLink link;
    ChannelPlotWindow plot{link};
    MovingSticks sticks;

    explicit FullPlot(int moving) : sticks(moving) {
        plot.ui.SpanBox->setCurrentIndex(plot.ui.SpanBox->count() - 1);  // 60 s
        plot.show();
        QApplication::processEvents();
        std::vector<ReceivedFrame> minute;
        for (int frame = 0; frame < int(max_frames_per_second * 60); ++frame) minute.push_back(sticks.next());
        plot.take_frames(minute);
    }

    // What the reader hands over between two drains.
    void queue_one_drain() {
        FrameQueue* queue = link.frame_sinks[plot_sink].load();
        for (int frame = 0; frame < frames_per_drain; ++frame) queue->push(sticks.next());
    }
};

// One drain of 100 ms of frames a time, and with `paint` the plot's repaint after it.
void drain_each_time(benchmark::State& bench, bool paint) {
    FullPlot full(int(bench.range(0)));
    for (auto _ : bench) {
        bench.PauseTiming();
        full.queue_one_drain();
        bench.ResumeTiming();
        full.plot.drain();
        if (paint) full.plot.plot().repaint();
    }
}

void BM_drain_and_draw(benchmark::State& bench) { drain_each_time(bench, false); }
BENCHMARK(BM_drain_and_draw)->ArgName("moving")->Arg(channel_count)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_drain_draw_and_paint(benchmark::State& bench) { drain_each_time(bench, true); }
BENCHMARK(BM_drain_draw_and_paint)->ArgName("moving")->Arg(channel_count)->Arg(4)->Unit(benchmark::kMillisecond);

// Between the two longest spans, so that every change draws a whole minute's columns.
void BM_draw_all_on_span_change(benchmark::State& bench) {
    FullPlot full(channel_count);
    QComboBox& span = *full.plot.ui.SpanBox;
    for (auto _ : bench) span.setCurrentIndex(span.currentIndex() == span.count() - 1 ? 1 : span.count() - 1);
}
BENCHMARK(BM_draw_all_on_span_change)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnet
