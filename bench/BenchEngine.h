#pragma once

#include "board/Board.h"
#include "search/Engine.h"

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
