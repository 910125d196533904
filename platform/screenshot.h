// Screenshots: the picture on display as a 640x400 PNG with the palette's exact
// colours. Called by the window backend when F12 is pressed.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the 320x200 page, doubled, to path as an 8-bit paletted PNG. False,
// with the reason in error, when the file cannot be written.
bool WriteScreenshotPng(const char* path, const uint8_t* page, char* error, size_t errorSize);

// Where screenshots go: $XDG_PICTURES_DIR, else the pictures folder that
// user-dirs.dirs names (in $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures,
// whichever is first an existing folder, else the working folder. Fills folder
// (no trailing slash; "." for the working folder).
void ScreenshotFolder(char* folder, size_t size);

// The folder that a user-dirs.dirs text names for XDG_PICTURES_DIR ("$HOME/..."
// or an absolute path), with home put for $HOME. False when it names none.
bool UserDirsPictures(const char* text, const char* home, char* folder, size_t size);

// A new file name in folder, rotorfire-YYYYMMDD-HHMMSS.png from the local time,
// with -2, -3 ... added when that file exists already. False when none is free.
bool NewScreenshotPath(const char* folder, char* path, size_t size);

// Saves the page as a new screenshot and says where, in one line on standard
// error and a short message over the picture; on failure, why. Returns whether
// it was saved.
bool SaveScreenshot(const uint8_t* page);
