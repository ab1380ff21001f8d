// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The example left aileron (data/examples/left-aileron.vservo) as a builder's search:
// its airframe, a servo arm's five holes and a horn's eight, and rest angles 70 to 110,
// asked for 12 degrees down at +100 % and 20 up at -100 %.

#include "model/linkage_search.h"

namespace varnet::test {

inline LinkageParameters aileron_airframe() {
    LinkageParameters p;
    p.lv.value = 60;
    p.hoff.value = 150;
    p.voff.value = 12;
    p.torq.value = 22;
    return p;
}

inline LinkageSearchRequest aileron_grid() {
    LinkageSearchRequest request;
    request.airframe = aileron_airframe();
    request.arm_holes = {8, 10, 12, 14, 16};
    request.horn_holes = {10, 12, 14, 16, 18, 20, 22, 24};
    request.arm_rest = {70, 110};
    request.horn_rest = {70, 110};
    request.wanted_plus100 = -12;
    request.wanted_minus100 = 20;
    return request;
}

}  // namespace varnet::test
