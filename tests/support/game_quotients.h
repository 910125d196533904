// The quotients whose arctangent gives the game's bearings: deltaX / deltaY for whole
// offsets within viewing range, deltaY not 0. Each value comes from one reduced
// fraction p / r (p >= 0, r >= 1, no common factor, p^2 + r^2 <= 2000^2) and its
// negative; the sign of zero tells the two quotients of p = 0 apart. The bearing of an
// offset depends only on its fraction and the signs of deltaX and deltaY.
#pragma once

#include <numeric>

namespace game_quotients {

constexpr int kReach = 2000;        // world units: the viewing range
constexpr int kRowsPerBlock = 100;  // values of r per digest block
constexpr int kBlocks = kReach / kRowsPerBlock;
constexpr long kQuotients = 3819752;  // both signs of every fraction

// Calls visit(p, r) for every reduced fraction, r ascending, then p ascending.
template <typename Visit>
void ForEachFraction(Visit visit) {
    for (int r = 1; r <= kReach; ++r) {
        for (int p = 0; p * p + r * r <= kReach * kReach; ++p) {
            if (std::gcd(p, r) == 1) visit(p, r);
        }
    }
}

// The digest block of a fraction's denominator.
constexpr int BlockOf(int r) {
    return (r - 1) / kRowsPerBlock;
}

}  // namespace game_quotients
