// The cost of one call of the game's own sine, cosine (and both at once) and arctangent,
// against the call the game made before, in one run: natively glibc's sinl, sincosl and
// the x87's fpatan (atanl) on long double; under Node (the browser's build, where long
// double is binary128) the software unit's value taken through binary128's sinl, cosl
// and atanl and rounded back.
//
// The arguments are the game's: headings and radar angles in radians, enemy phases, the
// victory spin's angles, and the quotients of the bearings. Each figure is the best of
// many rounds over 4096 arguments, so that a busy machine does not count; ours and
// before alternate, round by round.
//
//   build-bench/bench/trig_bench      (make bench)
//   node build-web/trig_bench.js      (cmake --build build-web --target trig_bench)
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "base/numbers.h"

namespace {

using Clock = std::chrono::steady_clock;

#if LDBL_MANT_DIG == 64
using Number = long double;  // the x87's own
const char* const kBefore = "glibc / fpatan";
Number SineBefore(Number x) {
    return sinl(x);
}
Number CosineBefore(Number x) {
    return cosl(x);
}
SineCosinePair<Number> BothBefore(Number x) {
    SineCosinePair<Number> both = {};
    sincosl(x, &both.sine, &both.cosine);
    return both;
}
Number ArctangentBefore(Number x) {
    return atanl(x);
}
#else
using Number = X87Extended;  // the software unit, as the browser computes
const char* const kBefore = "binary128";
Number SineBefore(Number x) {
    return Number(sinl(X87ToLongDouble(x)));
}
Number CosineBefore(Number x) {
    return Number(cosl(X87ToLongDouble(x)));
}
SineCosinePair<Number> BothBefore(Number x) {
    const long double wide = X87ToLongDouble(x);
    return {Number(sinl(wide)), Number(cosl(wide))};
}
Number ArctangentBefore(Number x) {
    return Number(atanl(X87ToLongDouble(x)));
}
#endif

constexpr int kArguments = 4096;
constexpr int kRounds = 60;

// Nanoseconds a call over the arguments, in one round.
template <typename Call>
double Round(const std::vector<Number>& arguments, Call call) {
    double sink = 0;
    const auto start = Clock::now();
    for (const Number& argument : arguments)
        sink += call(argument);
    const auto end = Clock::now();
    volatile double keep = sink;
    (void)keep;
    return std::chrono::duration<double, std::nano>(end - start).count() / arguments.size();
}

template <typename Ours, typename Before>
void Compare(const char* what, const std::vector<Number>& arguments, Ours ours, Before before) {
    double best = 1e30, bestBefore = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        best = std::min(best, Round(arguments, ours));
        bestBefore = std::min(bestBefore, Round(arguments, before));
    }
    std::printf("%-34s ours %7.1f ns   %s %7.1f ns   %5.2fx\n", what, best, kBefore, bestBefore,
                bestBefore / best);
}

std::vector<Number> Arguments(int kind) {
    std::mt19937_64 random(20261217 + kind);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Number> arguments;
    for (int i = 0; i < kArguments; ++i) {
        switch (kind) {
            case 0:  // travel and radar: degrees times degToRad
                arguments.push_back(Number(359 - 719 * unit(random)) * kDegToRad);
                break;
            case 1:  // enemies: a whole phase plus the phase of an hour's play
                arguments.push_back(Number(static_cast<int>(random() % 5000) - 2500) +
                                    Number(720 * unit(random)));
                break;
            case 2:  // the victory spin, up to the angle of 2^32 passes
                arguments.push_back(Number(4.73e9 * unit(random)));
                break;
            default: {  // bearings: whole offsets within viewing range
                int dx = 0, dy = 0;
                do {
                    dx = static_cast<int>(random() % 4001) - 2000;
                    dy = static_cast<int>(random() % 4001) - 2000;
                } while (dy == 0 || dx * dx + dy * dy > 2000 * 2000);
                arguments.push_back(Number(dx) / Number(dy));
            }
        }
    }
    return arguments;
}

double Sum(const SineCosinePair<Number>& both) {
    return static_cast<double>(both.sine) + static_cast<double>(both.cosine);
}

}  // namespace

int main() {
    const char* const kinds[] = {"angles in degrees", "enemy phases", "spin angles"};
    for (int kind = 0; kind < 3; ++kind) {
        const std::vector<Number> arguments = Arguments(kind);
        char what[64];
        std::snprintf(what, sizeof(what), "sine, %s", kinds[kind]);
        Compare(
            what, arguments, [](Number x) { return static_cast<double>(ExtendedSine(x)); },
            [](Number x) { return static_cast<double>(SineBefore(x)); });
        std::snprintf(what, sizeof(what), "cosine, %s", kinds[kind]);
        Compare(
            what, arguments, [](Number x) { return static_cast<double>(ExtendedCosine(x)); },
            [](Number x) { return static_cast<double>(CosineBefore(x)); });
        std::snprintf(what, sizeof(what), "sine and cosine, %s", kinds[kind]);
        Compare(
            what, arguments, [](Number x) { return Sum(ExtendedSineAndCosine(x)); },
            [](Number x) { return Sum(BothBefore(x)); });
    }
    Compare(
        "arctangent, bearings' quotients", Arguments(3),
        [](Number x) { return static_cast<double>(ExtendedArctangent(x)); },
        [](Number x) { return static_cast<double>(ArctangentBefore(x)); });
    return 0;
}
