// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the drawings a refresh makes: the linkage view on every tick, the chart's
// rebuild after a geometry change, and the markers after every valid solve; each at
// ratio 1 and at ratio 2, where a screen of twice the density has four times the pixels.
#include "model/linkage_solver.h"
#include "render/chart.h"
#include "render/linkage_view.h"
#include "render/view_images.h"

#include <benchmark/benchmark.h>

namespace varnet {
namespace {

// The start-up geometry, laid out and solved at the centre, with the chart drawn at the
// benchmark's ratio.
struct StartUpPicture {
    explicit StartUpPicture(const benchmark::State& bench) {
        images.set_main_window_ratio(double(bench.range(0)));
        images.multi_servo.set_ratio(double(bench.range(0)));
        rest_layout(params, state);
        redraw_chart();
        state.servo_angle = 90.0;
        solve_linkage(params, state);
    }

    void redraw_chart() {
        clear_chart(images.chart);
        draw_chart(chart, images.chart, characteristic_sweep(params, state));
    }

    LinkageParameters params;
    LinkageState state;
    ChartState chart;
    ViewImages images;
};

void BM_draw_linkage_view(benchmark::State& bench) {
    StartUpPicture picture(bench);
    picture.images.multi_servo_visible = true;
    for (auto _ : bench) {
        draw_linkage_view(picture.images, picture.params, picture.state);
        benchmark::DoNotOptimize(picture.images.linkage_view.image().constBits());
    }
}
BENCHMARK(BM_draw_linkage_view)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_clear_and_build_chart(benchmark::State& bench) {
    StartUpPicture picture(bench);
    for (auto _ : bench) {
        picture.redraw_chart();
        benchmark::DoNotOptimize(picture.images.chart.image().constBits());
    }
}
BENCHMARK(BM_clear_and_build_chart)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_draw_chart_markers(benchmark::State& bench) {
    StartUpPicture picture(bench);
    double angle = 45.0;
    for (auto _ : bench) {
        picture.state.servo_angle = angle;
        draw_chart_markers(picture.chart, picture.images.chart, picture.state);
        angle = angle >= 135.0 ? 45.0 : angle + 0.37;
    }
    benchmark::DoNotOptimize(picture.images.chart.image().constBits());
}
BENCHMARK(BM_draw_chart_markers)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnet
