// The keyframe store: a snapshot every 20 frames in bounded memory, thinned out as
// a flight outgrows it, and what a snapshot puts back.
#include "timeline/keyframes.h"

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/page_hash.h"
#include "platform/platform.h"
#include "tests/support/scripted_flight.h"

namespace {

// A store of room for 8 keyframes, and a game to snapshot whose frame number is
// written into it, so that a keyframe tells which frame it came from.
class KeyframeStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = {};
        ASSERT_TRUE(OpenKeyframeStore(store, 8 * (sizeof(Snapshot) + sizeof(bool))));
        ASSERT_EQ(store.capacity, 8u);
    }
    void TearDown() override { CloseKeyframeStore(store); }

    void Put(uint32_t frame) {
        game.score = static_cast<int16_t>(frame);
        PutKeyframe(store, frame, game);
    }

    // The frame of the keyframe at or before frame, or -1.
    int64_t Found(uint32_t frame) {
        uint32_t at = 0;
        const Snapshot* snapshot = KeyframeAtOrBefore(store, frame, at);
        if (snapshot == nullptr) return -1;
        EXPECT_EQ(snapshot->game.score, static_cast<int16_t>(at));
        return at;
    }

    KeyframeStore store;
    GameState game;
};

TEST_F(KeyframeStoreTest, KeepsEveryTwentiethFrameAndFindsTheLatestBefore) {
    for (uint32_t frame = 0; frame <= 140; ++frame) {
        if (KeyframeDue(store, frame)) Put(frame);
    }
    EXPECT_EQ(store.count, 8u);
    EXPECT_EQ(store.interval, 20u);
    EXPECT_EQ(Found(0), 0);
    EXPECT_EQ(Found(19), 0);
    EXPECT_EQ(Found(20), 20);
    EXPECT_EQ(Found(139), 120);
    EXPECT_EQ(Found(5000), 140);
    EXPECT_EQ(KeyframeBytes(store), 8 * sizeof(Snapshot));
}

TEST_F(KeyframeStoreTest, AFlightLongerThanTheStoreThinsItOutTwiceAsSparse) {
    for (uint32_t frame = 0; frame <= 160; frame += 20)
        Put(frame);
    // Frame 160 did not fit: every second keyframe went, and the grid is 40 frames.
    EXPECT_EQ(store.interval, 40u);
    EXPECT_EQ(store.count, 5u);
    EXPECT_EQ(Found(159), 120);
    EXPECT_EQ(Found(79), 40);
    EXPECT_EQ(Found(200), 160);
    EXPECT_FALSE(KeyframeDue(store, 180)) << "off the new grid";
    EXPECT_TRUE(KeyframeDue(store, 200));
    for (uint32_t frame = 200; frame <= 640; frame += 40)
        Put(frame);
    EXPECT_EQ(store.interval, 160u);
    EXPECT_LE(store.count, store.capacity);
    EXPECT_EQ(Found(639), 480);
    EXPECT_EQ(Found(100), 0);
}

TEST_F(KeyframeStoreTest, DroppingAfterAFrameForgetsOnlyThoseLater) {
    for (uint32_t frame = 0; frame <= 140; frame += 20)
        Put(frame);
    DropKeyframesAfter(store, 60);
    EXPECT_EQ(store.count, 4u);
    EXPECT_EQ(Found(139), 60);
    EXPECT_TRUE(KeyframeDue(store, 80));
    ClearKeyframes(store);
    EXPECT_EQ(Found(1000), -1);
}

TEST(Snapshot, PutBackTheFramesAfterItRunAsTheyDid) {
    static GameState game;
    scripted_flight::Start(game);
    for (int frame = 0; frame < 100; ++frame) {
        scripted_flight::SetInputs(frame);
        RunFrame(game);
    }
    static Snapshot snapshot;
    TakeSnapshot(game, snapshot);
    uint64_t first = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            // Whatever happened since, including other draws of the random numbers.
            for (int i = 0; i < 1000; ++i)
                Random(100);
            RestoreSnapshot(snapshot, game, false);
        }
        uint64_t hash = kFnvOffsetBasis;
        for (int frame = 100; frame < 300; ++frame) {
            scripted_flight::SetInputs(frame);
            RunFrame(game);
            hash = FnvAddPage(hash, headless::Page(game.shownPage));
        }
        if (pass == 0) {
            first = hash;
        } else {
            EXPECT_EQ(hash, first);
        }
    }
}

}  // namespace
