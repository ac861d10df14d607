/*
 * Hands launchWindow to Main before Main::main starts, and returns its result.
 */
#include "app/Main.h"
#include "gui/Launch.h"

int main(int argc, char** argv) {
    Main::launchWindow = &launchWindow;
    return Main::main(argc, argv);
}
