#pragma once

#include "board/Board.h"

// The process has one position; every test shares one board handle on it.
inline Board& testBoard() {
    static Board* board = [] {
        Board* b = new Board();
        b->newGame();
        return b;
    }();
    return *board;
}
