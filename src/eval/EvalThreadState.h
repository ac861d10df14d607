#pragma once

#include <cstdint>

#include "board/Global.h"
#include "board/PerThread.h"
#include "hash/TransTable.h"

// What one search thread keeps of the static evaluation, so the helpers of a parallel search
// never share it: the terms of its last full evaluation (readable after getEval) with their
// scratch maps, and its pawn and evaluation caches. Evaluation2 takes these names over, so the
// evaluation reads and writes Evaluation2::material and the like.
struct EvalThreadState {
    // ---- terms of the last evaluation ----
    static TOLVIK_PER_THREAD int material, pawnScore, passScore, mobility, centre, develop, castle, trapped, tempo, hung;
    static TOLVIK_PER_THREAD int wkingSafety, bkingSafety, endKingSafety;
    static TOLVIK_PER_THREAD int knightEval, bishopEval, rookEval, queenEval;
    static TOLVIK_PER_THREAD int finalScore;
    static TOLVIK_PER_THREAD double endGameCoefficient;
    static TOLVIK_PER_THREAD int noWhiteBishops, noBlackBishops;
    static TOLVIK_PER_THREAD int wKingPos, bKingPos;
    static TOLVIK_PER_THREAD Bitboard whiteKingZone, blackKingZone;
    static TOLVIK_PER_THREAD int8_t wPawnFileVals[8], bPawnFileVals[8];
    static TOLVIK_PER_THREAD int8_t WB[64], BB[64];

    // ---- caches ----
    // This thread's caches, made at first use (see useTables).
    static TOLVIK_PER_THREAD TransTable* EvalTable;
    static TOLVIK_PER_THREAD TransTable* PawnTable;
    static TransTable& evalTable() {
        if (EvalTable == nullptr) makeEvalTable();
        return *EvalTable;
    }
    static TransTable& pawnTable() {
        if (PawnTable == nullptr) makePawnTable();
        return *PawnTable;
    }
    // What both sides to move share of a board's recent full evaluations: every term but the
    // tempo and the pieces en prise, and each side's en prise term. A board met again with the
    // other side to move (after a null move, most often) is then not worked out again. Keyed by
    // the position keys without the side to move; emptied with the evaluation cache.
    struct BoardEntry {
        int key = 0, key2 = 0, shared = 0;
        int16_t whiteHung = 0, blackHung = 0;
    };
    static constexpr int BOARD_CACHE_SIZE = 16384;
    static TOLVIK_PER_THREAD BoardEntry boardCache[BOARD_CACHE_SIZE];

    // Gives this thread caches of its own sizes in place of the ones made at first use.
    static void useTables(int pawnSlots, int evalSlots);
    static void clearEvalHash();
    static void clearPawnHash();

    // A cache made at its full size, at its first use.
    static void makeEvalTable();
    static void makePawnTable();

    // Sets up the thread that calls it to evaluate for a helper search: caches of the given sizes.
    static void enterThread(int pawnSlots, int evalSlots) { useTables(pawnSlots, evalSlots); }
};
