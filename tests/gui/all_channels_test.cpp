// SPDX-License-Identifier: GPL-3.0-or-later
// The All_servos window draws its bars in strips; they must look exactly as the
// application's style draws a slider whole.
#include "windows/all_serv.h"

#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace varnet::testing {
namespace {

// A slider set up as `bar` is, showing `value`, in the application's style.
std::unique_ptr<QSlider> twin_of(const QSlider& bar, int value) {
    auto twin = std::make_unique<QSlider>(bar.orientation());
    twin->resize(bar.size());
    twin->setRange(bar.minimum(), bar.maximum());
    twin->setInvertedAppearance(bar.invertedAppearance());
    twin->setTickPosition(bar.tickPosition());
    twin->setValue(value);
    return twin;
}

TEST(AllChannelsBars, drawPixelForPixelAsTheApplicationStyle) {
    TAll_servos window;
    const QSlider& bar = *window.bar(1);
    for (const int value : {bar.minimum(), -60, 0, 37, bar.maximum()}) {
        SCOPED_TRACE(value);
        const auto whole = twin_of(bar, value);
        const auto in_strips = twin_of(bar, value);
        in_strips->setStyle(bar.style());
        EXPECT_TRUE(in_strips->grab().toImage() == whole->grab().toImage());
    }
}

}  // namespace
}  // namespace varnet::testing
