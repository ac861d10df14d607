#pragma once

// Opens the board window and runs it until it is closed or "Exit" is chosen;
// returns the process's exit status.
int launchWindow(int argc, char** argv);
