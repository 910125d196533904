// Prints a hash of the shown page and of the game's numbers for every frame of
// fixed runs, then of each run's end screens, so that two builds of the game
// (native and WebAssembly) can be compared frame by frame with diff.
//
//   frame_hashes [--fields] [--runs N | --only RUN]   one line per frame: run, frame,
//                                                      page hash, state hash
//   frame_hashes --bearings                            hashes of the projection of every
//                                                      point within viewing range
//   frame_hashes --bearings-detail ROW                 and every projection of the 100
//                                                      rows from ROW (-2000, -1900, ...)
//   frame_hashes --demos FILE...                       every frame of each demo played back,
//                                                      and whether its checkpoints matched
//   frame_hashes --states FILE...                      each state file loaded from its
//                                                      keyframe and replayed from its start,
//                                                      and 100 frames flown on from it
//
// --fields adds every number the game keeps, in hex. The frame-time summary goes to
// standard error, so the outputs of two builds diff clean. The inputs use integer
// arithmetic only: the tool itself cannot differ between builds.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "demo/checkpoints.h"
#include "demo/demo_format.h"
#include "frame/frame.h"
#include "game/game.h"
#include "game/game_numbers.h"
#include "platform/file_bytes.h"
#include "platform/headless/headless.h"
#include "platform/input_tape.h"
#include "platform/page_hash.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "raster/raster.h"
#include "tests/support/scripted_flight.h"
#include "timeline/saved_states.h"
#include "world/world.h"

namespace {

constexpr int kFramesPerRun = 3000;
constexpr int kSpinZoomPolls = 20000;
constexpr int kGoldenFrames = 2000;
constexpr uint64_t kGoldenHash = 0x4cc0e35a7bfc2d5bull;
constexpr int kNoFrame = -1;

// What a run does besides its random segments of flying.
struct RunPlan {
    uint32_t seed;
    bool scripted;        // the shared scripted flight instead of random segments
    int godModeOffFrame;  // Enter is pressed once here, ending god mode
    int victoryFrame;     // every enemy is put ahead and the missile held from here
    int mapPercent;       // chance that a segment toggles the map
    bool enemiesAround;   // enemies and houses start in a ring around the helicopter
};

constexpr int kPlannedRuns = 8;
constexpr RunPlan kRuns[kPlannedRuns] = {
    {scripted_flight::kSeed, true, kNoFrame, kNoFrame, 0, false},
    {1u, false, kNoFrame, kNoFrame, 10, true},
    {42u, false, kNoFrame, kNoFrame, 5, true},
    {2024u, false, kNoFrame, kNoFrame, 15, false},
    {77777u, false, kNoFrame, 2400, 10, true},
    {31415926u, false, 1200, kNoFrame, 10, true},
    {4000000000u, false, kNoFrame, kNoFrame, 40, true},
    {987654321u, false, kNoFrame, kNoFrame, 5, true},
};

struct Fnv {
    uint64_t value = kFnvOffsetBasis;

    void Bytes(const void* data, size_t size) {
        value = FnvAddBytes(value, static_cast<const uint8_t*>(data), size);
    }
    void Integer(int64_t number) {
        uint64_t bits = static_cast<uint64_t>(number);
        Bytes(&bits, sizeof(bits));
    }
    void Real(double number) {
        uint64_t bits;
        std::memcpy(&bits, &number, sizeof(bits));
        Bytes(&bits, sizeof(bits));
    }
};

uint64_t PageHash(int page) {
    return HashPicture(headless::Page(page));
}

uint64_t RealBits(double number) {
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof(bits));
    return bits;
}

// Every field of the game state (game/game_numbers.h), those the checkpoints
// leave out too, each number passed on with its name: a text as its length and
// then its characters.
template <typename Visit>
void VisitEveryNumber(const GameState& game, Visit&& visit) {
    VisitGameNumbers(game, [&visit](const char* name, int index, const auto& field, Checkpointed) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, Text>) {
            visit(name, index, false, int64_t{field.length});
            for (int i = 0; i < field.length; ++i)
                visit(name, i, false, int64_t{field.chars[i]});
        } else if constexpr (std::is_same_v<Field, double>) {
            visit(name, index, true, static_cast<int64_t>(RealBits(field)));
        } else if constexpr (std::is_same_v<Field, GameEnding>) {
            visit(name, index, false, static_cast<int64_t>(field));
        } else {
            visit(name, index, false, int64_t{field});
        }
    });
}

uint64_t StateHash(const GameState& game) {
    Fnv hash;
    VisitEveryNumber(game,
                     [&hash](const char*, int, bool, int64_t number) { hash.Integer(number); });
    return hash.value;
}

// Reals in hex, so that a difference in the last bit shows.
void PrintFields(const GameState& game) {
    VisitEveryNumber(game, [](const char* name, int index, bool real, int64_t number) {
        if (index >= 0) std::printf(" %s[%d]=", name, index);
        if (index < 0) std::printf(" %s=", name);
        if (real) {
            std::printf("%016" PRIx64, static_cast<uint64_t>(number));
        } else {
            std::printf("%" PRId64, number);
        }
    });
}

// SplitMix64: the same numbers on every platform.
struct InputRandom {
    uint64_t state;

    uint32_t Next(uint32_t range) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<uint32_t>(z % range);
    }
    int32_t Between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(Next(static_cast<uint32_t>(high - low + 1)));
    }
};

// One stretch of flying: where the mouse goes and which keys are held.
enum class Manoeuvre { Level, HardLeft, HardRight, Climb, Dive, Arrows, Wander, Sweep };

struct Segment {
    int endFrame = 0;
    Manoeuvre manoeuvre = Manoeuvre::Level;
    int32_t mouseX = 160, mouseY = 120;
    int arrowKey = 0;
    bool gun = false, missile = false, throttleUp = false, throttleDown = false;
    bool toggleMap = false, toggleCockpit = false, lockUp = false, lockDown = false;
};

Segment NextSegment(InputRandom& random, int frame, int mapPercent) {
    Segment segment;
    segment.endFrame = frame + random.Between(20, 120);
    segment.manoeuvre = static_cast<Manoeuvre>(random.Next(8));
    switch (segment.manoeuvre) {
        case Manoeuvre::Level:
            break;
        case Manoeuvre::HardLeft:  // past the aim's left clamp at -100
            segment.mouseX = random.Between(-140, -20);
            segment.mouseY = random.Between(90, 150);
            break;
        case Manoeuvre::HardRight:  // past the right clamp at 420
            segment.mouseX = random.Between(300, 500);
            segment.mouseY = random.Between(90, 150);
            break;
        case Manoeuvre::Climb:
            segment.mouseX = random.Between(100, 220);
            segment.mouseY = random.Between(150, 260);
            break;
        case Manoeuvre::Dive:  // toward the ground, and into it at speed
            segment.mouseX = random.Between(100, 220);
            segment.mouseY = random.Between(-10, 60);
            break;
        case Manoeuvre::Arrows: {
            const int keys[] = {kVkLeft, kVkRight, kVkUp, kVkDown};
            segment.arrowKey = keys[random.Next(4)];
            break;
        }
        case Manoeuvre::Wander:
            segment.mouseX = random.Between(40, 300);
            segment.mouseY = random.Between(40, 200);
            break;
        case Manoeuvre::Sweep:
            break;
    }
    segment.gun = random.Next(3) == 0;
    segment.missile = random.Next(4) == 0;
    const uint32_t throttle = random.Next(4);
    segment.throttleUp = throttle == 0;
    segment.throttleDown = throttle == 1;
    segment.toggleMap = static_cast<int>(random.Next(100)) < mapPercent;
    segment.toggleCockpit = random.Next(10) == 0;
    segment.lockUp = random.Next(12) == 0;
    segment.lockDown = random.Next(12) == 0;
    return segment;
}

void ApplySegment(const Segment& segment, int frame, int segmentStart) {
    const bool first = frame == segmentStart;
    int32_t mouseX = segment.mouseX, mouseY = segment.mouseY;
    if (segment.manoeuvre == Manoeuvre::Sweep) {
        const int32_t phase = (frame - segmentStart) * 9 % 800;
        mouseX = -140 + (phase < 400 ? phase : 800 - phase) * 2 / 3;
        mouseY = 80 + (frame - segmentStart) % 80;
    }
    int32_t buttons = segment.gun && frame % 5 < 2 ? 1 : 0;
    if (segment.manoeuvre == Manoeuvre::Arrows) {
        // The mouse rests where it was, so the arrows move the aim.
        int32_t restX = 0, restY = 0, restButtons = 0;
        GetMouseState(restX, restY, restButtons);
        headless::SetMouse(restX, restY, buttons);
    } else {
        headless::SetMouse(mouseX, mouseY, buttons);
    }
    for (int key : {kVkLeft, kVkRight, kVkUp, kVkDown})
        headless::SetKey(key, key == segment.arrowKey && frame % 3 == 0);
    headless::SetKey(kVkSpace, segment.missile);
    headless::SetKey(kVkRightControl, segment.gun && frame % 5 == 4);
    headless::SetKey(kVkA, segment.throttleUp);
    headless::SetKey(kVkS, segment.throttleDown);
    headless::SetKey(kVkH, first && segment.toggleMap);
    headless::SetKey(kVkC, first && segment.toggleCockpit);
    headless::SetKey(kVkE, first && segment.lockUp);
    headless::SetKey(kVkW, first && segment.lockDown);
}

// Enemies within firing range on every side and houses near them, at whole positions.
void PlaceAround(GameState& game, InputRandom& random) {
    for (int i = 0; i < kEnemyCount; ++i) {
        EnemyCraft& enemy = game.enemies[i];
        const int32_t reach = 300 + 150 * (i % 5);
        const int32_t sideX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        const int32_t sideY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        enemy.x = Low16(5000 + sideX[i % 8] * reach + random.Between(-50, 50));
        enemy.y = Low16(5000 + sideY[i % 8] * reach + random.Between(-50, 50));
        enemy.height = Low16(random.Between(5000, 9000));
    }
    for (int i = 0; i < 60; ++i) {
        SceneryObject& object = game.scenery[i];
        object.kind = i % 3 == 0 ? Hill : House;
        object.height = 0;
        object.x = Low16(random.Between(3500, 6500));
        object.y = Low16(random.Between(3500, 6500));
    }
}

// Outside the world there is nothing to see: a segment starts back in the middle.
void ReturnIntoTheWorld(GameState& game) {
    const bool outside = game.posX < 500 || game.posX > 9500 || game.posY < 500 || game.posY > 9500;
    if (!outside) return;
    game.posX = 5000;
    game.posY = 5000;
}

// Intact enemies held a little ahead of the helicopter (which flies due south from
// the middle of the world), inside the missile's burst box, until the last one falls.
void HoldEnemiesAhead(GameState& game, bool first) {
    if (first) {
        game.posX = 5000;
        game.posY = 5000;
        game.heading = 180.0;
        game.health = 100;
    }
    const auto posX = static_cast<int32_t>(game.posX);
    const auto posY = static_cast<int32_t>(game.posY);
    for (int i = 0; i < kEnemyCount; ++i) {
        EnemyCraft& enemy = game.enemies[i];
        if (enemy.state != kIntact) continue;
        enemy.x = Low16(posX - 90 + 20 * i);
        enemy.y = Low16(posY - 700 - 10 * i);
    }
}

struct FrameTimes {
    std::vector<double> microseconds;
    double slowest = 0;
    int slowestRun = 0, slowestFrame = 0;
};

void RunEndScreens(const GameState& game, int runIndex) {
    const bool victory = game.enemiesLeft == 0;
    if (victory) {
        headless::TypeKeyAfterPolls(kSpinZoomPolls);
        SpinZoomScreen(game.shownPage);
    } else {
        MeltScreen(game.shownPage);
    }
    std::printf("%d end %s %016" PRIx64 "\n", runIndex, victory ? "spin" : "melt",
                PageHash(game.shownPage));
    if (!victory) {
        // The spin's sines and cosines over the melted picture too, so every run has both.
        headless::TypeKeyAfterPolls(kSpinZoomPolls);
        SpinZoomScreen(game.shownPage);
        std::printf("%d end spin %016" PRIx64 "\n", runIndex, PageHash(game.shownPage));
    }
}

// The planned runs, then more of the random kind, each with a seed of its own.
RunPlan PlanOf(int runIndex) {
    if (runIndex < kPlannedRuns) return kRuns[runIndex];
    const auto seed = static_cast<uint32_t>(1000003u * static_cast<uint32_t>(runIndex));
    return {seed, false, kNoFrame, kNoFrame, 10, runIndex % 2 == 0};
}

void PlayRun(int runIndex, bool printFields, FrameTimes& times) {
    static GameState game;
    const RunPlan plan = PlanOf(runIndex);
    InputRandom random{plan.seed * 0x100000001ull + 7};
    if (plan.scripted) {
        scripted_flight::Start(game);
    } else {
        headless::Reset();
        headless::SetSeed(plan.seed);
        headless::SetMouse(160, 120, 0);
        InitGame(game);
        game.godMode = 1;
        if (plan.enemiesAround) PlaceAround(game, random);
    }
    std::printf("run %d seed %" PRIu32 "\n", runIndex, plan.seed);
    Fnv golden;
    Segment segment;
    int segmentStart = 0;
    for (int frame = 0; frame < kFramesPerRun && game.gameOver == 0; ++frame) {
        if (plan.scripted) {
            scripted_flight::SetInputs(frame);
        } else if (plan.victoryFrame != kNoFrame && frame >= plan.victoryFrame) {
            HoldEnemiesAhead(game, frame == plan.victoryFrame);
            // One frame off the neutral point first, so the aim follows the mouse back.
            headless::SetMouse(frame == plan.victoryFrame ? 161 : 160, 120, 0);
            for (int key : {kVkLeft, kVkRight, kVkUp, kVkDown, kVkH, kVkC, kVkE, kVkW, kVkA})
                headless::SetKey(key, false);
            headless::SetKey(kVkSpace, true);
            if (frame == plan.victoryFrame && game.showMap == 1) headless::SetKey(kVkH, true);
        } else {
            if (frame >= segment.endFrame) {
                segment = NextSegment(random, frame, plan.mapPercent);
                segmentStart = frame;
                ReturnIntoTheWorld(game);
            }
            ApplySegment(segment, frame, segmentStart);
            headless::SetKey(kVkReturn, frame == plan.godModeOffFrame);
        }
        const auto start = std::chrono::steady_clock::now();
        RunFrame(game);
        const auto stop = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double, std::micro>(stop - start).count();
        times.microseconds.push_back(elapsed);
        if (elapsed > times.slowest) {
            times.slowest = elapsed;
            times.slowestRun = runIndex;
            times.slowestFrame = frame;
        }
        const uint64_t page = PageHash(game.shownPage);
        std::printf("%d %d %016" PRIx64 " %016" PRIx64, runIndex, frame, page, StateHash(game));
        if (printFields) PrintFields(game);
        std::printf("\n");
        if (plan.scripted && frame < kGoldenFrames) {
            golden.Bytes(headless::Page(game.shownPage), kScreenWidth * kScreenHeight);
            if (frame == kGoldenFrames - 1) {
                std::printf("%d golden %016" PRIx64 " %s\n", runIndex, golden.value,
                            golden.value == kGoldenHash ? "ok" : "DIFFERS");
            }
        }
    }
    RunEndScreens(game, runIndex);
}

// Every point within viewing range of a helicopter at (5000, 5000), projected: the
// arctangent of the bearing sees every argument it can get in the game. Per hundred
// rows, one hash of the projections, one of the radar offsets (from the sine and
// cosine) and one of the radar dots they plot, so that a difference can be found;
// with a detail row, every projection of the hundred rows from there, one a line.
void HashEveryProjection(int detailRow) {
    static GameState game;
    game = GameState{};
    game.heading = 359.0;
    game.rollTerm = 35.0;
    game.pitchTerm = -12.5;
    constexpr int kReach = 2000;
    constexpr int kRowsPerHash = 100;
    long projected = 0;
    for (int firstRow = -kReach; firstRow <= kReach; firstRow += kRowsPerHash) {
        const bool detail = firstRow == detailRow;
        Fnv projection, radar, radarDots;
        for (int deltaY = firstRow; deltaY < firstRow + kRowsPerHash && deltaY <= kReach;
             ++deltaY) {
            for (int deltaX = -kReach; deltaX <= kReach; ++deltaX) {
                const auto x = Low16(5000 - deltaX), y = Low16(5000 - deltaY);
                const double distance = DistanceFromPlayer(game, x, y);
                ViewProjection view = {};
                if (!ProjectPoint(game, x, y, 7000, distance, 130, RadarOffsets::Compute, view))
                    continue;
                ++projected;
                for (double real : {view.distance, view.size, view.bearing, view.relAngle,
                                    view.heightOffset, view.tiltFactor})
                    projection.Integer(static_cast<int64_t>(RealBits(real)));
                projection.Integer(view.screenX);
                projection.Integer(view.screenY);
                radar.Integer(static_cast<int64_t>(RealBits(view.radarX)));
                radar.Integer(static_cast<int64_t>(RealBits(view.radarY)));
                // As the enemy pass plots the dot.
                radarDots.Integer(Trunc16(kRadarCentreX - static_cast<Extended>(view.radarX)));
                radarDots.Integer(Trunc16(kRadarCentreY - static_cast<Extended>(view.radarY)));
                if (detail) {
                    std::printf("point %d %d bearing %016" PRIx64 " screen %d %d radar %016" PRIx64
                                " %016" PRIx64 "\n",
                                deltaX, deltaY, RealBits(view.bearing), view.screenX, view.screenY,
                                RealBits(view.radarX), RealBits(view.radarY));
                }
            }
        }
        std::printf("bearings rows %d.. %016" PRIx64 " radar %016" PRIx64 " dots %016" PRIx64 "\n",
                    firstRow, projection.value, radar.value, radarDots.value);
    }
    std::printf("bearings projected %ld\n", projected);
}

// Plays a demo as the player does and prints the picture's and the numbers' hash
// after every frame, and after the end screen with whether the recorded final
// checkpoint was met.
bool PlayDemoHashes(const char* path) {
    static Demo demo;
    static GameState game;
    DemoError error = {};
    if (!ReadDemoFile(path, demo, error)) {
        std::fprintf(stderr, "frame_hashes: %s: %s\n", path, error.message);
        return false;
    }
    const char* name = std::strrchr(path, '/') != nullptr ? std::strrchr(path, '/') + 1 : path;
    headless::Reset();
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    InitGame(game);
    uint32_t frame = 0;
    for (const DemoFrame& input : demo.frames) {
        SetNextFrameInput(ToFrameInput(input));
        RunFrame(game);
        const DemoCheckpoint now = TakeCheckpoint(++frame, game);
        std::printf("demo %s %u %016" PRIx64 " %016" PRIx64 "\n", name, frame, now.pictureHash,
                    now.numbersHash);
    }
    SetSpinPasses(demo.header.spinPasses == kNoSpinPasses ? 0 : demo.header.spinPasses);
    if (game.gameOver == 1) RunEndScreen(game);
    const DemoCheckpoint end = TakeCheckpoint(frame, game);
    const bool met = !demo.checkpoints.empty() &&
                     demo.checkpoints.back().pictureHash == end.pictureHash &&
                     demo.checkpoints.back().numbersHash == end.numbersHash;
    std::printf("demo %s end %016" PRIx64 " %s\n", name, end.pictureHash,
                met ? "meets its final checkpoint" : "MISSES its final checkpoint");
    SetTapeMode(TapeMode::Off);
    return met;
}

// Loads a state file twice, as its own game version (from its keyframe) and as
// another (replayed from its start), and prints the picture's and the numbers' hash
// where each stands, then after each of 100 frames flown on with its last inputs.
bool LoadStateHashes(const char* path) {
    static GameState game;
    static Timeline timeline;
    static SavedState state;
    std::vector<uint8_t> bytes;
    std::string failure;
    if (!ReadFileBytes(path, size_t{128} << 20, bytes, failure)) {
        std::fprintf(stderr, "frame_hashes: %s: %s\n", path, failure.c_str());
        return false;
    }
    const char* name = std::strrchr(path, '/') != nullptr ? std::strrchr(path, '/') + 1 : path;
    bool flewTrue = true;
    for (bool replayed : {false, true}) {
        const char* how = replayed ? "replayed" : "keyframe";
        StateError error = {};
        const GameVersion saved = {static_cast<uint16_t>(bytes.size() > 7 ? bytes[6] : 0),
                                   static_cast<uint16_t>(bytes.size() > 9 ? bytes[8] : 0)};
        const GameVersion reader = replayed ? GameVersion{0, 0} : saved;
        headless::Reset();
        if (!OpenTimeline(timeline, TimelineLimits{}) ||
            !ReadState(bytes.data(), bytes.size(), reader, state, error) ||
            !EnterSavedState(state, reader, timeline, game, error)) {
            std::printf("state %s %s refused: %s\n", name, how, error.message);
            flewTrue = false;
            continue;
        }
        uint32_t frame = timeline.frames;
        DemoCheckpoint now = TakeCheckpoint(frame, game);
        std::printf("state %s %s %u %016" PRIx64 " %016" PRIx64 "\n", name, how, frame,
                    now.pictureHash, now.numbersHash);
        SetTapeMode(TapeMode::Play);
        for (int i = 0; i < 100 && game.gameOver == 0; ++i) {
            SetNextFrameInput(ToFrameInput(state.demo.frames.back()));
            RunFrame(game);
            now = TakeCheckpoint(++frame, game);
            std::printf("state %s %s %u %016" PRIx64 " %016" PRIx64 "\n", name, how, frame,
                        now.pictureHash, now.numbersHash);
        }
        SetTapeMode(TapeMode::Off);
    }
    return flewTrue;
}

struct Options {
    bool fields = false;
    bool bearings = false;
    int firstState = 0;         // the index in argv of the first state file, 0 for none
    int firstDemo = 0;          // the index in argv of the first demo file, 0 for none
    int bearingsDetailRow = 1;  // none: the hashed blocks start at even hundreds
    int firstRun = 0;
    int runCount = kPlannedRuns;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--fields") == 0) {
            options.fields = true;
        } else if (std::strcmp(argv[i], "--bearings") == 0) {
            options.bearings = true;
        } else if (std::strcmp(argv[i], "--bearings-detail") == 0 && hasValue) {
            options.bearings = true;
            options.bearingsDetailRow = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            options.runCount = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--only") == 0 && hasValue) {
            options.firstRun = std::atoi(argv[++i]);
            options.runCount = 1;
        } else if (std::strcmp(argv[i], "--demos") == 0 && hasValue) {
            options.firstDemo = i + 1;
            break;
        } else if (std::strcmp(argv[i], "--states") == 0 && hasValue) {
            options.firstState = i + 1;
            break;
        } else {
            std::fprintf(stderr, "frame_hashes: unknown option %s\n", argv[i]);
            return false;
        }
    }
    if (options.runCount < 1 || options.firstRun < 0) {
        std::fprintf(stderr, "frame_hashes: --runs and --only take a run count or index\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: frame_hashes [--fields] [--runs N | --only RUN] | --bearings "
                     "[--bearings-detail ROW] | --demos FILE... | --states FILE...\n");
        return 2;
    }
    if (options.firstState > 0) {
        bool allTrue = true;
        for (int i = options.firstState; i < argc; ++i)
            allTrue = LoadStateHashes(argv[i]) && allTrue;
        return allTrue ? 0 : 1;
    }
    if (options.firstDemo > 0) {
        bool allMet = true;
        for (int i = options.firstDemo; i < argc; ++i)
            allMet = PlayDemoHashes(argv[i]) && allMet;
        return allMet ? 0 : 1;
    }
    if (options.bearings) {
        HashEveryProjection(options.bearingsDetailRow);
        return 0;
    }
    FrameTimes times;
    times.microseconds.reserve(static_cast<size_t>(options.runCount) * kFramesPerRun);
    for (int run = options.firstRun; run < options.firstRun + options.runCount; ++run)
        PlayRun(run, options.fields, times);
    std::vector<double> sorted = times.microseconds;
    std::sort(sorted.begin(), sorted.end());
    std::fprintf(stderr,
                 "frames %zu, frame time median %.1f us, 99th percentile %.1f us, slowest %.1f us "
                 "(run %d frame %d)\n",
                 sorted.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100],
                 times.slowest, times.slowestRun, times.slowestFrame);
    return 0;
}
