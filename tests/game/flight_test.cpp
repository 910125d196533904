/*
 * Checks the flight step and its pieces on a game started by the StartedGame fixture: one
 * UpdateFlight from a chosen aim offset, speed, heading and altitude; the steering terms and
 * heading bounds; the random shake at low health; ApplyFlightLimits; the boundary message; the
 * compass window; and DrawHorizon, read back from the headless active page. Fly puts the plane at
 * (5000, 5000) before each update, so expected positions are absolute, and fields it leaves alone,
 * such as health, keep what the test or the started game set.
 */
#include <algorithm>
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

// The flight state before one UpdateFlight, with a fixed aim offset.
struct FlightCase {
    const char* name;
    // sightX and sightY are the aim offsets UpdateFlight reads; the After fields are what one
    // update should leave.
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

// Travel per frame is speed / 80, 25 at 2000 and 0.125 at 10, as travelPerFrame and the expected
// posY show. A full up or down aim moves altitude 100 at speed 2000 and 0.5 at speed 10, so the
// climb scales with speed; at low speed a sink is added, 45 at speed 10 (2955.5 = 3000 - 45 +
// 0.5), and none shows at 600 or 2000.
TEST_F(Flight, OneUpdate) {
    const FlightCase cases[] = {
        // Centre aim: no turn, no climb; south lowers posY by 8 and drifts east by 1.
        {.name = "centre south",
         .sightX = 0,
         .sightY = 0,
         .speed = 600,
         .heading = 180.0,
         .altitude = 3000.0,
         .headingAfter = 180.0,
         .altitudeAfter = 3000.0,
         .posXAfter = 4999.0,
         .posYAfter = 4992.0,
         .speedAfter = 600},
        {.name = "centre north",
         .sightX = 0,
         .sightY = 0,
         .speed = 600,
         .heading = 0.0,
         .altitude = 3000.0,
         .headingAfter = 0.0,
         .altitudeAfter = 3000.0,
         .posXAfter = 5000.0,
         .posYAfter = 5007.0,
         .speedAfter = 600},
        {.name = "full up at 2000 descends 100",
         .sightX = 0,
         .sightY = 100,
         .speed = 2000,
         .heading = 0.0,
         .altitude = 3000.0,
         .headingAfter = 0.0,
         .altitudeAfter = 2900.0,
         .posXAfter = 5000.0,
         .posYAfter = 5025.0,
         .speedAfter = 2000},
        {.name = "full down at 2000 climbs 100",
         .sightX = 0,
         .sightY = -100,
         .speed = 2000,
         .heading = 0.0,
         .altitude = 3000.0,
         .headingAfter = 0.0,
         .altitudeAfter = 3100.0,
         .posXAfter = 5000.0,
         .posYAfter = 5025.0,
         .speedAfter = 2000},
        {.name = "speed 10 sinks 45",
         .sightX = 0,
         .sightY = 0,
         .speed = 10,
         .heading = 0.0,
         .altitude = 3000.0,
         .headingAfter = 0.0,
         .altitudeAfter = 2955.0,
         .posXAfter = 5000.0,
         .posYAfter = 5000.0,
         .speedAfter = 10},
        {.name = "speed 10 best climb",
         .sightX = 0,
         .sightY = -100,
         .speed = 10,
         .heading = 0.0,
         .altitude = 3000.0,
         .headingAfter = 0.0,
         .altitudeAfter = 2955.5,
         .posXAfter = 5000.0,
         .posYAfter = 5000.0,
         .speedAfter = 10},
        // The tiny sine times 0.125 is below the precision of 5000: no drift here.
        {.name = "speed 10 south still moves",
         .sightX = 0,
         .sightY = 0,
         .speed = 10,
         .heading = 180.0,
         .altitude = 3000.0,
         .headingAfter = 180.0,
         .altitudeAfter = 3000.0 - 45,
         .posXAfter = 5000.0,
         .posYAfter = 4999.0,
         .speedAfter = 10},
        {.name = "above the ceiling zeroes the speed",
         .sightX = 0,
         .sightY = -100,
         .speed = 2000,
         .heading = 0.0,
         .altitude = 24950.0,
         .headingAfter = 0.0,
         .altitudeAfter = 25000.0,
         .posXAfter = 5000.0,
         .posYAfter = 5025.0,
         .speedAfter = 0},
    };
    // The ceiling row climbs 100 from 24950 yet expects 25000 and speed 0: the update holds
    // altitude at 25000 and takes the speed away.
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
    // rollTerm is sightX / 1.2, about 216.67 for 260; the heading then turns by rollTerm / 600 *
    // travel, 216.67 / 600 * 25, about 9.027.
    EXPECT_DOUBLE_EQ(game.rollTerm, static_cast<double>(260 / 1.2L));
    EXPECT_DOUBLE_EQ(game.pitchTerm, 0.0);
    EXPECT_NEAR(game.heading, 10.0 + 9.027, 0.001);
    EXPECT_DOUBLE_EQ(game.travelPerFrame, 25.0);
}

TEST_F(Flight, HeadingBoundsReplaceTheValue) {
    // rollTerm / 600 * travel: sightX 12 gives 10, and 10 / 600 * 25 is about 0.4167.
    Fly({"past 359", 12, 0, 2000, 359.0, 3000.0, 0, 0, 0, 0, 0});
    // 359 + 0.4167 passes 359, and the heading becomes 0 rather than 0.4167.
    EXPECT_EQ(game.heading, 0.0);
    Fly({"below 0", -12, 0, 2000, 0.2, 3000.0, 0, 0, 0, 0, 0});
    // 0.2 - 0.4167 falls below 0, and the heading becomes 359.
    EXPECT_EQ(game.heading, 359.0);
    Fly({"359 itself stays", 0, 0, 600, 359.0, 3000.0, 0, 0, 0, 0, 0});
    EXPECT_EQ(game.heading, 359.0);
}

// At health 30 nothing shakes; the shake starts below 30.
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
    // Each seed restarts the random sequence through Randomize, so 300 seeds sample the shake; the
    // speed and roll extremes must be hit exactly, while altitude only has to come within 20 of
    // its ends.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        headless::SetSeed(seed);
        Randomize();
        game.health = 29;
        Fly({"shake", 0, 0, 600, 0.0, 3000.0, 0, 0, 0, 0, 0});
        const int altitudeShake = static_cast<int>(game.altitude) - 3000;
        // The altitude shake is in whole units, so the cast to int loses nothing.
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

// By the rows: 24999 is pulled down to 24500 while 24500 stays; a speed under 10 rises to 10; 2100
// passes, so these limits set no top speed.
TEST_F(Flight, LimitsCapAltitudeAndFloorSpeed) {
    struct Case {
        double altitude;
        int16_t speed;
        double altitudeAfter;
        int16_t speedAfter;
    };
    const Case cases[] = {
        {.altitude = 24999.0, .speed = 600, .altitudeAfter = 24500.0, .speedAfter = 600},
        {.altitude = 24500.0, .speed = 9, .altitudeAfter = 24500.0, .speedAfter = 10},
        {.altitude = 3000.0, .speed = 0, .altitudeAfter = 3000.0, .speedAfter = 10},
        {.altitude = 3000.0, .speed = 2100, .altitudeAfter = 3000.0, .speedAfter = 2100},
    };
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
    // Below 1000 or above 9000 on either axis gives a message, 1000 and 9000 themselves none; in
    // the corners (500, 500) and (9500, 200) the x message is shown. Rows back inside the bounds
    // expect the text cleared after a message.
    const Case cases[] = {
        {.posX = 1000, .posY = 5000, .message = ""},
        {.posX = 999, .posY = 5000, .message = "MERGI LA VEST"},
        {.posX = 9000, .posY = 5000, .message = ""},
        {.posX = 9001, .posY = 5000, .message = "MERGI LA EST"},
        {.posX = 5000, .posY = 999, .message = "MERGI LA NORD"},
        {.posX = 5000, .posY = 9001, .message = "MERGI LA SUD"},
        {.posX = 500, .posY = 500, .message = "MERGI LA VEST"},
        {.posX = 9500, .posY = 200, .message = "MERGI LA EST"},
        {.posX = 5000, .posY = 5000, .message = ""},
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
    // The window is five characters with the heading's letter in the middle; 9.99 and 189.9 still
    // centre N and S, and 350 and 359 show N one place to the right.
    const Case cases[] = {
        {.heading = 0.0, .window = "--N--"},   {.heading = 9.99, .window = "--N--"},
        {.heading = 45.0, .window = "--NE-"},  {.heading = 90.0, .window = "--E--"},
        {.heading = 180.0, .window = "--S--"}, {.heading = 189.9, .window = "--S--"},
        {.heading = 270.0, .window = "--V--"}, {.heading = 350.0, .window = "---N-"},
        {.heading = 359.0, .window = "---N-"},
    };
    for (const Case& c : cases) {
        game.heading = c.heading;
        UpdateCompassText(game);
        EXPECT_EQ(AsStringView(game.statusText), c.window) << c.heading;
    }
}

// Counts pixels of one colour in one column of a 320-wide page, rows fromRow to toRow inclusive.
int CountColour(const uint8_t* page, int column, int fromRow, int toRow, uint8_t colour) {
    int count = 0;
    for (int row = fromRow; row <= toRow; ++row)
        count += page[row * 320 + column] == colour;
    return count;
}

TEST_F(Flight, LevelHorizonLiesOnRow130WithGroundBelow) {
    // With no roll and no pitch the line lies flat: the 70 rows 130 to 199 are green in every
    // column and none above.
    game.rollTerm = game.pitchTerm = 0.0;
    DrawHorizon(game);
    const uint8_t* page = headless::Page(headless::ActivePage());
    for (int column : {0, 1, 100, 318, 319}) {
        EXPECT_EQ(CountColour(page, column, 0, 129, Green), 0) << column;
        EXPECT_EQ(CountColour(page, column, 130, 199, Green), 70) << column;
    }
}

TEST_F(Flight, HorizonTiltsWithRollAndRisesWithPitch) {
    game.rollTerm = 20.0;  // left end lower, right end higher
    game.pitchTerm = 10.0;
    DrawHorizon(game);
    const uint8_t* page = headless::Page(headless::ActivePage());
    // Middle on row 130 - 10; ends at 130 + 20 - 10 and 130 - 20 - 10.
    EXPECT_EQ(page[120 * 320 + 160], Green);
    EXPECT_EQ(page[119 * 320 + 160], 0);
    EXPECT_EQ(page[140 * 320 + 0], Green);
    EXPECT_EQ(page[139 * 320 + 0], 0);
    // At column 318 only rows 99 and 101 are checked, the line's end being near row 100.
    EXPECT_EQ(page[101 * 320 + 318], Green);
    EXPECT_EQ(page[99 * 320 + 318], 0);
    // Rising to the right: the side fill paints the last plotted column whole.
    EXPECT_EQ(CountColour(page, 319, 0, 199, Green), 200);
}

TEST_F(Flight, HorizonAboveTheTopMakesTheWholeColumnGround) {
    // Rising to the right and leaving through the top: the columns past the exit are ground.
    game.rollTerm = 216.0;
    game.pitchTerm = 83.0;
    DrawHorizon(game);
    const uint8_t* page = headless::Page(headless::ActivePage());
    EXPECT_EQ(CountColour(page, 319, 0, 199, Green), 200);
    EXPECT_EQ(CountColour(page, 200, 0, 199, Green), 200);
    // At the left the line lies below the screen: that column stays dark.
    EXPECT_EQ(CountColour(page, 0, 0, 199, Green), 0);
}

}  // namespace
