#pragma once

// Static exchange evaluation: plays out the captures on one square without
// touching the board, and tells whether a piece is pinned to its king.
// Holds no state.
class SEE {
public:
    // Room in each exchange list; further attackers are left out of the exchange.
    static constexpr int LIST_SIZE = 10;
    // One exchange unit (a pawn is 5) in centipawns of evaluation.
    static constexpr int CENTIPAWNS_PER_UNIT = 20;

    // Gain, in SEEvalues units, for side (WHITE or BLACK) capturing on to with the
    // piece on from; passant is the en passant square when the move may be one, else -1.
    static int getSEE(int side, int to, int from, int passant);
    // The slider directly behind the piece on sq seen from to, as an exchange entry
    // (SEEvalues * 64 + square), or -1.
    static int hasHidden(int to, int sq);
    // True when side's piece on from is pinned to its king and to lies off the pin line.
    static bool isPinned(int side, int to, int from);
};
