#pragma once

// Moves the X server's real pointer: presses the left button at one screen point, moves to the
// other in small steps and releases it there, as a person's drag would. False without a display.
bool dragPointer(int fromX, int fromY, int toX, int toY);

// Types Ctrl and the key (named as X names it: "r", "space") on the X server's real keyboard, as a
// menu shortcut is typed. False without a display.
bool typeControlKey(const char* key);
