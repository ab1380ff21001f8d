// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the solver per call and of the chart's full sweep, alone and with the statics
// and air load that the Servo load window adds to each.
#include "model/linkage_solver.h"
#include "model/servo_load.h"

#include <benchmark/benchmark.h>

namespace varnet {
namespace {

void BM_solve_linkage(benchmark::State& bench) {
    LinkageParameters params;
    LinkageState state;
    rest_layout(params, state);
    double angle = 45.0;
    for (auto _ : bench) {
        state.servo_angle = angle;
        solve_linkage(params, state);
        benchmark::DoNotOptimize(state.edge_force);
        angle = angle >= 135.0 ? 45.0 : angle + 0.37;
    }
}
BENCHMARK(BM_solve_linkage);

void BM_sweep_servo_travel(benchmark::State& bench) {
    LinkageParameters params;
    LinkageState state;
    rest_layout(params, state);
    for (auto _ : bench) {
        double sum = 0;
        sweep_servo_travel(params, state, [&](double) { sum += state.surf_angle; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_sweep_servo_travel)->Unit(benchmark::kMicrosecond);

// One solve as BM_solve_linkage, then its statics and air load: the difference is what
// the load adds to a solve.
void BM_solve_linkage_with_load(benchmark::State& bench) {
    LinkageParameters params;
    LinkageState state;
    rest_layout(params, state);
    const AirLoadInputs inputs{40, 450, 1.225, 1.0, 1.5};
    double angle = 45.0;
    for (auto _ : bench) {
        state.servo_angle = angle;
        solve_linkage(params, state);
        const LinkageStatics statics = linkage_statics(params, state);
        benchmark::DoNotOptimize(air_load(inputs, params, state, statics).torque_margin);
        angle = angle >= 135.0 ? 45.0 : angle + 0.37;
    }
}
BENCHMARK(BM_solve_linkage_with_load);

void BM_load_peak_over_travel(benchmark::State& bench) {
    const LinkageParameters params;
    const AirLoadInputs inputs{40, 450, 1.225, 1.0, 1.5};
    for (auto _ : bench) benchmark::DoNotOptimize(load_peak_over_travel(inputs, params).servo_torque_needed_ncm);
}
BENCHMARK(BM_load_peak_over_travel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnet
