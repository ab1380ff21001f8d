// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the drawings a refresh makes: the linkage view on every tick, the chart's
// rebuild after a geometry change, and the markers after every valid solve.
#include "model/linkage_solver.h"
#include "render/chart.h"
#include "render/linkage_view.h"
#include "render/view_images.h"

#include <benchmark/benchmark.h>

namespace varnet {
namespace {

// The start-up geometry, laid out and solved at the centre, with the chart built.
void start_up_picture() {
    reset_linkage_model();
    reset_view_state();
    rest_layout();
    clear_chart();
    build_chart();
    linkage.servo_angle = 90.0;
    solve_linkage();
}

void BM_draw_linkage_view(benchmark::State& bench) {
    start_up_picture();
    view_images.multi_servo_visible = true;
    for (auto _ : bench) {
        draw_linkage_view();
        benchmark::DoNotOptimize(view_images.linkage_view.image().constBits());
    }
}
BENCHMARK(BM_draw_linkage_view)->Unit(benchmark::kMicrosecond);

void BM_clear_and_build_chart(benchmark::State& bench) {
    start_up_picture();
    for (auto _ : bench) {
        clear_chart();
        build_chart();
        benchmark::DoNotOptimize(view_images.chart.image().constBits());
    }
}
BENCHMARK(BM_clear_and_build_chart)->Unit(benchmark::kMicrosecond);

void BM_draw_chart_markers(benchmark::State& bench) {
    start_up_picture();
    double angle = 45.0;
    for (auto _ : bench) {
        linkage.servo_angle = angle;
        draw_chart_markers();
        angle = angle >= 135.0 ? 45.0 : angle + 0.37;
    }
    benchmark::DoNotOptimize(view_images.chart.image().constBits());
}
BENCHMARK(BM_draw_chart_markers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnet
