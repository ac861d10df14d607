#include "gui/WindowListener.h"

#include <QCoreApplication>

#include "gui/GUI.h"
#include "search/Engine.h"

void WindowListener::iterationDone(int depth, int score, int64_t nodes, int move, int64_t elapsedMs) {
    if (progress) progress(depth, score, nodes, move, elapsedMs);
}

void WindowListener::keepAlive() {
    // Every other command and drag is refused while the search runs (GUI::searching); "Move Now"
    // ends it with the best move found so far.
    QCoreApplication::processEvents();
    if (GUI::moveNowChosen) Engine::stop = true;
}
