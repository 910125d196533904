// Game controllers and joysticks through the real window backend, with SDL's
// virtual joysticks standing in for the hardware (and its dummy video and audio
// drivers for the screen and sound): the stick steers, the trigger fires in the
// frame it is pulled, a button toggles the map once, and unplugging mid-flight
// leaves the game flying.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/frame.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace {

class GamepadTest : public ::testing::Test {
protected:
    // No display and no sound card: SDL's dummy drivers. The dummy window never
    // has the focus, so the pads' events are let through to it as to a window in front.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    }

    void Start(bool gamepads = true) {
        SessionSettings settings;
        settings.gamepads = gamepads;
        ConfigureSession(settings);
        std::string error;
        ASSERT_TRUE(OpenDisplay(error)) << error;
        UseSeed(4);
        InitGame(game);
    }

    void TearDown() override {
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        CloseGraph();
    }

    // A controller with the usual sticks, triggers and buttons, or a plain joystick
    // with two axes and two buttons.
    void PlugIn(bool controller) {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        desc.naxes = controller ? SDL_CONTROLLER_AXIS_MAX : 2;
        desc.nbuttons = controller ? SDL_CONTROLLER_BUTTON_MAX : 2;
        desc.name = controller ? "test controller" : "test stick";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        RunFrame(game);  // the backend sees it arrive
    }

    void Axis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick, axis, value); }
    void Button(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }

    GameState game;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

struct DeflectionCase {
    int16_t x, y;
    int16_t aimX, aimY;
};

TEST_F(GamepadTest, TheLeftStickIsTheStickWithASmallDeadZone) {
    Start();
    PlugIn(true);
    const DeflectionCase cases[] = {
        {.x = 32767, .y = 0, .aimX = 320, .aimY = 120},     // full right: as far as left
        {.x = -32768, .y = -32768, .aimX = 0, .aimY = 20},  // full left and up
        {.x = 0, .y = 32767, .aimX = 160, .aimY = 220},     // full down: a climb
        {.x = 16384, .y = 0, .aimX = 229, .aimY = 120},     // half way beyond the dead zone
        {.x = -16384, .y = 0, .aimX = 91, .aimY = 120},     // and the same way left
        {.x = 3000, .y = -3000, .aimX = 160, .aimY = 120},  // inside the dead zone: neutral
    };
    for (const DeflectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        Axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        RunFrame(game);
        EXPECT_EQ(game.aimX, c.aimX);
        EXPECT_EQ(game.aimY, c.aimY);
    }
}

TEST_F(GamepadTest, TheTriggersFireInTheFrameTheyArePulledAndButtonsToggleOnce) {
    Start();
    PlugIn(true);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    RunFrame(game);
    EXPECT_EQ(game.gunShots, 1);
    EXPECT_EQ(game.gunTimer, 2) << "the burst started in this frame";
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    RunFrame(game);
    EXPECT_EQ(game.missileShots, 1);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);

    Button(SDL_CONTROLLER_BUTTON_Y, true);  // the map, held for four frames
    for (int frame = 0; frame < 4; ++frame)
        RunFrame(game);
    Button(SDL_CONTROLLER_BUTTON_Y, false);
    RunFrame(game);
    EXPECT_EQ(game.showMap, 1);

    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);  // throttle up while held
    RunFrame(game);
    RunFrame(game);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    RunFrame(game);
    EXPECT_EQ(game.speed, 650);
}

TEST_F(GamepadTest, UnpluggedMidFlightTheGameFliesOnAndLetsGoOfTheGun) {
    Start();
    PlugIn(true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    RunFrame(game);
    EXPECT_EQ(game.gunShots, 1);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    index = -1;
    for (int frame = 0; frame < 6; ++frame)
        RunFrame(game);
    EXPECT_EQ(game.gunShots, 1) << "the gun let go with the pad";
    EXPECT_EQ(game.gameOver, 0);
}

TEST_F(GamepadTest, APlainJoystickSteersWithItsFirstAxesAndFiresWithItsFirstButtons) {
    Start();
    PlugIn(false);
    SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
    Button(0, true);
    RunFrame(game);
    EXPECT_EQ(game.aimX, 0);
    EXPECT_EQ(game.gunShots, 1);
    Button(0, false);
    Button(1, true);
    RunFrame(game);
    EXPECT_EQ(game.missileShots, 1);
}

TEST_F(GamepadTest, NoGamepadIgnoresControllers) {
    Start(false);
    PlugIn(true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    RunFrame(game);
    EXPECT_EQ(game.aimX, 160);
    EXPECT_EQ(game.gunShots, 0);
}

}  // namespace
