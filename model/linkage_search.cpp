// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkage_search.h"

#include "model/linkage_solver.h"
#include "model/servo_load.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <tuple>

namespace varnet {

namespace {

constexpr double plus100_servo_angle = search_servo_angles.front();
constexpr double minus100_servo_angle = search_servo_angles.back();

// The grid is cut into this many pieces at most, whatever the thread count: the pieces
// decide what each partial ranking holds, so fixing them keeps the merged ranking the
// same for one thread or sixteen, and they bound the progress calls.
constexpr std::uint64_t max_chunks = 256;

// The grid with each hole once, in ascending order, so that walking it in index order
// visits the candidates in their tie order.
struct Grid {
    std::vector<double> arm_holes;
    std::vector<double> horn_holes;
    RestAngleRange arm_rest;
    RestAngleRange horn_rest;

    std::uint64_t arm_rest_count() const { return std::uint64_t(arm_rest.to - arm_rest.from + 1); }
    std::uint64_t horn_rest_count() const { return std::uint64_t(horn_rest.to - horn_rest.from + 1); }

    // The rest angles vary fastest, the arm hole slowest.
    LinkageCandidate at(std::uint64_t index) const {
        LinkageCandidate c;
        c.ag = horn_rest.from + int(index % horn_rest_count());
        index /= horn_rest_count();
        c.abc = arm_rest.from + int(index % arm_rest_count());
        index /= arm_rest_count();
        c.lg = horn_holes[index % horn_holes.size()];
        c.lc = arm_holes[index / horn_holes.size()];
        return c;
    }
};

std::vector<double> sorted_once(std::vector<double> holes) {
    std::sort(holes.begin(), holes.end());
    holes.erase(std::unique(holes.begin(), holes.end()), holes.end());
    return holes;
}

Grid grid_of(const LinkageSearchRequest& request) {
    return {sorted_once(request.arm_holes), sorted_once(request.horn_holes), request.arm_rest, request.horn_rest};
}

// The product of the factors, or max_search_candidates + 1 once it passes the bound:
// a grid of absurd size must not wrap round to a small one.
std::uint64_t bounded_product(std::initializer_list<std::uint64_t> factors) {
    std::uint64_t product = 1;
    for (std::uint64_t f : factors) {
        if (f != 0 && product > max_search_candidates / f) return max_search_candidates + 1;
        product *= f;
    }
    return product;
}

std::uint64_t candidate_count(const Grid& grid) {
    return bounded_product({grid.arm_holes.size(), grid.horn_holes.size(), grid.arm_rest_count(),
                            grid.horn_rest_count()});
}

auto tie_order(const LinkageCandidate& c) { return std::tie(c.lc, c.lg, c.abc, c.ag); }

bool ranks_before(const LinkageCandidate& a, const LinkageCandidate& b) {
    if (a.max_gearing != b.max_gearing) return a.max_gearing < b.max_gearing;
    return tie_order(a) < tie_order(b);
}

bool nearer(const ClosestCandidate& a, const ClosestCandidate& b) {
    if (a.miss != b.miss) return a.miss < b.miss;
    return tie_order(a.candidate) < tie_order(b.candidate);
}

// What one piece of the grid found: its best fits (more than asked at times, cut at the
// merge) and its nearest miss.
struct ChunkFindings {
    std::vector<LinkageCandidate> fits;
    std::optional<ClosestCandidate> closest;
};

class ChunkSearch {
public:
    ChunkSearch(const LinkageSearchRequest& request, ChunkFindings& findings)
        : request_(request), findings_(findings), params_(request.airframe) {}

    void look_at(LinkageCandidate candidate) {
        params_.lc.value = candidate.lc;
        params_.lg.value = candidate.lg;
        params_.abc.value = candidate.abc;
        params_.ag.value = candidate.ag;
        rest_layout(params_, state_);
        // The two ends first: most candidates miss there, and the other seventeen angles
        // are worth solving only for one that fits or may come nearest.
        const std::optional<double> plus = surface_angle_at(plus100_servo_angle);
        if (!plus) return;
        const std::optional<double> minus = surface_angle_at(minus100_servo_angle);
        if (!minus) return;
        candidate.surf_angle_plus100 = *plus;
        candidate.surf_angle_minus100 = *minus;
        const double miss = std::max(std::fabs(*plus - request_.wanted_plus100),
                                     std::fabs(*minus - request_.wanted_minus100));
        const bool fits = miss <= request_.tolerance;
        // Candidates come in tie order, so one that misses by as much as the nearest so
        // far can never take its place.
        if (!fits && findings_.closest && miss >= findings_.closest->miss) return;
        const std::optional<double> gearing = max_gearing_over_travel();
        if (!gearing) return;
        candidate.max_gearing = *gearing;
        if (fits) {
            keep_fit(candidate);
        } else {
            findings_.closest = ClosestCandidate{candidate, miss};
        }
    }

private:
    std::optional<double> surface_angle_at(double servo_angle) {
        state_.servo_angle = servo_angle;
        if (solve_linkage(params_, state_) != SolveStatus::ok) return std::nullopt;
        return state_.surf_angle;
    }

    std::optional<double> max_gearing_over_travel() {
        double largest = 0;
        for (double angle : search_servo_angles) {
            state_.servo_angle = angle;
            if (solve_linkage(params_, state_) != SolveStatus::ok) return std::nullopt;
            largest = std::max(largest, std::fabs(linkage_statics(params_, state_).gearing));
        }
        return largest;
    }

    // Cut back to the best only now and then: a wide tolerance can make most of a large
    // piece fit.
    void keep_fit(const LinkageCandidate& candidate) {
        std::vector<LinkageCandidate>& fits = findings_.fits;
        fits.push_back(candidate);
        if (fits.size() < 2 * request_.best_count + 64) return;
        std::nth_element(fits.begin(), fits.begin() + std::ptrdiff_t(request_.best_count), fits.end(), ranks_before);
        fits.resize(request_.best_count);
    }

    const LinkageSearchRequest& request_;
    ChunkFindings& findings_;
    LinkageParameters params_;
    LinkageState state_;
};

// Counts the candidates seen and reports them, one caller at a time.
class ProgressReport {
public:
    ProgressReport(const SearchProgress& progress, std::uint64_t total) : progress_(progress), total_(total) {}
    void add(std::uint64_t seen) {
        const std::lock_guard lock(mutex_);
        done_ += seen;
        if (progress_) progress_(done_, total_);
    }

private:
    const SearchProgress& progress_;
    const std::uint64_t total_;
    std::mutex mutex_;
    std::uint64_t done_ = 0;
};

unsigned thread_count(unsigned asked, std::uint64_t chunks) {
    const unsigned wanted = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::min<std::uint64_t>(wanted, chunks));
}

LinkageSearchResult merged(std::vector<ChunkFindings>& chunks, const LinkageSearchRequest& request) {
    LinkageSearchResult result;
    for (ChunkFindings& chunk : chunks) {
        result.fits.insert(result.fits.end(), chunk.fits.begin(), chunk.fits.end());
        if (chunk.closest && (!result.closest || nearer(*chunk.closest, *result.closest))) {
            result.closest = chunk.closest;
        }
    }
    std::sort(result.fits.begin(), result.fits.end(), ranks_before);
    if (result.fits.size() > request.best_count) result.fits.resize(request.best_count);
    if (!result.fits.empty()) result.closest.reset();
    return result;
}

bool finite_hole(double mm) { return std::isfinite(mm) && mm > 0; }

}  // namespace

std::optional<std::string> search_request_fault(const LinkageSearchRequest& request) {
    if (request.arm_holes.empty()) return "no servo arm holes given";
    if (request.horn_holes.empty()) return "no control horn holes given";
    if (!std::all_of(request.arm_holes.begin(), request.arm_holes.end(), finite_hole) ||
        !std::all_of(request.horn_holes.begin(), request.horn_holes.end(), finite_hole)) {
        return "every hole must lie more than 0 mm from its pivot";
    }
    if (request.arm_rest.from > request.arm_rest.to) return "the servo arm's rest angles run from above their end";
    if (request.horn_rest.from > request.horn_rest.to) {
        return "the control horn's rest angles run from above their end";
    }
    if (!std::isfinite(request.wanted_plus100) || !std::isfinite(request.wanted_minus100)) {
        return "the wanted surface angles must be numbers";
    }
    if (!(request.tolerance >= 0) || !std::isfinite(request.tolerance)) return "the tolerance must be 0 or more";
    if (request.best_count == 0) return "ask for at least one candidate";
    if (const std::uint64_t count = candidate_count(grid_of(request)); count > max_search_candidates) {
        return "the grid has more than " + std::to_string(max_search_candidates) +
               " candidates; give fewer holes or narrower rest angle ranges";
    }
    return std::nullopt;
}

bool turns_the_other_way(const LinkageSearchRequest& request, const LinkageCandidate& candidate) {
    return request.wanted_plus100 * candidate.surf_angle_plus100 < 0 &&
           request.wanted_minus100 * candidate.surf_angle_minus100 < 0;
}

std::optional<std::string> first_refused_search_value(const LinkageSearchRequest& request,
                                                      const SearchValueCheck& refusal) {
    using Values = std::pair<LinkageParameter LinkageParameters::*, std::vector<double>>;
    const std::array<Values, 4> searched{{
        {&LinkageParameters::lc, request.arm_holes},
        {&LinkageParameters::lg, request.horn_holes},
        {&LinkageParameters::abc, {double(request.arm_rest.from), double(request.arm_rest.to)}},
        {&LinkageParameters::ag, {double(request.horn_rest.from), double(request.horn_rest.to)}},
    }};
    for (const auto& [parameter, values] : searched) {
        for (double value : values) {
            if (auto refused = refusal(parameter, value)) return refused;
        }
    }
    return std::nullopt;
}

std::variant<LinkageSearchResult, std::string> search_linkages(const LinkageSearchRequest& request,
                                                               std::stop_token stop, const SearchProgress& progress) {
    if (auto fault = search_request_fault(request)) return *fault;
    const Grid grid = grid_of(request);
    const std::uint64_t total = candidate_count(grid);
    const std::uint64_t chunk_count = std::min(total, max_chunks);
    const std::uint64_t chunk_size = (total + chunk_count - 1) / chunk_count;
    std::vector<ChunkFindings> findings(chunk_count);
    std::atomic<std::uint64_t> next_chunk{0};
    std::atomic<bool> cancelled{false};
    ProgressReport report(progress, total);

    const auto work = [&] {
        for (std::uint64_t chunk = next_chunk++; chunk < chunk_count; chunk = next_chunk++) {
            ChunkSearch search(request, findings[chunk]);
            const std::uint64_t start = std::min(total, chunk * chunk_size);
            const std::uint64_t end = std::min(total, start + chunk_size);
            for (std::uint64_t index = start; index < end; ++index) {
                if (stop.stop_requested()) {
                    cancelled = true;
                    return;
                }
                search.look_at(grid.at(index));
            }
            report.add(end - start);
        }
    };
    {
        // The calling thread searches too; the others end with this block.
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < thread_count(request.threads, chunk_count); ++i) helpers.emplace_back(work);
        work();
    }
    LinkageSearchResult result = merged(findings, request);
    result.candidates = total;
    result.cancelled = cancelled;
    return result;
}

}  // namespace varnet
