// Reaching any frame of a flight along its timeline shows the very picture and
// numbers that playing straight there shows, for every demo of the corpus, from a
// cold timeline or one its background scan filled, and one frame back again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/timeline/timeline_fixture.h"

namespace {

using timeline_test::PlayStraight;
using timeline_test::ReadCorpusDemo;
using timeline_test::StartOnTimeline;

bool Same(const DemoCheckpoint& a, const DemoCheckpoint& b) {
    return a.pictureHash == b.pictureHash && a.numbersHash == b.numbersHash;
}

// The first frame, the keyframes' edges, frames drawn at random, and the last.
std::vector<uint32_t> FramesToReach(uint32_t frames, uint32_t seed) {
    std::vector<uint32_t> targets = {1, 19, 20, 21, 40, 41, frames};
    std::mt19937 draw(seed);
    for (int i = 0; i < 6; ++i)
        targets.push_back(1 + draw() % frames);
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [&](uint32_t frame) { return frame > frames; }),
                  targets.end());
    return targets;
}

TEST(Seek, EveryCorpusDemoReachesItsFramesAsPlayedStraightAndStepsBack) {
    static Timeline timeline;
    static GameState game;
    static Demo demo;
    static TimelineScan scan;
    for (const std::string& name : timeline_test::CorpusNames()) {
        SCOPED_TRACE(name);
        ReadCorpusDemo(name, demo);
        const std::vector<DemoCheckpoint> straight = PlayStraight(demo);
        const auto frames = static_cast<uint32_t>(demo.frames.size());
        for (bool scanned : {false, true}) {
            SCOPED_TRACE(scanned ? "after the background scan" : "from a cold timeline");
            StartOnTimeline(demo, timeline, game);
            if (scanned) {
                StartScan(scan, game);
                while (ScanAhead(timeline, scan, game, 100)) {
                }
                EXPECT_EQ(timeline.keyframes.count, frames / kKeyframeInterval + 1);
            }
            uint32_t current = 0;
            for (uint32_t target : FramesToReach(frames, frames)) {
                SCOPED_TRACE(target);
                ASSERT_TRUE(SeekTimeline(timeline, game, current, target));
                current = target;
                EXPECT_TRUE(Same(TakeCheckpoint(target, game), straight[target]));
                if (target == 1) continue;
                ASSERT_TRUE(SeekTimeline(timeline, game, current, target - 1));
                current = target - 1;
                EXPECT_TRUE(Same(TakeCheckpoint(target - 1, game), straight[target - 1]))
                    << "one frame back";
            }
            EXPECT_FALSE(timeline.outOfStep) << "every checkpoint met on the way";
        }
    }
}

// The scan finds what happens in a flight, frame by frame, as playing it shows.
TEST(Seek, TheScanMarksTheHitsAndMissilesAsPlayingShowsThem) {
    static Timeline timeline;
    static GameState game;
    static Demo demo;
    static TimelineScan scan;
    int kinds[3] = {};
    for (const char* name : {"fight", "tour"}) {
        SCOPED_TRACE(name);
        ReadCorpusDemo(name, demo);
        const std::vector<FlightEvent> expected = timeline_test::PlayedEvents(demo);
        StartOnTimeline(demo, timeline, game);
        StartScan(scan, game);
        while (ScanAhead(timeline, scan, game, 37)) {
        }
        ASSERT_EQ(timeline.eventCount, expected.size());
        for (uint32_t i = 0; i < timeline.eventCount; ++i) {
            EXPECT_EQ(timeline.events[i].frame, expected[i].frame);
            EXPECT_EQ(timeline.events[i].kind, expected[i].kind);
            ++kinds[static_cast<int>(expected[i].kind)];
        }
    }
    EXPECT_GT(kinds[0], 0) << "enemies hit";
    EXPECT_GT(kinds[2], 0) << "missiles fired";
}

// A scan between frames leaves the game where it was: the frames after it, and the
// picture on display, are those of a flight without it.
TEST(Seek, AScanBetweenFramesLeavesThePlayedFrameAsItWas) {
    static Timeline timeline;
    static GameState game;
    static Demo demo;
    static TimelineScan scan;
    ReadCorpusDemo("toggles", demo);
    const std::vector<DemoCheckpoint> straight = PlayStraight(demo);
    StartOnTimeline(demo, timeline, game);
    StartScan(scan, game);
    SetTapeMode(TapeMode::Play);
    for (uint32_t frame = 1; frame <= 300; ++frame) {
        SetNextFrameInput(ToFrameInput(demo.frames[frame - 1]));
        RunFrame(game);
        ScanAhead(timeline, scan, game, 50);
        ASSERT_TRUE(Same(TakeCheckpoint(frame, game), straight[frame])) << frame;
    }
    SetTapeMode(TapeMode::Off);
}

}  // namespace
