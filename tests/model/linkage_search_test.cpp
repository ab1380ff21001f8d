// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/linkage_search.h"

#include "model/linkage_solver.h"

#include "aileron_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace varnet {
namespace {

LinkageSearchResult searched(const LinkageSearchRequest& request, std::stop_token stop = {},
                             const SearchProgress& progress = {}) {
    auto outcome = search_linkages(request, stop, progress);
    if (auto* refusal = std::get_if<std::string>(&outcome)) ADD_FAILURE() << "refused: " << *refusal;
    return std::get_if<LinkageSearchResult>(&outcome) ? std::get<LinkageSearchResult>(outcome) : LinkageSearchResult{};
}

using test::aileron_airframe;
using test::aileron_grid;

// With the shaft on the hinge line and arm and horn alike, the linkage is a
// parallelogram: worked out by hand, the surface turns exactly as the arm does, 45
// degrees down at +100 % and up at -100 %, with a gearing of 1 throughout.
LinkageSearchRequest parallelograms(std::vector<double> arm_holes, std::vector<double> horn_holes,
                                    double wanted_throw) {
    LinkageSearchRequest request;
    request.airframe.voff.value = 0;
    request.arm_holes = std::move(arm_holes);
    request.horn_holes = std::move(horn_holes);
    request.wanted_plus100 = -wanted_throw;
    request.wanted_minus100 = wanted_throw;
    return request;
}

// The surface angle at a servo angle, solved from the rest pose as `varnet linkage`
// does; nothing where the pose is out of reach.
std::optional<double> surface_angle(LinkageParameters p, const LinkageCandidate& c, double servo_angle) {
    p.lc.value = c.lc;
    p.lg.value = c.lg;
    p.abc.value = c.abc;
    p.ag.value = c.ag;
    LinkageState state;
    rest_layout(p, state);
    state.servo_angle = servo_angle;
    if (solve_linkage(p, state) != SolveStatus::ok) return std::nullopt;
    return state.surf_angle;
}

// The leverage worked out from the poses alone: the steepest slope of the surface angle
// over the servo angle at the checked angles, by central differences.
double numeric_max_gearing(const LinkageParameters& airframe, const LinkageCandidate& c) {
    constexpr double step = 1e-4;
    double largest = 0;
    for (double angle = 45; angle <= 135; angle += 5) {
        const auto above = surface_angle(airframe, c, angle + step);
        const auto below = surface_angle(airframe, c, angle - step);
        if (!above || !below) return NAN;
        largest = std::max(largest, std::fabs((*above - *below) / (2 * step)));
    }
    return largest;
}

TEST(LinkageSearch, findsTheLinkageWhoseAnglesItWasAskedFor) {
    // The example aileron's own linkage, and what the solver says it does at both ends.
    LinkageCandidate known{16, 24, 90, 96};
    const LinkageParameters airframe = aileron_airframe();
    LinkageSearchRequest request = aileron_grid();
    request.wanted_plus100 = *surface_angle(airframe, known, 45);
    request.wanted_minus100 = *surface_angle(airframe, known, 135);
    request.tolerance = 0.01;
    request.best_count = 1000;
    const LinkageSearchResult result = searched(request);
    EXPECT_EQ(result.candidates, 5u * 8u * 41u * 41u);
    const auto found = std::find_if(result.fits.begin(), result.fits.end(), [&](const LinkageCandidate& c) {
        return c.lc == known.lc && c.lg == known.lg && c.abc == known.abc && c.ag == known.ag;
    });
    ASSERT_NE(found, result.fits.end());
    EXPECT_EQ(found->surf_angle_plus100, request.wanted_plus100);
    EXPECT_EQ(found->surf_angle_minus100, request.wanted_minus100);
    for (const LinkageCandidate& c : result.fits) {
        EXPECT_LE(std::fabs(c.surf_angle_plus100 - request.wanted_plus100), 0.01);
        EXPECT_LE(std::fabs(c.surf_angle_minus100 - request.wanted_minus100), 0.01);
    }
}

TEST(LinkageSearch, aParallelogramTurnsTheSurfaceAsFarAsTheServo) {
    LinkageSearchRequest request = parallelograms({20, 25}, {20, 30}, 45);
    request.tolerance = 0.001;
    const LinkageSearchResult result = searched(request);
    ASSERT_EQ(result.fits.size(), 1u);
    const LinkageCandidate& c = result.fits.front();
    EXPECT_EQ(c.lc, 20);
    EXPECT_EQ(c.lg, 20);
    EXPECT_EQ(c.abc, 90);
    EXPECT_EQ(c.ag, 90);
    EXPECT_NEAR(c.surf_angle_plus100, -45, 1e-4);
    EXPECT_NEAR(c.surf_angle_minus100, 45, 1e-4);
    EXPECT_NEAR(c.max_gearing, 1, 1e-6);
    EXPECT_FALSE(result.closest);
}

TEST(LinkageSearch, ranksByTheSteepestSlopeOfTheSolvedPoses) {
    // An arm pointing down turns the surface the other way: its gearing is negative,
    // and the leverage is its size.
    LinkageSearchRequest arm_down = aileron_grid();
    arm_down.arm_rest = {250, 290};
    arm_down.wanted_plus100 = 12;
    arm_down.wanted_minus100 = -20;
    for (const auto& [name, grid] : {std::pair{"arm up", aileron_grid()}, std::pair{"arm down", arm_down}}) {
        SCOPED_TRACE(name);
        LinkageSearchRequest request = grid;
        request.tolerance = 3;
        request.best_count = 40;
        const LinkageSearchResult result = searched(request);
        ASSERT_EQ(result.fits.size(), 40u);
        double previous = 0;
        for (const LinkageCandidate& c : result.fits) {
            SCOPED_TRACE(::testing::Message() << c.lc << "," << c.lg << "," << c.abc << "," << c.ag);
            const double numeric = numeric_max_gearing(request.airframe, c);
            EXPECT_NEAR(c.max_gearing, numeric, 1e-6);
            EXPECT_GE(numeric, previous - 1e-6);
            previous = numeric;
        }
        // Nothing left out ranks better: the first is the least of every fitting candidate.
        request.best_count = 1'000'000;
        const LinkageSearchResult all = searched(request);
        for (const LinkageCandidate& c : all.fits) EXPECT_GE(c.max_gearing, result.fits.front().max_gearing);
    }
}

TEST(LinkageSearch, equalLeverageIsOrderedByArmHornAndRestAngles) {
    // Parallelograms of two sizes at the same rest angle turn the surface alike; at 97
    // degrees their leverage comes out equal to the last bit.
    LinkageSearchRequest request = parallelograms({20, 16}, {20, 16}, 45);
    request.arm_rest = {97, 97};
    request.horn_rest = {97, 97};
    request.tolerance = 0.01;
    const LinkageSearchResult result = searched(request);
    ASSERT_EQ(result.fits.size(), 2u);
    ASSERT_EQ(result.fits[0].max_gearing, result.fits[1].max_gearing);
    EXPECT_EQ(result.fits[0].lc, 16);
    EXPECT_EQ(result.fits[1].lc, 20);
}

TEST(LinkageSearch, withoutAFitNamesTheNearestCandidateThatSolvesOverTheTravel) {
    // The parallelogram of the hand-worked case, asked for 40 degrees: 5 degrees off at
    // both ends.
    const LinkageSearchResult one = searched(parallelograms({20}, {20}, 40));
    EXPECT_TRUE(one.fits.empty());
    ASSERT_TRUE(one.closest);
    EXPECT_NEAR(one.closest->miss, 5, 1e-4);

    // Over a grid: the nearest, by a search of the test's own over every candidate.
    LinkageSearchRequest request = aileron_grid();
    request.arm_rest = {80, 100};
    request.horn_rest = {80, 100};
    const LinkageSearchResult result = searched(request);
    EXPECT_TRUE(result.fits.empty());
    ASSERT_TRUE(result.closest);
    std::optional<double> nearest;
    for (double lc : request.arm_holes) {
        for (double lg : request.horn_holes) {
            for (int abc = 80; abc <= 100; ++abc) {
                for (int ag = 80; ag <= 100; ++ag) {
                    const LinkageCandidate c{lc, lg, abc, ag};
                    bool solves = true;
                    for (double angle = 45; angle <= 135; angle += 5) {
                        solves &= surface_angle(request.airframe, c, angle).has_value();
                    }
                    if (!solves) continue;
                    const double miss = std::max(std::fabs(*surface_angle(request.airframe, c, 45) + 12),
                                                 std::fabs(*surface_angle(request.airframe, c, 135) - 20));
                    if (!nearest || miss < *nearest) nearest = miss;
                }
            }
        }
    }
    ASSERT_TRUE(nearest);
    EXPECT_EQ(result.closest->miss, *nearest);
    EXPECT_GT(result.closest->miss, request.tolerance);
    const LinkageCandidate& c = result.closest->candidate;
    EXPECT_EQ(result.closest->miss,
              std::max(std::fabs(c.surf_angle_plus100 + 12), std::fabs(c.surf_angle_minus100 - 20)));
}

TEST(LinkageSearch, theRankingIsTheSameForEveryThreadCount) {
    for (const auto& [name, wanted_plus100, tolerance] : {std::tuple{"many fit", -12.0, 3.0},
                                                          std::tuple{"none fits", -12.0, 0.0},
                                                          std::tuple{"the wrong way round", 20.0, 1.0}}) {
        SCOPED_TRACE(name);
        LinkageSearchRequest request = aileron_grid();
        request.wanted_plus100 = wanted_plus100;
        request.tolerance = tolerance;
        request.best_count = 25;
        request.threads = 1;
        const LinkageSearchResult alone = searched(request);
        for (unsigned threads : {2u, 3u, 8u, 0u}) {
            request.threads = threads;
            const LinkageSearchResult shared = searched(request);
            EXPECT_EQ(shared.fits, alone.fits) << threads << " threads";
            EXPECT_EQ(shared.closest, alone.closest) << threads << " threads";
        }
    }
}

TEST(LinkageSearch, aStopRequestEndsTheSearchEarly) {
    LinkageSearchRequest request = aileron_grid();
    request.threads = 1;
    std::stop_source stop;
    std::uint64_t reported = 0;
    int calls = 0;
    const LinkageSearchResult result = searched(request, stop.get_token(), [&](std::uint64_t done, std::uint64_t) {
        reported = done;
        ++calls;
        stop.request_stop();
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(reported, result.candidates / 100);
}

TEST(LinkageSearch, reportsProgressABoundedNumberOfTimesUpToTheWhole) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        LinkageSearchRequest request = aileron_grid();
        request.threads = threads;
        std::vector<std::uint64_t> done;
        std::uint64_t total = 0;
        const LinkageSearchResult result = searched(request, {}, [&](std::uint64_t d, std::uint64_t t) {
            done.push_back(d);
            total = t;
        });
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(total, 67'240u);  // 5 x 8 holes, 41 x 41 rest angles
        ASSERT_FALSE(done.empty());
        EXPECT_LE(done.size(), 256u);
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        EXPECT_EQ(done.back(), total);
    }
}

TEST(LinkageSearch, refusesRequestsItCannotSearch) {
    struct Case {
        const char* name;
        void (*spoil)(LinkageSearchRequest&);
        const char* mentioned;
    };
    const Case cases[] = {
        {"no arm holes", [](LinkageSearchRequest& r) { r.arm_holes.clear(); }, "no servo arm holes"},
        {"no horn holes", [](LinkageSearchRequest& r) { r.horn_holes.clear(); }, "no control horn holes"},
        {"a hole at the pivot", [](LinkageSearchRequest& r) { r.horn_holes.push_back(0); }, "more than 0 mm"},
        {"arm range reversed", [](LinkageSearchRequest& r) { r.arm_rest = {100, 80}; }, "servo arm's rest angles"},
        {"horn range reversed", [](LinkageSearchRequest& r) { r.horn_rest = {91, 90}; }, "control horn's rest"},
        {"negative tolerance", [](LinkageSearchRequest& r) { r.tolerance = -1; }, "tolerance"},
        // 400 x 400 x 361 x 361 holes and angles: 20.9 thousand million candidates.
        {"grid too large",
         [](LinkageSearchRequest& r) {
             r.arm_holes.assign(400, 0);
             r.horn_holes.assign(400, 0);
             for (int i = 0; i < 400; ++i) r.arm_holes[size_t(i)] = r.horn_holes[size_t(i)] = 1 + i;
             r.arm_rest = {0, 360};
             r.horn_rest = {0, 360};
         },
         "more than 50000000 candidates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkageSearchRequest request = aileron_grid();
        c.spoil(request);
        const auto outcome = search_linkages(request);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
        const std::string& refusal = std::get<std::string>(outcome);
        EXPECT_NE(refusal.find(c.mentioned), std::string::npos) << refusal;
    }
    // The same grid with each hole once more is the same grid, not twice as large.
    LinkageSearchRequest repeated = aileron_grid();
    repeated.arm_holes.insert(repeated.arm_holes.end(), {16, 8});
    EXPECT_EQ(searched(repeated).candidates, searched(aileron_grid()).candidates);
}

}  // namespace
}  // namespace varnet
