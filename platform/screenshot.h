// Screenshots: the picture on display as a 640x400 PNG with the palette's exact
// colours. Called by the window backend when F12 is pressed.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the 320x200 page, doubled, to path as an 8-bit paletted PNG. False,
// with the reason in error, when the file cannot be written.
bool WriteScreenshotPng(const char* path, const uint8_t* page, char* error, size_t errorSize);

// Where screenshots go: the player's pictures folder (os::FolderOf: on Linux
// $XDG_PICTURES_DIR, else the one user-dirs.dirs names, else ~/Pictures; on Windows
// the known folder Pictures; in portable mode the data folder beside the program),
// else the working folder. Fills folder (no trailing separator; "." for the working
// folder).
void ScreenshotFolder(char* folder, size_t size);

// A new file name in folder, rotorfire-YYYYMMDD-HHMMSS.png from the local time,
// with -2, -3 ... added when that file exists already. False when none is free.
bool NewScreenshotPath(const char* folder, char* path, size_t size);

// Saves the page as a new screenshot and says where, in one line on standard
// error and a short message over the picture; on failure, why. Returns whether
// it was saved.
bool SaveScreenshot(const uint8_t* page);
