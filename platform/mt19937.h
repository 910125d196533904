// The random generator: the 32-bit Mersenne Twister, the very sequence of
// std::mt19937 for every seed, kept as plain words so that its whole state (624
// words and the position in them) can be saved between frames and moved between
// machines. std::mt19937 shows its state only through text streams.
#pragma once

#include <cstdint>

constexpr int kMtWords = 624;

struct Mt19937 {
    uint32_t words[kMtWords];
    uint32_t position;  // the next word to temper; kMtWords: the words are used up
};

// As std::mt19937's seed(value).
void SeedMt19937(Mt19937& generator, uint32_t seed);

// The next number of the sequence, as std::mt19937's operator().
uint32_t NextMt19937(Mt19937& generator);
