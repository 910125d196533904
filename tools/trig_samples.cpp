// Digests of the game's own sine, cosine and arctangent over samples of the range the
// game calls them in, so that two builds (Linux and Windows under Wine) can be
// compared: their outputs must be the same, byte for byte.
//
//   trig_samples [COUNT]   COUNT arguments each (default 2,000,000): sines of -7 to 7,
//                          cosines of whole hundredths of a degree, arctangents of the
//                          quotients of whole offsets. One line each: name, count, digest.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/numbers.h"
#include "base/trigonometry.h"
#include "platform/page_hash.h"

namespace {

// The ten bytes of an x87 value.
uint64_t AddResult(uint64_t digest, Extended value) {
    uint8_t bytes[10];
    std::memcpy(bytes, &value, sizeof(bytes));
    return FnvAddBytes(digest, bytes, sizeof(bytes));
}

}  // namespace

int main(int argc, char** argv) {
    SetExtendedArithmetic();
    RequireExtendedArithmetic();
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000000;
    if (count <= 0) {
        std::fputs("usage: trig_samples [COUNT]\n", stderr);
        return 2;
    }
    uint64_t sines = kFnvOffsetBasis, cosines = kFnvOffsetBasis, arctangents = kFnvOffsetBasis;
    for (long i = 0; i < count; ++i) {
        // Evenly over -7 to 7, as the game's angles in radians reach.
        const Extended angle = -7.0L + 14.0L * static_cast<Extended>(i) / count;
        sines = AddResult(sines, ExtendedSine(angle));
        // Whole hundredths of a degree, both signs, as headings and phases come.
        const Extended degrees = static_cast<Extended>(i - count / 2) / 100;
        cosines = AddResult(cosines, ExtendedCosine(degrees * kDegToRad));
        // Offsets within viewing range, as the bearings divide them.
        const long dx = i % 4001 - 2000, dy = i / 4001 % 2000 + 1;
        arctangents = AddResult(arctangents, ExtendedArctangent(static_cast<Extended>(dx) / dy));
    }
    std::printf("sine %ld %016" PRIx64 "\n", count, sines);
    std::printf("cosine %ld %016" PRIx64 "\n", count, cosines);
    std::printf("arctangent %ld %016" PRIx64 "\n", count, arctangents);
    return 0;
}
