// The platform's random generator is std::mt19937, number for number, and its state
// is plain words that can be saved and put back anywhere in the sequence.
#include "platform/mt19937.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Mt19937, GivesStdMt19937sSequenceForEverySeed) {
    // Across several twists of the 624 words, for the seeds of the corpus and the edges.
    for (uint32_t seed : {0u, 1u, 7u, 59u, 5489u, 31337u, 2147483648u, 4294967295u}) {
        SCOPED_TRACE(seed);
        std::mt19937 reference(seed);
        Mt19937 generator;
        SeedMt19937(generator, seed);
        for (int draw = 0; draw < 3 * kMtWords + 5; ++draw)
            ASSERT_EQ(NextMt19937(generator), reference()) << "draw " << draw;
    }
    // The standard's own check: the 10000th number of the default seed.
    Mt19937 generator;
    SeedMt19937(generator, 5489u);
    uint32_t value = 0;
    for (int draw = 0; draw < 10000; ++draw)
        value = NextMt19937(generator);
    EXPECT_EQ(value, 4123659995u);
}

TEST(Mt19937, AStateCopiedAnywhereGoesOnWithTheSameNumbers) {
    Mt19937 generator;
    SeedMt19937(generator, 20261217);
    for (int position : {0, 1, 623, 624, 625, 1500}) {
        SCOPED_TRACE(position);
        Mt19937 running = generator;
        for (int draw = 0; draw < position; ++draw)
            NextMt19937(running);
        Mt19937 saved = running;
        uint32_t ahead[700];
        for (uint32_t& number : ahead)
            number = NextMt19937(running);
        for (uint32_t number : ahead)
            ASSERT_EQ(NextMt19937(saved), number);
    }
}

}  // namespace
