#pragma once

#include <cstdint>

#include "board/MoveFunctions.h"
#include "board/PerThread.h"

// What one search thread learns for its move ordering as it searches, kept per thread so the
// helpers of a parallel search never share it: the history of quiet moves, the killers of each
// ply and the ordering numbers of the list being sorted. The engine takes these names over,
// so the search and the generators write Engine::Hist and the like.
struct SearchThreadState {
    static constexpr int HISTORY_PLIES = 100;   // killer table plies
    static constexpr int ORDER_SIZE = 768;      // ordering numbers: one per move-list entry

    static TOLVIK_PER_THREAD int Hist2[64][64];                   // white history [from][to]
    static TOLVIK_PER_THREAD int Hist[64][64];                    // black history [from][to]
    static TOLVIK_PER_THREAD int killerMoves[HISTORY_PLIES][2];   // per ply: newest killer, the one before
    static TOLVIK_PER_THREAD int moveOrder[ORDER_SIZE];           // parallel to the list being sorted
    // The static evaluation of the node at each ply of the current line (selective), NO_EVAL in check.
    static constexpr int NO_EVAL = -2147483647 - 1;
    static TOLVIK_PER_THREAD int staticEval[HISTORY_PLIES];
    // Continuation history (selective): how a quiet move fared after the move one or two plies
    // before it, [that move's key][this move's key], a key being piece * 64 + target square. One
    // table serves both distances: one ply back the earlier move is the opponent's, two plies back
    // the same side's, so their entries never meet.
    static constexpr int CONT_KEYS = 12 * 64;
    static constexpr int16_t NO_KEY = -1;
    static TOLVIK_PER_THREAD int16_t contHist[CONT_KEYS][CONT_KEYS];
    // The key of the move made at each ply of the current line (selective), NO_KEY for a null move.
    static TOLVIK_PER_THREAD int16_t plyKey[HISTORY_PLIES];
    static int contKey(int move) { return MoveFunctions::getPiece(move) * 64 + MoveFunctions::getTo(move); }
    // Capture history (selective): how a capture fared, [moving piece][target][kind taken]; it
    // orders the captures within the winning ones and within the losing ones.
    static TOLVIK_PER_THREAD int captureHist[PIECES][64][KINDS];
    static int& captureEntry(int move) {
        int captured = MoveFunctions::getCapture(move);
        int kind = captured < 0 ? PAWN : kindOf(captured);  // en passant takes a pawn
        return captureHist[MoveFunctions::getPiece(move)][MoveFunctions::getTo(move)][kind];
    }

    // Empties the history and the killers, as a new game or "Clear Hash" leaves them.
    static void clearHistory();
    // Sets up the thread that calls it as search thread id (0 for the main one), with an
    // empty history: the one call a helper makes before its first search.
    static void enterThread(int id);
};
