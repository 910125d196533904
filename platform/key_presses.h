// One press, one toggle. The game reads each key once a frame and acts in every
// frame it is down, so a press of Enter, H or C that lasts two frames toggles
// twice and shows nothing. Unless classic, these three keys are reported down in
// exactly one poll per physical press (the first poll after it); every other key
// is reported as it is. Used by the window and browser backends, and the
// headless one when a test asks for it.
#pragma once

#include <cstdint>

struct KeyPresses {
    bool classic;       // report every key as it is, as the game always read them
    bool pending[256];  // a press of this key not yet reported, by virtual-key code
    bool down[256];     // the key is down now
};

// Whether this key toggles something in the game, so that it is reported once per press.
bool IsToggleKey(int virtualKey);

// Forgets every key: all up, nothing pending. Keeps the mode.
void ResetKeyPresses(KeyPresses& keys);

// A key went down or up (key repeats are not presses).
void NoteKeyDown(KeyPresses& keys, int virtualKey);
void NoteKeyUp(KeyPresses& keys, int virtualKey);

// What GetAsyncKeyState reports for this key now; consumes a pending press.
bool ReportKeyDown(KeyPresses& keys, int virtualKey);
