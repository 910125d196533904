// The game's own sine, cosine and arctangent (base/trigonometry.h) against binary128 and
// against what the game used before them.
//
//   trig_compare --accuracy [N]  N arguments per routine (100,000,000 unless given), drawn
//                                as the game's are, against libquadmath's binary128: the
//                                largest error in units in the last place, and how many
//                                results are not the correctly rounded ones
//   trig_compare --sweep         every call site against the game's Linux build before:
//                                glibc's sinl, cosl and sincosl and the x87's fpatan. How
//                                many results differ, and how many change what the site
//                                keeps (the stored double, the truncated whole number)
//
// A tool that compares with the C library and binary128 on purpose: it is not part of
// the game, and tools/check-transcendentals.sh does not look at it.
#include <quadmath.h>

#include <array>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "base/numbers.h"
#include "tests/support/game_quotients.h"
#include "world/world.h"

// Same compares 10 bytes and Tally's unit in the last place is 2^(e - 64); both hold only for the
// 64-bit significand of the x87 extended format.
static_assert(LDBL_MANT_DIG == 64, "the comparison is made with the x87's own long double");

namespace {

// Compares the 10 bytes that hold the sign, exponent and significand and skips the padding after
// them; unlike ==, it tells +0 from -0 and matches two NaNs with the same bits.
bool Same(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// ---- Accuracy -------------------------------------------------------------------------

struct Tally {
    long count = 0;
    // Results whose bits differ from the binary128 value rounded to long double.
    long notCorrectlyRounded = 0;
    // Results a whole unit or more away from the exact value; Accuracy's exit status rests on this
    // count.
    long atLeastOneUnit = 0;
    double worst = 0;
    long double worstArgument = 0;

    // frexpq writes exact as m * 2^e with m in [0.5, 1), so the last place of a 64-bit significand
    // is 2^(e - 64); for exact 0.75, e is 0, and a result 2^-65 away counts as 0.5 units.
    void Add(long double argument, long double result, __float128 exact) {
        ++count;
        const auto rounded = static_cast<long double>(exact);
        if (!Same(result, rounded)) ++notCorrectlyRounded;
        int exponent = 0;
        frexpq(exact, &exponent);
        const double units = static_cast<double>(fabsq(static_cast<__float128>(result) - exact) /
                                                 ldexpq(1, exponent - 64));
        if (units >= 1) ++atLeastOneUnit;
        if (units > worst) {
            worst = units;
            worstArgument = argument;
        }
    }
    // Sums the counts and takes the other's worst error and argument only if it is strictly
    // larger, so a tie keeps this tally's argument.
    void Merge(const Tally& other) {
        count += other.count;
        notCorrectlyRounded += other.notCorrectlyRounded;
        atLeastOneUnit += other.atLeastOneUnit;
        if (other.worst > worst) {
            worst = other.worst;
            worstArgument = other.worstArgument;
        }
    }
};

// The families of arguments, each drawn as the game forms them.
enum Family { kTravel, kRadar, kEnemies, kSpin, kBeyond, kQuotients, kWide, kDoubles, kFamilies };
// Indexed by Family, so the order must follow the enumeration.
const char* const kFamilyNames[kFamilies] = {
    "travel: heading in [0, 359] * degToRad",
    "radar: angle in (-360, 359] * degToRad",
    "enemies: phase -2500..2499 + enemyPhase up to 2^32 frames",
    "victory spin: angle up to 4.73e9, and 0.05 behind it",
    "huge: up to 2^16383, exactly reduced too (1% extra)",
    "arctangent: dx / dy, whole, within 2000",
    "arctangent: 2^-40 to 2^40 in magnitude",
    "arctangent: doubles in [-2000, 2000]",
};

// kTravel gives [0, 359) and kRadar (-360, 359], both times kDegToRad; kEnemies adds a whole
// -2500..2499 to 0.022 per frame over up to 2^32 frames; kSpin lowers half its angles by 0.05. Any
// other family (kBeyond) takes a full 64-bit significand in [2^63, 2^64) scaled by 2^-30 to
// 2^16319, so every huge argument is positive and at least 2^33.
long double SineArgument(Family family, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    switch (family) {
        case kTravel:
            return static_cast<long double>(359 * unit(random)) * kDegToRad;
        case kRadar:
            return static_cast<long double>(359 - 719 * unit(random)) * kDegToRad;
        case kEnemies:
            return static_cast<long double>(static_cast<int>(random() % 5000) - 2500) +
                   static_cast<double>(0.022 * 4294967296.0 * unit(random));
        case kSpin: {
            const double angle = 4.73e9 * unit(random);
            return (random() & 1) != 0 ? static_cast<long double>(angle)
                                       : static_cast<long double>(angle) + -0.05;
        }
        default:
            return std::ldexp(static_cast<long double>(random() | uint64_t{1} << 63),
                              static_cast<int>(random() % 16350) - 30);
    }
}

// kQuotients redraws until dy is nonzero and the point lies within 2000 of the origin, and returns
// the quotient rounded to long double; kWide scales a 64-bit significand by 2^-103 to 2^-24,
// giving magnitudes in [2^-40, 2^40); any other family gives doubles in [0, 2000) with a random
// sign.
long double ArctangentArgument(Family family, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    // Drawn for every family, kQuotients too, though it does not use it; moving the draw would
    // change every argument a seed yields.
    const long double sign = (random() & 1) != 0 ? -1 : 1;
    switch (family) {
        case kQuotients: {
            int dx = 0, dy = 0;
            do {
                dx = static_cast<int>(random() % 4001) - 2000;
                dy = static_cast<int>(random() % 4001) - 2000;
            } while (dy == 0 || dx * dx + dy * dy > 2000 * 2000);
            return static_cast<long double>(dx) / dy;
        }
        case kWide:
            return sign * std::ldexp(static_cast<long double>(random() | uint64_t{1} << 63),
                                     static_cast<int>(random() % 80) - 103);
        default:
            return sign * static_cast<long double>(2000 * unit(random));
    }
}

enum Routine { kSine, kCosine, kArctangent, kRoutines };
const char* const kRoutineNames[kRoutines] = {"sine", "cosine", "arctangent"};

// One table per thread, so the threads share no counters while they run.
struct Tallies {
    Tally table[kRoutines][kFamilies];
};

// Sine and cosine: travel 30%, radar 20%, enemies 25%, spin 25%, then 1% more of huge
// arguments. Arctangent: game quotients 40%, wide 30%, doubles 30%.
void MeasureShare(long share, uint64_t seed, Tallies& tallies) {
    std::mt19937_64 random(seed);
    // With a share of 50,000,000: 15,000,000 travel, 10,000,000 radar, 12,500,000 enemies, and
    // spin takes what remains, so the four always add up to the share exactly; then 500,000 huge
    // arguments on top.
    const long sineCounts[] = {share * 30 / 100, share * 20 / 100, share * 25 / 100,
                               share - share * 75 / 100, share / 100};
    // kTravel to kBeyond are 0 to 4, so the family also indexes sineCounts.
    for (int family = kTravel; family <= kBeyond; ++family) {
        for (long i = 0; i < sineCounts[family]; ++i) {
            const long double x = SineArgument(static_cast<Family>(family), random);
            const SineCosinePair<long double> ours = ExtendedSineAndCosine(x);
            __float128 sine = 0, cosine = 0;
            // The argument widens exactly to binary128, so the reference is for the very long
            // double the game's routine received.
            sincosq(static_cast<__float128>(x), &sine, &cosine);
            tallies.table[kSine][family].Add(x, ours.sine, sine);
            tallies.table[kCosine][family].Add(x, ours.cosine, cosine);
            // The pair routine must give the bits of the single sine and cosine; any mismatch ends
            // the whole run at once with status 1.
            if (!Same(ours.sine, ExtendedSine(x)) || !Same(ours.cosine, ExtendedCosine(x))) {
                std::fprintf(stderr,
                             "trig_compare: the pair and the single routines differ at %La\n", x);
                std::exit(1);
            }
        }
    }
    // Doubles take the remainder; the arctangent families start at kQuotients, hence the index
    // family - kQuotients.
    const long arctangentCounts[] = {share * 40 / 100, share * 30 / 100, share - share * 70 / 100};
    for (int family = kQuotients; family <= kDoubles; ++family) {
        for (long i = 0; i < arctangentCounts[family - kQuotients]; ++i) {
            const long double q = ArctangentArgument(static_cast<Family>(family), random);
            tallies.table[kArctangent][family].Add(q, ExtendedArctangent(q),
                                                   atanq(static_cast<__float128>(q)));
        }
    }
}

// Splits perRoutine between two threads with fixed seeds 20261217 and 20261218, so a run repeats
// exactly; integer division drops the remainder, and N = 5 measures 2 arguments per thread.
int Accuracy(long perRoutine) {
    std::printf("== accuracy against binary128, %ld arguments per routine\n", perRoutine);
    constexpr int kThreads = 2;
    std::vector<Tallies> tallies(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // std::ref makes each thread write into its own element of tallies; the vector is not
        // resized afterwards, so those references stay valid until join.
        threads.emplace_back(MeasureShare, perRoutine / kThreads, uint64_t{20261217} + t,
                             std::ref(tallies[t]));
    }
    for (std::thread& thread : threads)
        thread.join();
    long bad = 0;
    for (int routine = kSine; routine < kRoutines; ++routine) {
        // Sine and cosine cover kTravel to kBeyond, the arctangent kQuotients to kDoubles.
        const int first = routine == kArctangent ? kQuotients : kTravel;
        const int last = routine == kArctangent ? kDoubles : kBeyond;
        Tally all;
        for (int family = first; family <= last; ++family) {
            Tally merged;
            for (const Tallies& share : tallies)
                merged.Merge(share.table[routine][family]);
            // Huge arguments get their own line but stay out of the line for the game's ranges
            // together.
            if (family != kBeyond) all.Merge(merged);
            // Counted in every family, the huge ones included: one result off by a unit or more
            // anywhere makes the exit status 1.
            bad += merged.atLeastOneUnit;
            std::printf(
                "%-10s %-58s %11ld, not correctly rounded %8ld, worst %.4f ulp, "
                "1 ulp or more %ld\n",
                kRoutineNames[routine], kFamilyNames[family], merged.count,
                merged.notCorrectlyRounded, merged.worst, merged.atLeastOneUnit);
        }
        std::printf("%-10s %-58s %11ld, not correctly rounded %8ld, worst %.4f ulp (at %La)\n",
                    kRoutineNames[routine], "the game's ranges together", all.count,
                    all.notCorrectlyRounded, all.worst, all.worstArgument);
    }
    return bad == 0 ? 0 : 1;
}

// ---- Sweeps of the call sites ----------------------------------------------------------

struct Count {
    // Every case checked, the ones whose results differ in bits, and the ones where the value the
    // site keeps differs.
    long cases = 0;
    long resultsDiffer = 0;
    long keptDiffer = 0;
};

void PrintCount(const char* site, const char* arguments, const char* kept, const Count& count) {
    std::printf("%-12s %-52s %11ld cases, results differ in %9ld, %s differs in %ld\n", site,
                arguments, count.cases, count.resultsDiffer, kept, count.keptDiffer);
}

struct Pair {
    long double sine, cosine;
};

// Written only by Sweep, which runs on one thread.
long gSincosDiffers = 0;  // where GCC's merged sincosl would differ from sinl and cosl

// Takes glibc's sincosl as the earlier build's pair and counts each angle where it does not match
// separate sinl and cosl bit for bit.
Pair Today(long double angle) {
    Pair today = {};
    sincosl(angle, &today.sine, &today.cosine);
    if (!Same(today.sine, sinl(angle)) || !Same(today.cosine, cosl(angle))) ++gSincosDiffers;
    return today;
}

Pair Ours(long double angle) {
    const SineCosinePair<long double> ours = ExtendedSineAndCosine(angle);
    return {ours.sine, ours.cosine};
}

// Travel: the position truncates posX - sin * travelPerFrame and posY + cos * it.
void SweepTravel(Count& count, long double angle, std::mt19937_64& random) {
    const Pair today = Today(angle), ours = Ours(angle);
    ++count.cases;
    // Identical results cannot move a position, so only differing ones go on to the speed loop.
    if (Same(today.sine, ours.sine) && Same(today.cosine, ours.cosine)) return;
    ++count.resultsDiffer;
    // Tries 200 speeds, each against a fresh random whole x from 0 to 10000, and counts the angle
    // at most once, at the first truncation that differs; random numbers are drawn only for
    // differing angles.
    for (int speed = 10; speed <= 2000; speed += 10) {
        // The travel per frame is speed / 80 rounded to double: 10 gives 0.125, 30 gives 0.375.
        const long double travel = static_cast<double>(speed / 80.0L);
        const long double x = static_cast<double>(random() % 10001);
        if (TruncToInt64(x - today.sine * travel) != TruncToInt64(x - ours.sine * travel) ||
            TruncToInt64(x + today.cosine * travel) != TruncToInt64(x + ours.cosine * travel)) {
            ++count.keptDiffer;
            return;
        }
    }
}

// The radar stores radius * sin and radius * cos as doubles and plots truncations.
void SweepRadar(Count& results, Count& dots, long double angle, double distance) {
    const Pair today = Today(angle), ours = Ours(angle);
    const long double radius = distance / 100.0L;
    const double todayX = static_cast<double>(radius * today.sine);
    const double todayY = static_cast<double>(radius * today.cosine);
    const double oursX = static_cast<double>(radius * ours.sine);
    const double oursY = static_cast<double>(radius * ours.cosine);
    ++results.cases;
    ++dots.cases;
    if (!Same(today.sine, ours.sine) || !Same(today.cosine, ours.cosine)) ++results.resultsDiffer;
    // The results tally counts differing stored doubles; the dots tally counts differing truncated
    // plot positions 290 - x and 170 - y.
    if (todayX != oursX || todayY != oursY) ++results.keptDiffer;
    if (Trunc16(290 - static_cast<long double>(todayX)) !=
            Trunc16(290 - static_cast<long double>(oursX)) ||
        Trunc16(170 - static_cast<long double>(todayY)) !=
            Trunc16(170 - static_cast<long double>(oursY))) {
        ++dots.keptDiffer;
    }
}

// An enemy step truncates 5 * sin + x (or cos) for a whole x from -2 to 10002.
bool StepDiffers(long double today, long double ours) {
    const long double todayStep = 5 * today, oursStep = 5 * ours;
    // Equal steps truncate equally for every x.
    if (todayStep == oursStep) return false;
    // Only a step within a hair of a whole number can truncate otherwise.
    if (std::fabs(todayStep - std::nearbyint(todayStep)) > 0x1p-40L) return false;
    // 10,005 values of x, tried until the first one whose truncation differs.
    for (int x = -2; x <= 10002; ++x) {
        if (TruncToInt64(todayStep + x) != TruncToInt64(oursStep + x)) return true;
    }
    return false;
}

// A fixed seed, so every sweep counts the same cases on each run.
int Sweep() {
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0, 1);
    std::printf("== every call site against the game's Linux build before (glibc, fpatan)\n");

    Count travelWhole, travelRandom;
    for (int heading = 0; heading < 360; ++heading) {
        SweepTravel(travelWhole, static_cast<long double>(heading) * kDegToRad, random);
    }
    for (long i = 0; i < 20000000; ++i) {
        SweepTravel(travelRandom, static_cast<long double>(359 * unit(random)) * kDegToRad, random);
    }
    PrintCount("travel", "the 360 whole headings", "a position", travelWhole);
    PrintCount("travel", "20,000,000 random headings, speeds 10 to 2000", "a position",
               travelRandom);

    // The radar: every point within viewing range at heading 359, as the bearings sweep
    // projects them, then random angles and distances.
    Count radarAll, dotsAll, radarRandom, dotsRandom;
    static GameState game;
    game.heading = 359;
    // A 4001 by 4001 grid of offsets, skipping deltaY of 0 and anything farther than 2000.
    for (int deltaY = -2000; deltaY <= 2000; ++deltaY) {
        for (int deltaX = -2000; deltaX <= 2000; ++deltaX) {
            const long double squared = static_cast<long double>(deltaX) * deltaX +
                                        static_cast<long double>(deltaY) * deltaY;
            const auto distance = static_cast<double>(std::sqrt(squared));
            if (deltaY == 0 || distance > 2000) continue;
            // The relative angle is formed in long double, stored as a double, then widened again
            // before it meets kDegToRad.
            const double relAngle = static_cast<double>(
                game.heading - static_cast<long double>(BearingOf(game, deltaX, deltaY)));
            SweepRadar(radarAll, dotsAll, relAngle * static_cast<long double>(kDegToRad), distance);
        }
    }
    for (long i = 0; i < 20000000; ++i) {
        SweepRadar(radarRandom, dotsRandom,
                   static_cast<long double>(359 - 719 * unit(random)) * kDegToRad,
                   2000 * unit(random));
    }
    PrintCount("radar", "12,562,344 projections at heading 359", "an offset", radarAll);
    std::printf("%-12s %-52s %11s        and a dot differs in %ld\n", "", "", "",
                dotsAll.keptDiffer);
    PrintCount("radar", "20,000,000 random angles and distances", "an offset", radarRandom);
    std::printf("%-12s %-52s %11s        and a dot differs in %ld\n", "", "", "",
                dotsRandom.keptDiffer);

    // The enemies: every phase in every 7th frame of four hours of play.
    Count enemies;
    double phaseX = 0, phaseY = 0;
    // Every frame advances both phases, each sum rounded to double, so they drift as repeated
    // double additions do rather than equal frame * 0.01; only every 7th frame is checked.
    for (int frame = 0; frame < 288000; ++frame) {
        phaseX = static_cast<double>(phaseX + 0.01L);
        phaseY = static_cast<double>(phaseY + 0.022L);
        if (frame % 7 != 0) continue;
        for (int phase = -2500; phase < 2500; ++phase) {
            const long double x = static_cast<long double>(phase) + phaseX;
            const long double y = static_cast<long double>(phase) + phaseY;
            const long double todaySine = sinl(x), todayCosine = cosl(y);
            const long double oursSine = ExtendedSine(x), oursCosine = ExtendedCosine(y);
            // Two cases per phase: the sine of the x phase and the cosine of the y phase.
            enemies.cases += 2;
            enemies.resultsDiffer += !Same(todaySine, oursSine);
            enemies.resultsDiffer += !Same(todayCosine, oursCosine);
            enemies.keptDiffer += StepDiffers(todaySine, oursSine);
            enemies.keptDiffer += StepDiffers(todayCosine, oursCosine);
        }
    }
    PrintCount("enemies", "5000 phases, every 7th of 288,000 frames, x and y", "a step", enemies);

    // The victory spin, pass by pass.
    Count spinResults, spinKept;
    const long double twoPi = 2.0L * kPiExtended;
    double angle = 0, phase = 0;
    constexpr long kPasses = 100000000;
    // The angle grows by 1.1 per pass, rounded to double; the phase grows by 0.0008 and restarts
    // at -pi once it passes 2 pi.
    for (long pass = 0; pass < kPasses; ++pass) {
        angle = static_cast<double>(angle + 1.1L);
        phase = static_cast<double>(phase + 0.0008L);
        if (phase > twoPi) phase = static_cast<double>(-kPiExtended);
        const long double lagged = static_cast<long double>(angle) + -0.05;
        const long double todayPhase = sinl(phase),
                          oursPhase = ExtendedSine(static_cast<long double>(phase));
        const Pair today = Today(angle), ours = Ours(angle);
        const Pair todayLagged = Today(lagged), oursLagged = Ours(lagged);
        // Five results per pass: the phase's sine, and the sine and cosine of the angle and of the
        // angle 0.05 behind it.
        spinResults.cases += 5;
        spinResults.resultsDiffer += !Same(todayPhase, oursPhase) + !Same(today.sine, ours.sine) +
                                     !Same(today.cosine, ours.cosine) +
                                     !Same(todayLagged.sine, oursLagged.sine) +
                                     !Same(todayLagged.cosine, oursLagged.cosine);
        // Each build with its own radius, as the pass computes it.
        const auto corners = [&](long double phaseSine, const Pair& source, const Pair& lag) {
            // The radius is sin(phase) * 100 + 25 as a double, and the lagged corners use it 0.5
            // smaller, around offsets 135 and 95.
            const auto radius = static_cast<double>(phaseSine * 100.0L + 25.0L);
            const long double lagRadius = static_cast<long double>(radius) + -0.5;
            return std::array<double, 5>{
                radius, static_cast<double>(TruncToInt64(135.0 + source.sine * radius)),
                static_cast<double>(TruncToInt64(95.0 + source.cosine * radius)),
                static_cast<double>(TruncToInt64(135.0 + lag.sine * lagRadius)),
                static_cast<double>(TruncToInt64(95.0 + lag.cosine * lagRadius))};
        };
        ++spinKept.cases;
        // Compares the five values element by element with ==; a pass counts once however many of
        // them differ.
        if (corners(todayPhase, today, todayLagged) != corners(oursPhase, ours, oursLagged)) {
            ++spinKept.keptDiffer;
        }
    }
    // Copied across so that one line prints both counts.
    spinKept.resultsDiffer = spinResults.resultsDiffer;
    PrintCount("spin", "100,000,000 passes: 5 results each", "a radius or corner", spinKept);
    std::printf("%-12s %-52s %11ld results\n", "", "", spinResults.cases);

    // Bearings: every fraction in every quadrant, against this machine's fpatan and
    // against the reference the game keeps.
    Count bearingsHere, screenHere;
    long arctangentsDiffer = 0, quotients = 0;
    game_quotients::ForEachFraction([&](int p, int r) {
        const long double quotient = static_cast<long double>(p) / r;
        // Both signs of each quotient are checked against this machine's atanl.
        for (const long double q : {quotient, -quotient}) {
            ++quotients;
            arctangentsDiffer += !Same(atanl(q), ExtendedArctangent(q));
        }
        // The four sign pairs put the offset in each quadrant.
        const double offsets[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
        for (const auto& signs : offsets) {
            const double deltaX = signs[0] * p, deltaY = signs[1] * r;
            // The earlier bearing: 180 - b, or for negative deltaY 360 - b when deltaX is
            // negative, -b when positive and b when zero. For p = r = 1 the four quadrants give
            // 135, 315, 45 and 225.
            const auto b =
                static_cast<double>(atanl(static_cast<long double>(deltaX) / deltaY) / kDegToRad);
            double today = static_cast<double>(180.0L - b);
            if (deltaY < 0)
                today = deltaX < 0 ? static_cast<double>(360.0L - b) : deltaX > 0 ? -b : b;
            const double ours = BearingOf(game, deltaX, deltaY);
            ++bearingsHere.cases;
            // Compared as 8 bytes, so a bearing of -0 against 0 counts as a difference.
            if (std::memcmp(&today, &ours, 8) != 0) {
                ++bearingsHere.keptDiffer;
                // screenX at heading 359, as ProjectPoint folds and truncates it.
                const auto column = [](double bearing) {
                    double relAngle = static_cast<double>(359.0L - bearing);
                    if (relAngle < -327.0L) relAngle = static_cast<double>(relAngle + 359.0L);
                    if (relAngle > 327.0L) relAngle = static_cast<double>(relAngle - 359.0L);
                    return Trunc16(320 - (static_cast<long double>(relAngle) / 2 * 10 + 160));
                };
                // Only bearings that already differ can move a column.
                screenHere.keptDiffer += column(today) != column(ours);
            }
        }
    });
    bearingsHere.resultsDiffer = arctangentsDiffer;
    std::printf("%-12s %-52s %11ld quotients, arctangents differ in %ld\n", "bearings",
                "every quotient of the game", quotients, arctangentsDiffer);
    std::printf(
        "%-12s %-52s %11ld bearings, stored bearing differs in %ld, screen column in "
        "%ld\n",
        "", "each fraction in four quadrants, this machine", bearingsHere.cases,
        bearingsHere.keptDiffer, screenHere.keptDiffer);
    std::printf("glibc's sincosl and its sinl and cosl differ in %ld of the pairs\n",
                gSincosDiffers);
    return 0;
}

}  // namespace

// --accuracy takes an optional count through atol; --sweep must stand alone; anything else prints
// the usage and exits with 2.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--accuracy") == 0) {
        const long count = argc >= 3 ? std::atol(argv[2]) : 100000000;
        return Accuracy(count);
    }
    if (argc == 2 && std::strcmp(argv[1], "--sweep") == 0) return Sweep();
    std::fprintf(stderr, "usage: trig_compare --accuracy [N] | --sweep\n");
    return 2;
}
