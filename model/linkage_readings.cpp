// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/linkage_readings.h"

#include "platform/number_format.h"

#include <cmath>

namespace varnet {

std::string reading_text(Reading reading, double value, std::string_view decimal_separator) {
    switch (reading) {
    case Reading::input_degrees:
    case Reading::input_percent:
    case Reading::input_micros:
        return format_fixed(value, 0, decimal_separator);
    case Reading::surface_angle:
    case Reading::surface_throw:
    case Reading::edge_force:
        return format_fixed(value, 1, decimal_separator);
    case Reading::servo_torque: {
        // Truncated, as the read-out always showed it. A torque beyond what a whole number
        // holds (the command line takes any) is written with all its digits instead.
        const double whole = std::trunc(value);
        if (std::abs(whole) < 9.0e18) return format_int(static_cast<long long>(whole));
        return format_fixed(whole, 0, decimal_separator);
    }
    }
    return {};
}

}  // namespace varnet
