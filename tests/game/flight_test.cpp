#include <algorithm>
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

// The flight state before one UpdateFlight, with a fixed aim offset.
struct FlightCase {
    const char* name;
    int16_t sightX, sightY, speed;
    double heading, altitude;
    double headingAfter, altitudeAfter, posXAfter, posYAfter;
    int16_t speedAfter;
};

class Flight : public StartedGame {
protected:
    void Fly(const FlightCase& c) {
        game.sightX = c.sightX;
        game.sightY = c.sightY;
        game.speed = c.speed;
        game.heading = c.heading;
        game.altitude = c.altitude;
        game.posX = game.posY = 5000.0;
        UpdateFlight(game);
    }
};

TEST_F(Flight, OneUpdate) {
    const FlightCase cases[] = {
        // Centre aim: no turn, no climb; south lowers posY by 8 and drifts east by 1.
        {"centre south", 0, 0, 600, 180.0, 3000.0, 180.0, 3000.0, 4999.0, 4992.0, 600},
        {"centre north", 0, 0, 600, 0.0, 3000.0, 0.0, 3000.0, 5000.0, 5007.0, 600},
        {"full up at 2000 descends 100", 0, 100, 2000, 0.0, 3000.0, 0.0, 2900.0, 5000.0, 5025.0,
         2000},
        {"full down at 2000 climbs 100", 0, -100, 2000, 0.0, 3000.0, 0.0, 3100.0, 5000.0, 5025.0,
         2000},
        {"speed 10 sinks 45", 0, 0, 10, 0.0, 3000.0, 0.0, 2955.0, 5000.0, 5000.0, 10},
        {"speed 10 best climb", 0, -100, 10, 0.0, 3000.0, 0.0, 2955.5, 5000.0, 5000.0, 10},
        // The tiny sine times 0.125 is below the precision of 5000: no drift here.
        {"speed 10 south still moves", 0, 0, 10, 180.0, 3000.0, 180.0, 3000.0 - 45, 5000.0, 4999.0,
         10},
        {"above the ceiling zeroes the speed", 0, -100, 2000, 0.0, 24950.0, 0.0, 25000.0, 5000.0,
         5025.0, 0},
    };
    for (const FlightCase& c : cases) {
        Fly(c);
        EXPECT_DOUBLE_EQ(game.heading, c.headingAfter) << c.name;
        EXPECT_DOUBLE_EQ(game.altitude, c.altitudeAfter) << c.name;
        EXPECT_DOUBLE_EQ(game.posX, c.posXAfter) << c.name;
        EXPECT_DOUBLE_EQ(game.posY, c.posYAfter) << c.name;
        EXPECT_EQ(game.speed, c.speedAfter) << c.name;
    }
}

TEST_F(Flight, SteeringTermsAndTurnRate) {
    Fly({"full right", 260, 0, 2000, 10.0, 3000.0, 0, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(game.rollTerm, static_cast<double>(260 / 1.2L));
    EXPECT_DOUBLE_EQ(game.pitchTerm, 0.0);
    EXPECT_NEAR(game.heading, 10.0 + 9.027, 0.001);
    EXPECT_DOUBLE_EQ(game.travelPerFrame, 25.0);
}

TEST_F(Flight, HeadingBoundsReplaceTheValue) {
    // rollTerm / 600 * travel: sightX 12 gives 10, and 10 / 600 * 25 is about 0.4167.
    Fly({"past 359", 12, 0, 2000, 359.0, 3000.0, 0, 0, 0, 0, 0});
    EXPECT_EQ(game.heading, 0.0);
    Fly({"below 0", -12, 0, 2000, 0.2, 3000.0, 0, 0, 0, 0, 0});
    EXPECT_EQ(game.heading, 359.0);
    Fly({"359 itself stays", 0, 0, 600, 359.0, 3000.0, 0, 0, 0, 0, 0});
    EXPECT_EQ(game.heading, 359.0);
}

TEST_F(Flight, NoShakeAt30Health) {
    game.health = 30;
    Fly({"steady", 0, 0, 600, 0.0, 3000.0, 0, 0, 0, 0, 0});
    EXPECT_EQ(game.altitude, 3000.0);
    EXPECT_EQ(game.speed, 600);
    EXPECT_EQ(game.rollTerm, 0.0);
}

TEST_F(Flight, Below30HealthAltitudeSpeedAndRollShakeWithinTheirRanges) {
    // Altitude by -420 to +379, speed by -21 to +18, the roll term by -12 to +11.
    int altitudeLow = 1000, altitudeHigh = -1000, speedLow = 1000, speedHigh = -1000;
    double rollLow = 1000, rollHigh = -1000;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        headless::SetSeed(seed);
        Randomize();
        game.health = 29;
        Fly({"shake", 0, 0, 600, 0.0, 3000.0, 0, 0, 0, 0, 0});
        const int altitudeShake = static_cast<int>(game.altitude) - 3000;
        EXPECT_EQ(game.altitude, 3000.0 + altitudeShake) << "whole units";
        altitudeLow = std::min(altitudeLow, altitudeShake);
        altitudeHigh = std::max(altitudeHigh, altitudeShake);
        speedLow = std::min(speedLow, game.speed - 600);
        speedHigh = std::max(speedHigh, game.speed - 600);
        rollLow = std::min(rollLow, game.rollTerm);
        rollHigh = std::max(rollHigh, game.rollTerm);
    }
    EXPECT_GE(altitudeLow, -420);
    EXPECT_LE(altitudeLow, -400);
    EXPECT_LE(altitudeHigh, 379);
    EXPECT_GE(altitudeHigh, 359);
    EXPECT_EQ(speedLow, -21);
    EXPECT_EQ(speedHigh, 18);
    EXPECT_EQ(rollLow, -12.0);
    EXPECT_EQ(rollHigh, 11.0);
}

TEST_F(Flight, LimitsCapAltitudeAndFloorSpeed) {
    struct Case {
        double altitude;
        int16_t speed;
        double altitudeAfter;
        int16_t speedAfter;
    };
    const Case cases[] = {{24999.0, 600, 24500.0, 600},
                          {24500.0, 9, 24500.0, 10},
                          {3000.0, 0, 3000.0, 10},
                          {3000.0, 2100, 3000.0, 2100}};
    for (const Case& c : cases) {
        game.altitude = c.altitude;
        game.speed = c.speed;
        ApplyFlightLimits(game);
        EXPECT_EQ(game.altitude, c.altitudeAfter);
        EXPECT_EQ(game.speed, c.speedAfter);
    }
}

TEST_F(Flight, BoundaryMessages) {
    struct Case {
        double posX, posY;
        const char* message;
    };
    const Case cases[] = {
        {1000, 5000, ""},
        {999, 5000, "MERGI LA VEST"},
        {9000, 5000, ""},
        {9001, 5000, "MERGI LA EST"},
        {5000, 999, "MERGI LA NORD"},
        {5000, 9001, "MERGI LA SUD"},
        {500, 500, "MERGI LA VEST"},
        {9500, 200, "MERGI LA EST"},
        {5000, 5000, ""},
    };
    for (const Case& c : cases) {
        game.posX = c.posX;
        game.posY = c.posY;
        UpdateBoundaryMessage(game);
        EXPECT_EQ(AsStringView(game.messageText), c.message) << c.posX << ", " << c.posY;
    }
}

TEST_F(Flight, CompassWindows) {
    struct Case {
        double heading;
        const char* window;
    };
    const Case cases[] = {{0.0, "--N--"},   {9.99, "--N--"},  {45.0, "--NE-"},
                          {90.0, "--E--"},  {180.0, "--S--"}, {189.9, "--S--"},
                          {270.0, "--V--"}, {350.0, "---N-"}, {359.0, "---N-"}};
    for (const Case& c : cases) {
        game.heading = c.heading;
        UpdateCompassText(game);
        EXPECT_EQ(AsStringView(game.statusText), c.window) << c.heading;
    }
}

int CountColour(const uint8_t* page, int column, int fromRow, int toRow, uint8_t colour) {
    int count = 0;
    for (int row = fromRow; row <= toRow; ++row)
        count += page[row * 320 + column] == colour;
    return count;
}

TEST_F(Flight, LevelHorizonLiesOnRow130WithGroundBelow) {
    game.rollTerm = game.pitchTerm = 0.0;
    DrawHorizon(game);
    const uint8_t* page = headless::Page(headless::ActivePage());
    for (int column : {0, 1, 100, 318, 319}) {
        EXPECT_EQ(CountColour(page, column, 0, 129, 2), 0) << column;
        EXPECT_EQ(CountColour(page, column, 130, 199, 2), 70) << column;
    }
}

TEST_F(Flight, HorizonTiltsWithRollAndRisesWithPitch) {
    game.rollTerm = 20.0;  // left end lower, right end higher
    game.pitchTerm = 10.0;
    DrawHorizon(game);
    const uint8_t* page = headless::Page(headless::ActivePage());
    // Middle on row 130 - 10; ends at 130 + 20 - 10 and 130 - 20 - 10.
    EXPECT_EQ(page[120 * 320 + 160], 2);
    EXPECT_EQ(page[119 * 320 + 160], 0);
    EXPECT_EQ(page[140 * 320 + 0], 2);
    EXPECT_EQ(page[139 * 320 + 0], 0);
    EXPECT_EQ(page[101 * 320 + 318], 2);
    EXPECT_EQ(page[99 * 320 + 318], 0);
    // Rising to the right: the side fill paints the last plotted column whole.
    EXPECT_EQ(CountColour(page, 319, 0, 199, 2), 200);
}

TEST_F(Flight, HorizonAboveTheTopMakesTheWholeColumnGround) {
    // Rising to the right and leaving through the top: the columns past the exit are ground.
    game.rollTerm = 216.0;
    game.pitchTerm = 83.0;
    DrawHorizon(game);
    const uint8_t* page = headless::Page(headless::ActivePage());
    EXPECT_EQ(CountColour(page, 319, 0, 199, 2), 200);
    EXPECT_EQ(CountColour(page, 200, 0, 199, 2), 200);
    // At the left the line lies below the screen: that column stays dark.
    EXPECT_EQ(CountColour(page, 0, 0, 199, 2), 0);
}

}  // namespace
