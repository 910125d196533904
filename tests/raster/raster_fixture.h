// A blank screen on the headless backend and the pixel helpers the raster tests share.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "tests/support/colour_print.h"

namespace raster_test {

using Pixel = std::pair<int, int>;  // column, row
using PixelSet = std::set<Pixel>;

// Page 0 blank, drawn on and shown.
class BlankScreen : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        InitGraph(15, 30001, "");
    }
};

inline uint8_t At(int x, int y) {
    return headless::Page(0)[y * kScreenWidth + x];
}

inline PixelSet LitPixels() {
    PixelSet lit;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (At(x, y) != 0) lit.insert({x, y});
        }
    }
    return lit;
}

inline bool OnScreen(int x, int y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

}  // namespace raster_test
