/*
 * Gives tests an independent view of the current board: derived fields rebuilt square by square,
 * and text moves packed into the engine's integer form. Both read the process-wide position, so it
 * must be set up first.
 */
#pragma once

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/MoveFunctions.h"

// Recomputes every derived position field from the square-to-piece array
// alone, so incremental updates can be checked against it.
inline Board::Snapshot recomputedSnapshot(int pawnKeyStart) {
    // Starting from a real snapshot leaves the fields not overwritten below at their current
    // values.
    Board::Snapshot s = Board::snapshot();
    for (int p = 0; p < 12; p++) s.pieces[p] = 0;
    s.bitboard = s.whitepieces = s.blackpieces = s.slidePieces = s.pawnsKings = 0;
    s.Board90R = s.Board45L = s.Board45R = 0;
    s.value = s.totalValue = s.wPieceNo = s.bPieceNo = 0;
    // Without pawns both keys stay at pawnKeyStart, so the caller must pass the seed the board
    // itself uses.
    s.pawnHash = s.pawnHash2 = pawnKeyStart;
    for (int sq = 0; sq < 64; sq++) {
        int p = Board::piece_in_square[sq];
        if (p == -1) continue;
        Bitboard bit = 1ULL << sq;
        s.pieces[p] |= bit;
        s.bitboard |= bit;
        (p < 6 ? s.whitepieces : s.blackpieces) |= bit;
        (p < 6 ? s.wPieceNo : s.bPieceNo)++;
        if (Global::slides[p]) s.slidePieces |= bit;
        if (p % 6 == 4 || p % 6 == 5) s.pawnsKings |= bit;
        s.Board90R |= 1ULL << Board::R90Update[sq];
        s.Board45L |= 1ULL << Board::L45Update[sq];
        s.Board45R |= 1ULL << Board::R45Update[sq];
        // The balance is Black minus White: a white piece (index 0 to 5) lowers it, while
        // totalValue below adds both sides and skips indices 4 and 10.
        s.value += p < 6 ? -Global::values[p] : Global::values[p];
        if (p % 6 != 4) s.totalValue += Global::values[p];
        if (p % 6 == 5) {
            s.pawnHash ^= Board::pHash[sq][p];
            s.pawnHash2 ^= Board::pHash2[sq][p];
        }
    }
    s.hashValue = Board::generateHash();
    s.hashValue2 = Board::generateHash2();
    return s;
}

// Squares count from a1 = 0 along the ranks: e4 gives 3 * 8 + 4 = 28.
inline int squareOf(const std::string& name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A coordinate move (e2e4, b2a1n) packed from the current board.
inline int coordinateMove(const std::string& text) {
    int from = squareOf(text.substr(0, 2)), to = squareOf(text.substr(2, 2));
    int move = MoveFunctions::makeMove(to, from);
    if (text.size() == 5) {
        int type = text[4] == 'n' ? 1 : text[4] == 'b' ? 7 : text[4] == 'r' ? 6 : 5;
        // The pieces come from the board, so pack a promotion before playing it: b2a1n has from 9,
        // to 0, type 1.
        move = MoveFunctions::makeMove(to, from, Board::piece_in_square[from], Board::piece_in_square[to], type, 0);
    }
    return move;
}
