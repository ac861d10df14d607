#pragma once

#include "board/Board.h"
#include "search/Engine.h"
#include "search/SearchThreads.h"

// The one board and engine of the benchmark process, built on first use.
inline Engine& benchEngine() {
    static Board* board = [] {
        Board* b = new Board();
        b->newGame();
        return b;
    }();
    static Engine* e = new Engine(board);
    return *e;
}

// Fresh tables for every position, so each one searches the same nodes on every run.
inline void freshBenchTables() {
    Engine::Tolvik->newGame();
    Engine::resetHash();
    Engine::clearHistory();
    SearchThreads::clearHelperTables();
}
