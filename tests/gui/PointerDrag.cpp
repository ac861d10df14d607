// Kept apart from the Qt code: the X headers define macros that clash with Qt's names.
#include "PointerDrag.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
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
