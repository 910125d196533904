// The scenery pass skips the sort passes that would exchange nothing and ends each
// other pass at the farthest record of the rest; the array it leaves must be
// exactly the one that every exchange-sort pass in turn leaves.
#include <random>
#include <string>
#include <utility>

#include "tests/world/world_fixture.h"

namespace {

// The exchange sort as the game defines it, one pass per live record in index order.
void ReferenceSort(GameState& game) {
    for (int i = 0; i < kSceneryCount; ++i) {
        if (game.scenery[i].state >= kDestroyed) continue;
        for (int j = i + 1; j < kSceneryCount; ++j) {
            if (game.scenery[j].state >= kDestroyed) continue;
            if (game.scenery[j].distance > game.scenery[i].distance)
                std::swap(game.scenery[i], game.scenery[j]);
        }
    }
}

class SceneryOrder : public WorldTest {
protected:
    // One scenery pass leaves the records in the order that the plain passes leave
    // them in, measured from where the player is; `when` names the case.
    void ExpectThePlainOrder(const std::string& when) {
        GameState expected = game;
        for (SceneryObject& object : expected.scenery) {
            if (object.state < kDestroyed)
                object.distance = DistanceFromPlayer(game, object.x, object.y);
        }
        ReferenceSort(expected);
        UpdateScenery(game);
        for (int i = 0; i < kSceneryCount; ++i) {
            ASSERT_EQ(game.scenery[i].height, expected.scenery[i].height)
                << when << ", index " << i;
        }
    }
};

TEST_F(SceneryOrder, MatchesEveryExchangePassWithTiesAndDestroyedRecords) {
    std::mt19937 layout(99);
    for (int round = 0; round < 40; ++round) {
        // Few distinct positions make many ties; far positions keep drawing out of it.
        const int spread = round % 2 == 0 ? 4 : 400;
        for (int i = 0; i < kSceneryCount; ++i) {
            const auto x = static_cast<int16_t>(8000 + static_cast<int>(layout() % spread) * 7);
            const auto y = static_cast<int16_t>(8000 + static_cast<int>(layout() % spread) * 5);
            const int16_t state = layout() % 5 == 0 ? kDestroyed : kIntact;
            game.scenery[i] = {x, y, static_cast<int16_t>(i), Hill, state, 0.0};
        }
        if (round % 4 == 3) ReferenceSort(game);  // an already sorted array too
        ExpectThePlainOrder("round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

// The usual case: an array sorted last frame, which the player's move unsettles a
// little, so that records move a few places and passes end early.
TEST_F(SceneryOrder, MatchesEveryExchangePassFrameAfterFrameAsThePlayerMoves) {
    std::mt19937 layout(7);
    for (int i = 0; i < kSceneryCount; ++i) {
        // A coarse grid: many records at equal distances from any point.
        const auto x = static_cast<int16_t>(4000 + static_cast<int>(layout() % 20) * 100);
        const auto y = static_cast<int16_t>(4000 + static_cast<int>(layout() % 20) * 100);
        const int16_t state = layout() % 7 == 0 ? kDestroyed : kIntact;
        game.scenery[i] = {x, y, static_cast<int16_t>(i), Hill, state, 0.0};
    }
    for (int frame = 0; frame < 300; ++frame) {
        game.posX = 5000 + 3 * frame - (frame % 50) * (frame % 50);
        game.posY = 5000 + 7 * (frame % 90) - 2 * frame;
        ExpectThePlainOrder("frame " + std::to_string(frame));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
