#include "platform/mt19937.h"

namespace {

constexpr int kShift = 397;  // the middle word of the recurrence
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;
constexpr uint32_t kSeedMultiplier = 1812433253u;

// Word i of the next 624 from words i and next and the word `middle` further on.
uint32_t Mix(uint32_t word, uint32_t next, uint32_t middle) {
    const uint32_t joined = (word & kUpperBit) | (next & kLowerBits);
    return middle ^ (joined >> 1) ^ ((joined & 1u) != 0 ? kMatrix : 0u);
}

// Draws the next 624 words at once, in the three stretches where the words the
// recurrence reads are new or old ones.
void Twist(Mt19937& generator) {
    uint32_t* words = generator.words;
    int i = 0;
    for (; i < kMtWords - kShift; ++i)
        words[i] = Mix(words[i], words[i + 1], words[i + kShift]);
    for (; i < kMtWords - 1; ++i)
        words[i] = Mix(words[i], words[i + 1], words[i + kShift - kMtWords]);
    words[i] = Mix(words[i], words[0], words[kShift - 1]);
    generator.position = 0;
}

}  // namespace

void SeedMt19937(Mt19937& generator, uint32_t seed) {
    generator.words[0] = seed;
    for (uint32_t i = 1; i < kMtWords; ++i) {
        const uint32_t previous = generator.words[i - 1];
        generator.words[i] = kSeedMultiplier * (previous ^ (previous >> 30)) + i;
    }
    generator.position = kMtWords;
}

uint32_t NextMt19937(Mt19937& generator) {
    if (generator.position >= kMtWords) Twist(generator);
    uint32_t value = generator.words[generator.position++];
    value ^= value >> 11;
    value ^= (value << 7) & 0x9D2C5680u;
    value ^= (value << 15) & 0xEFC60000u;
    value ^= value >> 18;
    return value;
}
