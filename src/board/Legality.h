#pragma once

#include <cstdint>

#include "board/MoveFunctions.h"
#include "board/Types.h"

// Whether moves of the current position are legal, without making them: checks, pins, the
// legal moves counted, one move tested.
class Legality {
public:
    // side's king is attacked.
    static bool inCheck(int side);
    // The move (compared by its low 23 bits) is legal for the side to move.
    static bool isLegal(int move);
    // The number of legal moves side has in the current position, counted without making them.
    static int64_t legalMoveCount(int side);
    // True when side's piece on from is pinned to its king and to lies off the pin line.
    static bool isPinned(int side, int to, int from);

    // What making side's pseudo-legal move would do, found without making it, when side is not
    // in check: whether its king stays safe and whether the enemy king is then in check. False
    // (nothing found) for castling, en passant and promotions, which the made move must decide.
    struct Preview {
        bool legal;
        bool check;
    };
    static bool preview(int side, int move, Preview& found);

    // For side to move in the current position: the squares each of its kinds would check the
    // enemy king from, and its pieces that stand before one of its own sliders aimed at that
    // king. A cheap test for many moves of one node; true may still be no check.
    struct CheckSquares {
        uint64_t direct[KINDS];
        uint64_t discoverers;
        explicit CheckSquares(int side);
        // Making the quiet move may give check: it lands where its kind checks, it leaves a
        // square before an own slider, or it is no plain move (castling).
        bool mayCheck(int move) const {
            if (MoveFunctions::moveType(move) != NORMAL_MOVE) return true;
            int to = MoveFunctions::getTo(move), from = MoveFunctions::getFrom(move);
            return ((direct[MoveFunctions::movedKind(move)] >> to) & 1) || ((discoverers >> from) & 1);
        }
    };
};
