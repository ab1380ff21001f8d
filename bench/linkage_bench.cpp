// Cost of the solver per call and of the chart's full sweep.
#include "model/linkage_solver.h"

#include <benchmark/benchmark.h>

namespace varnet {
namespace {

void BM_solve_linkage(benchmark::State& bench) {
    LinkageParameters params;
    LinkageState state;
    rest_layout(params, state, nullptr);
    double angle = 45.0;
    for (auto _ : bench) {
        state.servo_angle = angle;
        solve_linkage(params, state, nullptr);
        benchmark::DoNotOptimize(state.edge_force);
        angle = angle >= 135.0 ? 45.0 : angle + 0.37;
    }
}
BENCHMARK(BM_solve_linkage);

void BM_sweep_servo_travel(benchmark::State& bench) {
    LinkageParameters params;
    LinkageState state;
    rest_layout(params, state, nullptr);
    for (auto _ : bench) {
        double sum = 0;
        sweep_servo_travel(params, state, nullptr, [&](double) { sum += state.surf_angle; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_sweep_servo_travel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnet
