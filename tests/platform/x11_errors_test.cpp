// The guard against the X error that a message to a just-closed window raises
// when SDL closes its second connection. Run in a private X server
// (with_xvfb.sh); skipped without a display.
#include "platform/sdl/x11_errors.h"

#include <cstdlib>

// Xlib's macros (None, Bool, Status) clash with GoogleTest's names: it comes last.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
// clang-format on

namespace {

class X11ErrorsTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display";
    }
};

// What SDL's wake-up does at the worst moment: one connection closes its window,
// another sends it a message, and the error arrives as the sender closes.
void SendToClosedWindowThenClose() {
    Display* owner = XOpenDisplay(nullptr);
    Display* sender = XOpenDisplay(nullptr);
    if (owner == nullptr || sender == nullptr) std::exit(2);
    const Window window =
        XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(owner, window);
    XSync(owner, False);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.format = 8;
    XSendEvent(sender, window, False, NoEventMask, &message);
    XFlush(sender);
    XCloseDisplay(sender);
    XCloseDisplay(owner);
}

void MapClosedWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) std::exit(2);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, window);
    XMapWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
}

TEST_F(X11ErrorsTest, WithoutTheGuardAMessageToAClosedWindowEndsTheProcessWithStatusOne) {
    EXPECT_EXIT(
        {
            SendToClosedWindowThenClose();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "BadWindow");
}

TEST_F(X11ErrorsTest, TheGuardDropsTheErrorOfAMessageToAClosedWindow) {
    EXPECT_EXIT(
        {
            DropErrorsOfMessagesToClosedWindows();
            SendToClosedWindowThenClose();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(X11ErrorsTest, TheGuardLeavesEveryOtherErrorToXlib) {
    EXPECT_EXIT(
        {
            DropErrorsOfMessagesToClosedWindows();
            DropErrorsOfMessagesToClosedWindows();  // twice must not loop on itself
            MapClosedWindow();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "BadWindow.*\n.*X_MapWindow");
}

}  // namespace
