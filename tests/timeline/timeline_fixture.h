// The demo corpus, played straight for reference, and timelines that reach its
// frames: shared by the timeline tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/checkpoints.h"
#include "demo/demo_format.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/input_tape.h"
#include "platform/session.h"
#include "timeline/timeline.h"

namespace timeline_test {

inline std::vector<std::string> CorpusNames() {
    std::ifstream list(std::string(ROTORFIRE_DEMO_CORPUS) + "/expected.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
}

inline void ReadCorpusDemo(const std::string& name, Demo& demo) {
    DemoError error = {};
    const std::string path = std::string(ROTORFIRE_DEMO_CORPUS) + "/" + name + ".demo";
    ASSERT_TRUE(ReadDemoFile(path, demo, error)) << path << ": " << error.message;
}

// The default front end on the headless backend, as the corpus was recorded.
inline void ResetHeadless() {
    headless::Reset();
    ConfigureSession(SessionSettings{});
}

// The picture and numbers after every frame of a demo played straight, from 1 on
// (index 0: frame 0, before any).
inline std::vector<DemoCheckpoint> PlayStraight(const Demo& demo) {
    static GameState game;
    ResetHeadless();
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    InitGame(game);
    std::vector<DemoCheckpoint> after = {TakeCheckpoint(0, game)};
    for (uint32_t frame = 1; frame <= demo.frames.size(); ++frame) {
        SetNextFrameInput(ToFrameInput(demo.frames[frame - 1]));
        RunFrame(game);
        after.push_back(TakeCheckpoint(frame, game));
    }
    SetTapeMode(TapeMode::Off);
    return after;
}

// The events of a demo played straight: the frames in which an enemy was hit,
// damage came, a missile left.
inline std::vector<FlightEvent> PlayedEvents(const Demo& demo) {
    static GameState game, before;
    ResetHeadless();
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    InitGame(game);
    std::vector<FlightEvent> events;
    const auto hit = [](const GameState& state) {
        int count = 0;
        for (const EnemyCraft& enemy : state.enemies)
            count += enemy.state != kIntact;
        return count;
    };
    for (uint32_t frame = 1; frame <= demo.frames.size(); ++frame) {
        before = game;
        SetNextFrameInput(ToFrameInput(demo.frames[frame - 1]));
        RunFrame(game);
        if (hit(game) > hit(before)) events.push_back({frame, FlightEventKind::EnemyHit});
        if (game.health < before.health) events.push_back({frame, FlightEventKind::PlayerHit});
        if (game.missileShots > before.missileShots) {
            events.push_back({frame, FlightEventKind::MissileFired});
        }
    }
    SetTapeMode(TapeMode::Off);
    return events;
}

// A fresh game of the demo's world on a timeline that holds the demo: only the
// keyframe of frame 0 so far.
inline void StartOnTimeline(const Demo& demo, Timeline& timeline, GameState& game) {
    ResetHeadless();
    UseSeed(demo.header.seed);
    InitGame(game);
    ASSERT_TRUE(OpenTimeline(timeline, TimelineLimits{}));
    StartTimeline(timeline, demo.header.seed, game);
    ASSERT_TRUE(LoadDemoFrames(timeline, demo, 0));
}

}  // namespace timeline_test
