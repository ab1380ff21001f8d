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
    case Reading::servo_torque:
        return format_int(static_cast<long long>(std::trunc(value)));
    }
    return {};
}

}  // namespace varnet
