// Records the demo corpus in tests/demos/: seven flights that together cover the
// game (in demo format version 1, as they were first recorded), and three that
// went back in time, on from a saved state and on from another demo (version 2),
// flown by scripted pilots on the headless backend through the same recorder as
// `rotorfire --record`, with the time controls' own keys. The pilots read the
// game's state to decide what to press, as a player reads the screen; what is
// recorded is only what the game read. Run it again only to replace the corpus on
// purpose (a change of the game's pictures or numbers); it writes each demo's
// final hashes to tests/demos/expected.txt.
//
// Usage: record_corpus FOLDER
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "demo/demo_format.h"
#include "frame/frame.h"
#include "frontend/demos.h"
#include "frontend/flight.h"
#include "frontend/player.h"
#include "game/game.h"
#include "loop/game_loop.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pilot {
    const char* name;
    const char* what;
    uint32_t seed;
    void (*fly)(const GameState& game, uint32_t frame);
};

void Press(int virtualKey, bool down) {
    headless::SetKey(virtualKey, down);
}

void ReleaseAll() {
    for (const GameKey& key : kGameKeys)
        Press(key.virtualKey, false);
}

// The angle from the nose to a world point, positive on the left, as the view
// projection works it out, in degrees.
double AngleOffNose(const GameState& game, double x, double y) {
    const double dx = game.posX - x;
    const double dy = game.posY - y;
    double bearing = std::atan2(dx, -dy) * 180.0 / kPi;  // heading 0 is +y, 90 is -x
    if (bearing < 0) bearing += 360.0;
    double off = game.heading - bearing;
    while (off > 180.0)
        off -= 360.0;
    while (off < -180.0)
        off += 360.0;
    return off;
}

int NearestEnemy(const GameState& game) {
    int nearest = -1;
    double best = 1e18;
    for (int i = 0; i < kEnemyCount; ++i) {
        const EnemyCraft& enemy = game.enemies[i];
        if (enemy.state != kIntact) continue;
        const double d = std::hypot(game.posX - enemy.x, game.posY - enemy.y);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int32_t Clamp(double value, int32_t low, int32_t high) {
    const auto v = static_cast<int32_t>(std::lround(value));
    return v < low ? low : v > high ? high : v;
}

// Steers toward an enemy and to its height, holding the gun: the crosshair
// slides onto the nearest enemy within the lock range by itself.
void Hunt(const GameState& game, uint32_t frame, bool missiles) {
    const int target = NearestEnemy(game);
    if (target < 0) {
        headless::SetMouse(160, 120, 0);
        return;
    }
    const EnemyCraft& enemy = game.enemies[target];
    const double off = AngleOffNose(game, enemy.x, enemy.y);
    const double distance = std::hypot(game.posX - enemy.x, game.posY - enemy.y);
    const int32_t x = Clamp(160 - 6.0 * off, 0, 420);
    const int32_t y = Clamp(120 + (enemy.height - game.altitude) / 60.0, 20, 220);
    headless::SetMouse(x, y, frame % 3 == 0 ? 0 : 1);
    Press(kVkSpace,
          missiles && std::fabs(off) < 4 && distance > 700 && distance < 1800 && frame % 40 == 0);
    // Slow near the enemy, so as not to fly past it; fast between enemies.
    Press(kVkA, distance > 1500 && game.speed < 1400);
    Press(kVkS, distance < 1200 && game.speed > 500);
}

void FlyCalm(const GameState& game, uint32_t frame) {
    ReleaseAll();
    // Gentle turns left and right over the houses, then home with Escape.
    const double sway = std::sin(frame / 60.0) * 40;
    headless::SetMouse(Clamp(160 + sway, 0, 420), 120 + (game.altitude > 2500 ? -8 : 8), 0);
    Press(kVkEscape, frame >= 600);
}

void FlyFight(const GameState& game, uint32_t frame) {
    ReleaseAll();
    Press(kVkReturn, frame == 2);  // god mode: a fight to learn from
    Press(kVkE, frame >= 3 && frame < 12);
    Hunt(game, frame, true);
    Press(kVkEscape, frame >= 250);
}

void FlyCrash(const GameState& game, uint32_t frame) {
    ReleaseAll();
    (void)game;
    // Nose down, throttle open: into the ground.
    headless::SetMouse(160 + (frame < 40 ? 30 : 0), 20, 0);
    Press(kVkA, frame < 30);
}

void FlyShotDown(const GameState& game, uint32_t frame) {
    ReleaseAll();
    // Straight on into an enemy's fire, and no god mode; climbing a little, so that
    // the shaking of a damaged helicopter does not bring it down first.
    (void)game;
    (void)frame;
    headless::SetMouse(160, 170, 0);
}

void FlyToggles(const GameState& game, uint32_t frame) {
    ReleaseAll();
    (void)game;
    const uint32_t t = frame % 200;
    headless::SetMouse(160 + (t < 100 ? 20 : -20), 120, 0);
    Press(kVkH, t == 20 || t == 60);              // the map, then the view
    Press(kVkC, t == 80 || t == 81 || t == 120);  // held two frames: off and on again
    Press(kVkReturn, t == 140 || t == 170);       // god mode on and off
    Press(kVkE, t >= 100 && t < 104);
    Press(kVkW, t >= 150 && t < 152);
    Press(kVkA, t >= 30 && t < 40);
    Press(kVkS, t >= 160 && t < 170);
    Press(kVkLeft, t >= 180 && t < 185);
    Press(kVkUp, t >= 185 && t < 190);
    Press(kVkRightControl, t % 50 == 5);
    Press(kVkEscape, frame >= 800);
}

void FlyVictory(const GameState& game, uint32_t frame) {
    ReleaseAll();
    if (frame == 0) {  // the end screen: a key after a while
        headless::TypeKeyAfterPolls(400);
        return;
    }
    Press(kVkReturn, frame == 2);
    Press(kVkE, frame >= 3 && frame < 12);
    Hunt(game, frame, true);
}

void FlyTour(const GameState& game, uint32_t frame) {
    ReleaseAll();
    (void)game;
    // A long flight at full throttle, banking through wide turns, climbing and
    // diving, firing now and then: the benchmark's flight.
    Press(kVkReturn, frame == 2);
    Press(kVkA, frame >= 10 && frame < 60);
    const double turn = std::sin(frame / 150.0) * 90;
    const double climb = std::sin(frame / 97.0) * 60;
    headless::SetMouse(Clamp(160 + turn, 0, 420), Clamp(120 + climb, 20, 220),
                       frame % 7 == 0 ? 1 : 0);
    Press(kVkSpace, frame % 45 < 2);
    Press(kVkH, frame == 700 || frame == 760);
    Press(kVkEscape, frame >= 2000);
}

const Pilot kPilots[] = {
    {"calm", "a calm flight over houses, turning left and right, then Escape", 59, FlyCalm},
    {"fight", "god mode, the lock range up, a gun and missile hunt that destroys enemies", 20,
     FlyFight},
    {"crash", "nose down with the throttle open into the ground, no god mode", 15, FlyCrash},
    {"shot_down", "straight on under enemy fire without god mode until shot down", 7, FlyShotDown},
    {"toggles", "map, cockpit frame, god mode, lock range, throttle, arrows and the gun", 26,
     FlyToggles},
    {"victory", "a god-mode hunt until no enemy is left, then the victory spin", 20, FlyVictory},
    {"tour", "2,000 frames of god-mode flight, turning, climbing and firing: the benchmark", 59,
     FlyTour},
};

const Pilot* currentPilot = nullptr;

constexpr uint32_t kMostFrames = 4000;  // a pilot that gets nowhere stops here

void Steer(const GameState& game, uint32_t frame) {
    currentPilot->fly(game, frame);
    if (frame >= kMostFrames) Press(kVkEscape, true);
}

// The flights that go back in time: god mode, wide turns and the gun; each time
// the flight comes back to a frame it had flown (a rewind, a loaded state), the
// pilot turns the other way.
struct TimePilot {
    uint32_t lastFrame;
    int pass;
    uint32_t rewindAt;  // frame of the first pass whose end Backspace is held, and
    uint32_t ticks;     // the rewind's ticks
    uint32_t saveAt;    // F5 in the first pass, F9 later
    uint32_t loadAt;
    uint32_t escapeAt;
};
TimePilot timePilot;

void FlyThroughTime(const GameState&, uint32_t frame) {
    ReleaseAll();
    headless::PressKey(Key::Backspace, false);
    headless::PressKey(Key::F5, false);
    headless::PressKey(Key::F9, false);
    if (frame == 0) return;
    TimePilot& pilot = timePilot;
    if (frame <= pilot.lastFrame) ++pilot.pass;
    pilot.lastFrame = frame;
    const double side = pilot.pass % 2 == 0 ? 1 : -1;
    const double turn = side * std::sin(frame / 80.0) * 70;
    headless::SetMouse(Clamp(160 + turn, 0, 420), Clamp(120 + std::sin(frame / 53.0) * 40, 20, 220),
                       frame % 5 == 0 ? 1 : 0);
    Press(kVkReturn, frame == 2);
    Press(kVkA, frame >= 10 && frame < 40);
    if (pilot.pass == 0 && frame == pilot.rewindAt) {
        headless::PressKey(Key::Backspace, true);
        // This frame's own pause, then the ticks of the rewind.
        headless::ReleaseKeyAfterDelays(Key::Backspace, 1 + pilot.ticks);
    }
    if (pilot.pass == 0) headless::PressKey(Key::F5, frame == pilot.saveAt);
    if (pilot.pass == 0) headless::PressKey(Key::F9, frame == pilot.loadAt);
    Press(kVkEscape, pilot.pass > 0 && frame >= pilot.escapeAt);
}

// Writes the demo's line in expected.txt and says what it holds.
bool Describe(FILE* expected, const std::string& path, const char* name, const char* what) {
    static Demo demo;
    DemoError error = {};
    if (!ReadDemoFile(path, demo, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.message);
        return false;
    }
    const DemoCheckpoint& last = demo.checkpoints.back();
    std::fprintf(expected, "%s %u %016" PRIx64 " %016" PRIx64 "\n", name, demo.header.frameCount,
                 last.pictureHash, last.numbersHash);
    std::printf("%-10s %5u frames, assists 0x%02x: %s\n", name, demo.header.frameCount,
                demo.header.assists, what);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    FILE* expected = std::fopen((folder + "/expected.txt").c_str(), "w");
    if (expected == nullptr) {
        std::perror("expected.txt");
        return 1;
    }
    std::fprintf(expected,
                 "# Written by tools/record_corpus: name, frames, final picture hash, final "
                 "numbers hash.\n");
    static GameState game;
    static DemoWriter writer;
    for (const Pilot& pilot : kPilots) {
        headless::Reset();
        ConfigureSession(SessionSettings{});  // the default front end: one press, one toggle
        headless::SetSeed(pilot.seed);
        headless::SetMouse(160, 120, 0);
        const std::string path = folder + "/" + pilot.name + ".demo";
        currentPilot = &pilot;
        // The first seven demos stay in the format they were recorded in.
        PilotedFlight<decltype(&Steer)> recording{{.timeline = ProgramTimeline({}),
                                                   .writer = &writer,
                                                   .recordPath = path,
                                                   .force = true,
                                                   .demoFormat = 1},
                                                  &Steer};
        const GameRun run = RunGameLoop(game, recording);
        if (!recording.finished) return 1;
        static Demo demo;
        DemoError error = {};
        if (!ReadDemoFile(path, demo, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.message);
            return 1;
        }
        const DemoCheckpoint& last = demo.checkpoints.back();
        std::fprintf(expected, "%s %u %016" PRIx64 " %016" PRIx64 "\n", pilot.name,
                     demo.header.frameCount, last.pictureHash, last.numbersHash);
        std::printf("%-10s %5u frames, %2d enemies left, health %3d, spin %s: %s\n", pilot.name,
                    run.frames, game.enemiesLeft, game.health,
                    demo.header.spinPasses == kNoSpinPasses ? "none" : "yes", pilot.what);
    }

    // Version 2: a flight rewound 6 s from frame 300, and one flown on from the state
    // saved at frame 200 once it reached frame 350.
    const TimePilot timeFlights[] = {{0, 0, 300, 60, 0, 0, 600}, {0, 0, 0, 0, 200, 350, 500}};
    const char* const timeNames[] = {"rewound", "loaded"};
    const char* const timeWhat[] = {
        "god-mode turns, 6 s rewound from frame 300, then turning the other way",
        "god-mode turns, saved at frame 200 (F5), on from there at frame 350 (F9)"};
    for (int i = 0; i < 2; ++i) {
        headless::Reset();
        SessionSettings settings;
        settings.saveFile = folder + "/" + timeNames[i] + ".state";
        ConfigureSession(settings);
        headless::SetSeed(59);
        timePilot = timeFlights[i];
        const std::string path = folder + "/" + timeNames[i] + ".demo";
        PilotedFlight<decltype(&FlyThroughTime)> flight{
            {.timeline = ProgramTimeline({}), .writer = &writer, .recordPath = path, .force = true},
            &FlyThroughTime};
        RunGameLoop(game, flight);
        std::remove(settings.saveFile.c_str());
        if (!flight.finished || !Describe(expected, path, timeNames[i], timeWhat[i])) return 1;
    }

    // Version 2: the calm flight taken over at frame 300 (T), then full throttle and
    // Escape 150 frames later.
    headless::Reset();
    ConfigureSession(SessionSettings{});
    static Demo calm;
    DemoError error = {};
    if (!ReadDemoFile(folder + "/calm.demo", calm, error)) {
        std::fprintf(stderr, "calm.demo: %s\n", error.message);
        return 1;
    }
    headless::PressKeyAtFrame(Key::T, 300);
    headless::PressKeyAtFrame(Key::A, 320);
    headless::PressKeyAtFrame(Key::Escape, 450);
    const std::string taken = folder + "/taken_over.demo";
    FlightMode flight{
        .timeline = ProgramTimeline({}), .writer = &writer, .recordPath = taken, .force = true};
    const PlayerOutcome outcome = PlayWithControls(calm, *flight.timeline, 0, flight);
    if (!outcome.tookOver || !flight.finished ||
        !Describe(expected, taken, "taken_over",
                  "the calm flight taken over at frame 300, full throttle, Escape at 450")) {
        return 1;
    }
    std::fclose(expected);
    return 0;
}
