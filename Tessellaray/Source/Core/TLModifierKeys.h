#pragma once

// The modifier keys for the commands that behave differently with Option, Shift or Caps Lock.

// Keeps the flags of the user event being handled, unless a numeric-pad key is involved. The
// application calls it for every user event.
void RecordModifierFlags();
// Caps Lock as of the last event recorded, not the live keyboard.
bool IsCapsLockOn();
// The live state of the keys, as of the latest user event.
bool IsShiftKeyDown();
bool IsOptionKeyDown();
bool IsCommandKeyDown();
