// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of finding a linkage over a builder's whole grid: ten servo arm holes, twenty horn
// holes and 21 rest angles each for arm and horn, 88,200 candidates, on one core and on
// all of them.
#include "model/linkage_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace varnet {
namespace {

LinkageSearchRequest builders_grid(unsigned threads) {
    LinkageSearchRequest request;
    // The example left aileron's airframe.
    request.airframe.lv.value = 60;
    request.airframe.hoff.value = 150;
    request.airframe.voff.value = 12;
    request.airframe.torq.value = 22;
    for (int i = 0; i < 10; ++i) request.arm_holes.push_back(6 + 2 * i);
    for (int i = 0; i < 20; ++i) request.horn_holes.push_back(6 + 2 * i);
    request.arm_rest = {80, 100};
    request.horn_rest = {80, 100};
    request.wanted_plus100 = -12;
    request.wanted_minus100 = 20;
    request.tolerance = 1;
    request.threads = threads;
    return request;
}

void BM_search_linkages(benchmark::State& bench) {
    const LinkageSearchRequest request = builders_grid(unsigned(bench.range(0)));
    for (auto _ : bench) {
        auto result = search_linkages(request);
        benchmark::DoNotOptimize(result);
    }
    bench.counters["candidates"] = 88'200;
    bench.counters["threads"] = request.threads;
}
BENCHMARK(BM_search_linkages)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace varnet
