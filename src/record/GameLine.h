#pragma once

#include <functional>
#include <vector>

#include "board/Board.h"

class Board;

// The game in progress as its first position and the moves played from it:
// enough to put the game back after something else has used the board.
struct GameLine {
    Board::Snapshot start;
    std::vector<int> moves;

    // The game on the board now.
    static GameLine current();
    // Walks the game on the board from its first position to the current one:
    // takes every move back without recording, then plays them again, calling
    // atStart on the first position and beforeMove before each move is played.
    // The board ends where it began, even when a call throws.
    static void walk(const std::function<void()>& atStart, const std::function<void(int move)>& beforeMove);

    // Sets the game up again on the board, every move recorded and entered in
    // the repetition table as when it was played; the observers see each move.
    void resume(Board& board) const;
};
