#pragma once

// Moves the X server's real pointer: presses the left button at one screen point, moves to the
// other in small steps and releases it there, as a person's drag would. False without a display.
bool dragPointer(int fromX, int fromY, int toX, int toY);

// Types Ctrl and the key (named as X names it: "r", "space") on the X server's real keyboard, as a
// menu shortcut is typed. False without a display.
bool typeControlKey(const char* key);

// Types the key (named as X names it: "Return", "v") with Ctrl and Shift held as asked.
bool typeKey(const char* key, bool control, bool shift);

// Types the text's printable ASCII characters one by one, with Shift where the keyboard needs it.
bool typeText(const char* text);

// Moves the largest top-level window on the screen to the top left corner and gives it the size,
// as a window manager would; false without a display or a window.
bool resizeTopWindow(int width, int height);
