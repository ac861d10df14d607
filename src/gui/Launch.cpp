#include "gui/Launch.h"

#include <QApplication>
#include <iostream>

#include "gui/GUI.h"

namespace {

// The toolkit aborts the process when it finds no display; a console user is told instead.
bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int launchWindow(int argc, char** argv) {
    if (!displayAvailable()) {
        std::cout << "info string no display to open the window on (DISPLAY is not set)" << std::endl;
        return 1;
    }
    QApplication application(argc, argv);
    GUI window;
    return QApplication::exec();
}
