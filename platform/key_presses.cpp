/*
 * Tracks each key's down state and, for Enter, H and C, one unreported press, turning key events
 * into one-poll presses.
 */
#include "platform/key_presses.h"

#include "platform/platform.h"

namespace {

bool InRange(int virtualKey) {
    return virtualKey >= 0 && virtualKey < 256;
}

}  // namespace

bool IsToggleKey(int virtualKey) {
    return virtualKey == kVkReturn || virtualKey == kVkH || virtualKey == kVkC;
}

void ResetKeyPresses(KeyPresses& keys) {
    const bool classic = keys.classic;
    keys = {};
    keys.classic = classic;
}

void NoteKeyDown(KeyPresses& keys, int virtualKey) {
    if (!InRange(virtualKey)) return;
    // Only an up-to-down change counts, so repeats while held add nothing; a press released before
    // the next poll stays pending and is still reported once.
    if (!keys.down[virtualKey]) keys.pending[virtualKey] = true;
    keys.down[virtualKey] = true;
}

void NoteKeyUp(KeyPresses& keys, int virtualKey) {
    if (InRange(virtualKey)) keys.down[virtualKey] = false;
}

bool ReportKeyDown(KeyPresses& keys, int virtualKey) {
    if (!InRange(virtualKey)) return false;
    if (keys.classic || !IsToggleKey(virtualKey)) return keys.down[virtualKey];
    const bool pressed = keys.pending[virtualKey];
    keys.pending[virtualKey] = false;
    return pressed;
}
