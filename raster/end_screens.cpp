// The two closing effects, drawn over the last picture on the page on display.
#include <cmath>
#include <cstdint>

#include "game/numbers.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr int kMeltColumns = 321;
constexpr int kMeltPasses = 241;
constexpr int32_t kMeltWaitSteps = 20000;
constexpr uint8_t kRed = 4;

constexpr int kBlockSize = 50;
constexpr double kSpinCentreX = 135.0;
constexpr double kSpinCentreY = 95.0;
constexpr double kAngleLag = -0.05;
constexpr double kRadiusLag = -0.5;
constexpr double kCornerLimitX = 270.0;
constexpr double kCornerLimitY = 190.0;

// The melt has no timer: this wait paces the curtain, deliberately processor-bound.
void MeltWait() {
    for (int32_t k = 1; k <= kMeltWaitSteps; ++k) {
        asm volatile("" : "+r"(k));
    }
}

bool CornerInside(double column, double row) {
    return column >= 0 && column < kCornerLimitX && row >= 0 && row < kCornerLimitY;
}

// Lifts a 50x50 block whole, then puts it down, so overlapping blocks copy cleanly.
void CopyBlock(double srcX, double srcY, double dstX, double dstY) {
    uint8_t block[kBlockSize][kBlockSize];
    const int32_t fromX = Trunc32(srcX), fromY = Trunc32(srcY);
    const int32_t toX = Trunc32(dstX), toY = Trunc32(dstY);
    for (int u = 1; u <= kBlockSize; ++u) {
        for (int v = 1; v <= kBlockSize; ++v) {
            block[u - 1][v - 1] = GetPixel(fromX + u, fromY + v) & 0xFF;
        }
    }
    for (int u = 1; u <= kBlockSize; ++u) {
        for (int v = 1; v <= kBlockSize; ++v) {
            PutPixel(toX + u, toY + v, block[u - 1][v - 1]);
        }
    }
}

}  // namespace

void MeltScreen(int16_t shownPage) {
    SetActivePage(shownPage);
    int16_t depth[kMeltColumns] = {};
    for (int pass = 0; pass < kMeltPasses; ++pass) {
        for (int i = 0; i < kMeltColumns; ++i) {
            depth[i] = Low16(int32_t{depth[i]} + Random(2));
            PutPixel(i, depth[i], kRed);
            MeltWait();
        }
    }
}

void SpinZoomScreen(int16_t shownPage) {
    SetActivePage(shownPage);
    // Keys typed during play are still pending; only a key pressed during the spin ends it.
    FlushKeyBuffer();
    const Extended twoPi = 2.0L * kPiExtended;
    double angle = 0;
    double phase = 0;
    do {
        angle = StoreReal(angle + 1.1L);
        phase = StoreReal(phase + 0.0008L);
        if (phase > twoPi) phase = StoreReal(-kPiExtended);
        const double radius = StoreReal(sinl(phase) * 100.0L + 25.0L);
        const double srcX = StoreReal(TruncToInt64(kSpinCentreX + sinl(angle) * radius));
        const double srcY = StoreReal(TruncToInt64(kSpinCentreY + cosl(angle) * radius));
        const Extended lagged = static_cast<Extended>(angle) + kAngleLag;
        const Extended laggedRadius = static_cast<Extended>(radius) + kRadiusLag;
        const double dstX = StoreReal(TruncToInt64(kSpinCentreX + sinl(lagged) * laggedRadius));
        const double dstY = StoreReal(TruncToInt64(kSpinCentreY + cosl(lagged) * laggedRadius));
        if (CornerInside(srcX, srcY) && CornerInside(dstX, dstY)) {
            CopyBlock(srcX, srcY, dstX, dstY);
        }
    } while (!KeyPressed());
}
