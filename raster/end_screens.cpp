// The two closing effects, drawn over the last picture on the page on display.
#include <cstdint>

#include "base/numbers.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr int kMeltColumns = 321;          // columns 0 to 320, one past the screen
constexpr int kMeltPasses = 241;           // rows the curtain can reach
constexpr int32_t kMeltWaitSteps = 20000;  // empty loop steps after every pixel

constexpr int kBlockSize = 50;          // pixels a side
constexpr double kSpinCentreX = 135.0;  // pixels: the block corner's circle centre
constexpr double kSpinCentreY = 95.0;
constexpr double kAngleLag = -0.05;      // radians the block is put down behind
constexpr double kRadiusLag = -0.5;      // pixels the block is put down further in
constexpr double kCornerLimitX = 270.0;  // pixels: keeps a block inside the drawing space
constexpr double kCornerLimitY = 190.0;

// The melt has no timer: this busy-wait paces the curtain, so its speed depends
// on the processor. Kept (docs/BEHAVIOUR.md); the empty asm keeps the compiler
// from removing the loop.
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
    PlaySound(Sound::Melt);
    SetActivePage(shownPage);
    int16_t depth[kMeltColumns] = {};
    for (int pass = 0; pass < kMeltPasses; ++pass) {
        for (int i = 0; i < kMeltColumns; ++i) {
            depth[i] = Low16(int32_t{depth[i]} + Random(2));
            PutPixel(i, depth[i], Red);
            MeltWait();
        }
    }
}

void SpinZoomScreen(int16_t shownPage) {
    PlaySound(Sound::Victory);
    SetActivePage(shownPage);
    // Keys typed during play are still waiting in the buffer and would end the
    // spin after one pass; only a key pressed while it runs should (docs/BEHAVIOUR.md).
    FlushKeyBuffer();
    const Extended twoPi = 2.0L * kPiExtended;
    double angle = 0;
    double phase = 0;
    do {
        angle = StoreReal(angle + 1.1L);
        phase = StoreReal(phase + 0.0008L);
        if (phase > twoPi) phase = StoreReal(-kPiExtended);
        const double radius = StoreReal(Sine(phase) * 100.0L + 25.0L);
        const SineCosinePair<Extended> source = SineAndCosine(angle);
        const double srcX = StoreReal(TruncToInt64(kSpinCentreX + source.sine * radius));
        const double srcY = StoreReal(TruncToInt64(kSpinCentreY + source.cosine * radius));
        const SineCosinePair<Extended> destination =
            SineAndCosine(static_cast<Extended>(angle) + kAngleLag);
        const Extended laggedRadius = static_cast<Extended>(radius) + kRadiusLag;
        const double dstX = StoreReal(TruncToInt64(kSpinCentreX + destination.sine * laggedRadius));
        const double dstY =
            StoreReal(TruncToInt64(kSpinCentreY + destination.cosine * laggedRadius));
        if (CornerInside(srcX, srcY) && CornerInside(dstX, dstY)) {
            CopyBlock(srcX, srcY, dstX, dstY);
        }
    } while (!KeyPressed());
}
