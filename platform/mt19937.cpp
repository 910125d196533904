#include "platform/mt19937.h"

namespace {

constexpr int kShift = 397;  // the middle word of the recurrence
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;
constexpr uint32_t kSeedMultiplier = 1812433253u;

// Draws the next 624 words at once.
void Twist(Mt19937& generator) {
    uint32_t* words = generator.words;
    for (int i = 0; i < kMtWords; ++i) {
        const uint32_t joined = (words[i] & kUpperBit) | (words[(i + 1) % kMtWords] & kLowerBits);
        uint32_t next = words[(i + kShift) % kMtWords] ^ (joined >> 1);
        if ((joined & 1u) != 0) next ^= kMatrix;
        words[i] = next;
    }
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
