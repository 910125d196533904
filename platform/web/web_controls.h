// The page's other controls: the touch controls drawn over the picture
// (web_library.js) and game controllers through the Gamepad API, both turned
// into the input layer's events as the keyboard, the mouse and the window's pads
// are. Private to the browser backend.
#pragma once

// Reads the pads the browser knows of and reports what changed since the last
// read; the game calls it between frames and while it waits.
void PollPads();

// A frame has read the controls: a touch control tapped too briefly for any
// frame to see it is let go now, after one did.
void FrameReadControls();
