// Kept apart from the Qt code: the X headers define macros that clash with Qt's names.
#include "PointerDrag.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <utility>
#include <unistd.h>

namespace {

void pointerTo(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    ::usleep(30000);  // the program sees each step as its own event
}

}  // namespace

bool dragPointer(int fromX, int fromY, int toX, int toY) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    pointerTo(display, fromX, fromY);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    constexpr int STEPS = 12;
    for (int i = 1; i <= STEPS; i++)
        pointerTo(display, fromX + (toX - fromX) * i / STEPS, fromY + (toY - fromY) * i / STEPS);
    ::usleep(100000);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

bool typeControlKey(const char* key) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    KeyCode control = XKeysymToKeycode(display, XK_Control_L), letter = XKeysymToKeycode(display, XStringToKeysym(key));
    for (auto [code, down] : {std::pair{control, True}, {letter, True}, {letter, False}, {control, False}}) {
        XTestFakeKeyEvent(display, code, down, CurrentTime);
        XFlush(display);
        ::usleep(30000);
    }
    XCloseDisplay(display);
    return true;
}
