// Kept apart from the Qt code: the X headers define macros that clash with Qt's names.
#include "PointerDrag.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

void pointerTo(Display* display, int x, int y) {
    // Screen -1 means the one the pointer is on, and the coordinates are absolute.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    // Xlib buffers requests; without the flush the event would not be sent before the pause.
    XFlush(display);
    ::usleep(30000);  // the program sees each step as its own event
}

}  // namespace

// Each call opens and closes its own connection, so no state is kept between calls.
bool dragPointer(int fromX, int fromY, int toX, int toY) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    pointerTo(display, fromX, fromY);
    // The pointer is already on the start point, so the press lands there.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    // Multiplying before dividing keeps the integer steps even and the end exact: from 100 to 150
    // the first step is 104 and the twelfth is 150.
    constexpr int STEPS = 12;
    for (int i = 1; i <= STEPS; i++)
        pointerTo(display, fromX + (toX - fromX) * i / STEPS, fromY + (toY - fromY) * i / STEPS);
    ::usleep(100000);
    // The button is released after a pause at the target, so the drop follows the last move.
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

bool typeControlKey(const char* key) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    KeyCode control = XKeysymToKeycode(display, XK_Control_L), letter = XKeysymToKeycode(display, XStringToKeysym(key));
    // Control encloses the letter: it goes down first and comes up last.
    for (auto [code, down] : {std::pair{control, True}, {letter, True}, {letter, False}, {control, False}}) {
        XTestFakeKeyEvent(display, code, down, CurrentTime);
        XFlush(display);
        ::usleep(30000);
    }
    XCloseDisplay(display);
    return true;
}

namespace {

// Presses the keys in order and releases them in reverse.
void chord(Display* display, const std::vector<KeyCode>& keys) {
    for (KeyCode code : keys) {
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        ::usleep(20000);
    }
    // The modifiers come first in the list, so reverse order keeps them down until the key is up.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
        XFlush(display);
        ::usleep(20000);
    }
}

}  // namespace

bool typeKey(const char* key, bool control, bool shift) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    std::vector<KeyCode> keys;
    if (control) keys.push_back(XKeysymToKeycode(display, XK_Control_L));
    if (shift) keys.push_back(XKeysymToKeycode(display, XK_Shift_L));
    // The key goes last, after the modifiers it needs.
    keys.push_back(XKeysymToKeycode(display, XStringToKeysym(key)));
    chord(display, keys);
    XCloseDisplay(display);
    return true;
}

bool typeText(const char* text) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    bool typed = true;
    for (const char* c = text; *c != '\0'; c++) {
        // A printable ASCII character is its own keysym.
        KeySym symbol = static_cast<unsigned char>(*c);
        KeyCode code = XKeysymToKeycode(display, symbol);
        // No key gives this character: it is left out, the rest is still typed, and the result is
        // false.
        if (code == 0) {
            typed = false;
            continue;
        }
        // Compares with the key's symbol without Shift. For "A" the key gives "a", so Shift is
        // added; for "a" it is not.
        bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        if (shifted) chord(display, {shift, code});
        else chord(display, {code});
    }
    XCloseDisplay(display);
    return typed;
}

bool resizeTopWindow(int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, largest = 0;
    unsigned int count = 0;
    long largestArea = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; i++) {
            XWindowAttributes attributes;
            // Windows that cannot be queried or are not on view are passed over.
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
            // Widened before multiplying, so the product is not computed in int.
            long area = long(attributes.width) * attributes.height;
            if (area > largestArea) largestArea = area, largest = children[i];
        }
        // Xlib allocated the list and the caller has to free it.
        XFree(children);
    }
    if (largest != 0) {
        XMoveResizeWindow(display, largest, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(display);
    }
    XCloseDisplay(display);
    // True means a window was found and the request sent, not that the new size is already in
    // force.
    return largest != 0;
}
