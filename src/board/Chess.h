#pragma once

#include "board/Global.h"

// Fixed move and attack sets of the short-range pieces, and the diagonal
// line walks of the rotated boards. Built once per process.
class Chess {
public:
    static Bitboard KnightMoveBoard[64];
    static Bitboard KingMoveBoard[64];
    static Bitboard WhitePawnMoveBoard[64];
    static Bitboard BlackPawnMoveBoard[64];
    static Bitboard WhitePawnAttackBoard[64];
    static Bitboard BlackPawnAttackBoard[64];
    // Castling targets (bits 2 and 6) open for each occupancy of a home rank.
    static Bitboard WKingBoard[256];

    Chess();

    static Bitboard getKnightPosition(int s) { return KnightMoveBoard[s]; }
    static Bitboard getKingPosition(int s) { return KingMoveBoard[s]; }
    static Bitboard getWhitePawnAttack(int s) { return WhitePawnAttackBoard[s]; }
    static Bitboard getBlackPawnAttack(int s) { return BlackPawnAttackBoard[s]; }
    static Bitboard getKingCastle(int i) { return WKingBoard[i]; }

    static void initKnightMoveBoard(Bitboard* table);
    static void initKingBoard(Bitboard* table);
    static void initWhitePawnMoveBoard(Bitboard* table);
    static void initWhitePawnAttackBoard(Bitboard* table);
    static void initBlackPawnMoveBoard(Bitboard* table);
    static void initBlackPawnAttackBoard(Bitboard* table);
    static void setWKingCastle(int i);

    // Attacks along the rank+file (Diag1) or file-rank (Diag2) diagonal of s,
    // given that diagonal's occupancy byte.
    static Bitboard getDiag1Attack(int s, int line);
    static Bitboard getDiag2Attack(int s, int line);
};
