// A guard for the window backend on X11 against an error that SDL's own
// teardown would turn into exit status 1.
#pragma once

// SDL 2.26 wakes its event wait by sending its window a message over a second
// X connection. When the window is closed right after such a wake (the close
// itself wakes it), the server may take the message after the window is gone.
// The error then surfaces as SDL closes that connection, after it has put back
// the error handler it found, and Xlib's default ends the process with status 1.
// Called before SDL starts its video, this makes the handler SDL finds one
// that drops exactly that error (a message sent to a window that no longer
// exists) and passes every other to Xlib's default. Does nothing without Xlib.
void DropErrorsOfMessagesToClosedWindows();
