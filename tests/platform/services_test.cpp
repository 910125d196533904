// Random numbers, the palette, input and time of the platform, through the
// headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

class ServicesTest : public ::testing::Test {
protected:
    // Each test starts from a reset headless backend: the tests below rely on no key down, the
    // mouse at zero, an empty key buffer and the virtual clock at zero.
    void SetUp() override {
        headless::Reset();
        InitGraph(15, 30001, "");
    }

    // Randomize takes the seed set by headless::SetSeed, so SetSeed has to come first for the
    // sequence to repeat.
    static void Seed(uint32_t seed) {
        headless::SetSeed(seed);
        Randomize();
    }

    // Fifty rolls in a std::array, so that two sequences compare whole with == and !=.
    static std::array<int32_t, 50> Rolls(int32_t range) {
        std::array<int32_t, 50> rolls{};
        for (int32_t& roll : rolls)
            roll = Random(range);
        return rolls;
    }
};

// Fifty rolls over 10000 values make a chance match between different seeds negligible, so the two
// inequalities test the seed and not luck.
TEST_F(ServicesTest, TheSameSeedGivesTheSameSequence) {
    Seed(123456);
    const auto first = Rolls(10000);
    Seed(123456);
    EXPECT_EQ(Rolls(10000), first);
    Seed(123457);
    EXPECT_NE(Rolls(10000), first);
    Seed(0);
    EXPECT_NE(Rolls(10000), first);
}

// Ranges of zero or less return 0 without drawing: after them, the rolls from seed 99 still match
// the fresh sequence.
TEST_F(ServicesTest, AnEmptyOrNegativeRangeGivesZeroAndRollsNothing) {
    Seed(99);
    const auto fresh = Rolls(1000);
    Seed(99);
    for (int32_t range : {0, -1, -1000, INT32_MIN})
        EXPECT_EQ(Random(range), 0) << range;
    EXPECT_EQ(Rolls(1000), fresh);
}

// Range 1 returns 0 but still draws, unlike range 0. After seed 7, Random(1) followed by
// Random(1000) must equal the second of two Random(1000) calls.
TEST_F(ServicesTest, RangeOneGivesZeroAndTakesOneRoll) {
    Seed(7);
    // The comma operator makes both calls in order and keeps the second result.
    const int32_t second = (Random(1000), Random(1000));
    Seed(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random(1), 0);
    Seed(7);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(1000), second);
}

// Each range gets 20000 rolls. At range 241, each value is expected about 83 times, so both ends
// should appear.
TEST_F(ServicesTest, RollsStayInRangeAndReachBothEnds) {
    Seed(2024);
    for (int32_t range : {2, 3, 7, 100, 241, 10000, 32767, 65536, INT32_MAX}) {
        int32_t low = INT32_MAX, high = -1;
        for (int i = 0; i < 20000; ++i) {
            int32_t roll = Random(range);
            ASSERT_GE(roll, 0) << range;
            ASSERT_LT(roll, range) << range;
            low = std::min(low, roll);
            high = std::max(high, roll);
        }
        // Wider ranges only need to come within 1% of each end. For range 10000 that means low <
        // 100 and high > 9900.
        if (range <= 241) {
            EXPECT_EQ(low, 0) << range;
            EXPECT_EQ(high, range - 1) << range;
        } else {
            // The extremes of a wide range are reached by neither end, but a
            // uniform roll spreads across it.
            EXPECT_LT(low, range / 100) << range;
            EXPECT_GT(high, range - range / 100) << range;
        }
    }
}

// There are 10000 rolls expected per bucket. The standard deviation is about sqrt(100000 × 0.1 ×
// 0.9) ≈ 95, so ±500 is roughly five deviations.
TEST_F(ServicesTest, RollsAreSpreadEvenly) {
    Seed(31337);
    int counts[10] = {};
    for (int i = 0; i < 100000; ++i)
        ++counts[Random(10)];
    for (int bucket = 0; bucket < 10; ++bucket) {
        EXPECT_GT(counts[bucket], 9500) << bucket;
        EXPECT_LT(counts[bucket], 10500) << bucket;
    }
}

// Packs an entry as 0xRRGGBB: red 0xA8, green 0x54 and blue 0 give 0xA85400.
uint32_t Rgb(uint8_t index) {
    const PaletteEntry& e = PaletteColour(index);
    return (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
}

TEST(PaletteTest, TheSixteenColoursAreTheStandardOnes) {
    const uint32_t expected[16] = {0x000000, 0x0000A8, 0x00A800, 0x00A8A8, 0xA80000, 0xA800A8,
                                   0xA85400, 0xA8A8A8, 0x545454, 0x5454FC, 0x54FC54, 0x54FCFC,
                                   0xFC5454, 0xFC54FC, 0xFCFC54, 0xFCFCFC};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Rgb(static_cast<uint8_t>(i)), expected[i]) << "colour " << i;
    }
}

TEST(PaletteTest, EntriesBeyondSixteenFollowTheDefaultPalette) {
    struct Entry {
        uint8_t index;
        uint32_t rgb;
    };
    const Entry entries[] = {
        {.index = 16, .rgb = 0x000000},  {.index = 17, .rgb = 0x141414},
        {.index = 23, .rgb = 0x606060},  {.index = 31, .rgb = 0xFCFCFC},  // greys
        {.index = 32, .rgb = 0x0000FC},  {.index = 36, .rgb = 0xFC00FC},
        {.index = 40, .rgb = 0xFC0000},  {.index = 44, .rgb = 0xFCFC00},  // bright wheel
        {.index = 48, .rgb = 0x00FC00},  {.index = 52, .rgb = 0x00FCFC},
        {.index = 55, .rgb = 0x0040FC},  {.index = 56, .rgb = 0x7C7CFC},
        {.index = 64, .rgb = 0xFC7C7C},  {.index = 80, .rgb = 0xB4B4FC},
        {.index = 104, .rgb = 0x000070}, {.index = 176, .rgb = 0x000040},  // paler, darker
        {.index = 247, .rgb = 0x2C3040},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(Rgb(e.index), e.rgb) << "entry " << int{e.index};
    // The last eight entries must read as black.
    for (int i = 248; i < 256; ++i)
        EXPECT_EQ(Rgb(static_cast<uint8_t>(i)), 0u) << "entry " << i;
}

// A key that is up reads 0. A key that is down reads negative, with bit 0x8000 set. Codes outside
// the key range, such as -1 and 100000, read 0 and do not fail.
TEST_F(ServicesTest, AKeyReadsAsDownOnlyWhileItIsDown) {
    const int keys[] = {
        kVkEscape, kVkReturn,       kVkH,     kVkC, kVkS, kVkA, kVkUp, kVkDown, kVkLeft,
        kVkRight,  kVkRightControl, kVkSpace, kVkW, kVkE};
    for (int key : keys)
        EXPECT_EQ(GetAsyncKeyState(key), 0) << key;
    headless::SetKey(kVkSpace, true);
    for (int key : keys) {
        const int16_t state = GetAsyncKeyState(key);
        if (key == kVkSpace) {
            EXPECT_LT(state, 0);
            EXPECT_NE(static_cast<uint16_t>(state) & 0x8000u, 0u);
        } else {
            EXPECT_EQ(state, 0) << key;
        }
    }
    headless::SetKey(kVkSpace, false);
    EXPECT_EQ(GetAsyncKeyState(kVkSpace), 0);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(100000), 0);
}

// Before any SetMouse all three outputs are 0, even though they were preset to -1. Afterwards the
// button mask comes back as given: 1|4 reads 5.
TEST_F(ServicesTest, TheMouseReadsZeroBeforeItsFirstEventThenItsLatestState) {
    int32_t x = -1, y = -1, buttons = -1;
    GetMouseState(x, y, buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(buttons, 0);
    headless::SetMouse(639, 399, 1 | 4);
    GetMouseState(x, y, buttons);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 399);
    EXPECT_EQ(buttons, 5);
}

// KeyPressed only looks and never takes a key, so it stays true until FlushKeyBuffer.
TEST_F(ServicesTest, KeyPressedStaysTrueUntilTheBufferIsFlushed) {
    EXPECT_FALSE(KeyPressed());
    headless::TypeKey();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(KeyPressed());  // nothing reads the key
    FlushKeyBuffer();
    EXPECT_FALSE(KeyPressed());

    // The buffer holds at most 64 keys, so 6 of the 70 typed are not kept.
    for (int i = 0; i < 70; ++i)
        headless::TypeKey();
    EXPECT_EQ(headless::KeyBufferCount(), 64);
    FlushKeyBuffer();
    EXPECT_EQ(headless::KeyBufferCount(), 0);
    EXPECT_FALSE(KeyPressed());
}

// TypeKeyAfterPolls(3) makes the key appear on the third KeyPressed call, and it stays there.
TEST_F(ServicesTest, AKeyTypedAfterSomePollsArrivesOnThatPoll) {
    headless::TypeKeyAfterPolls(3);
    EXPECT_FALSE(KeyPressed());
    EXPECT_FALSE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(headless::KeyBufferCount(), 1);

    // A flush before the key arrives does not cancel it.
    FlushKeyBuffer();
    // The pending key survives the flush and arrives on the second poll after it.
    headless::TypeKeyAfterPolls(2);
    FlushKeyBuffer();
    EXPECT_FALSE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
}

// Delay adds its argument to the virtual clock: 50 + 0 + 50 gives 100.
TEST_F(ServicesTest, DelayAdvancesTheVirtualClock) {
    EXPECT_EQ(headless::ElapsedMs(), 0u);
    Delay(50);
    Delay(0);
    Delay(50);
    EXPECT_EQ(headless::ElapsedMs(), 100u);
}

}  // namespace
