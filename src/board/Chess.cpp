/*
 * Fills static tables, indexed by square, with the moves and attacks of knights, kings and pawns
 * regardless of what else stands on the board, plus castling targets indexed by home-rank
 * occupancy. Constructing a Chess object fills them all; until they are filled they read as zero,
 * and constructing another rewrites the same shared arrays. The two diagonal functions store
 * nothing and walk outward from the square on each call.
 */
#include "board/Chess.h"

#include <initializer_list>

Bitboard Chess::KnightMoveBoard[64];
Bitboard Chess::KingMoveBoard[64];
Bitboard Chess::WhitePawnMoveBoard[64];
Bitboard Chess::BlackPawnMoveBoard[64];
Bitboard Chess::WhitePawnAttackBoard[64];
Bitboard Chess::BlackPawnAttackBoard[64];
Bitboard Chess::WKingBoard[256];

Chess::Chess() {
    Global::initConstants();
    initKingBoard(KingMoveBoard);
    initWhitePawnMoveBoard(WhitePawnMoveBoard);
    initWhitePawnAttackBoard(WhitePawnAttackBoard);
    initKnightMoveBoard(KnightMoveBoard);
    initBlackPawnMoveBoard(BlackPawnMoveBoard);
    initBlackPawnAttackBoard(BlackPawnAttackBoard);
    for (int i = 0; i < 256; i++) setWKingCastle(i);
}

void Chess::initKnightMoveBoard(Bitboard* table) {
    for (int s = 0; s < 64; s++) {
        int file = s % 8;
        Bitboard b = 0;
        // An offset can run over the board edge and land on the far side, so the file tests drop
        // jumps that wrap. From a1 (0), 6 and 15 are dropped, leaving 10 (c2) and 17 (b3).
        for (int off : {6, -6, 10, -10, 15, -15, 17, -17}) {
            int t = s + off;
            if (t < 0 || t > 63) continue;
            if (file <= 1 && (off == 6 || off == -10)) continue;
            if (file == 0 && (off == 15 || off == -17)) continue;
            if (file >= 6 && (off == -6 || off == 10)) continue;
            if (file == 7 && (off == 17 || off == -15)) continue;
            b |= 1ULL << t;
        }
        table[s] = b;
    }
}

void Chess::initKingBoard(Bitboard* table) {
    for (int s = 0; s < 64; s++) {
        Bitboard b = 0;
        for (int dr = -1; dr <= 1; dr++)
            for (int df = -1; df <= 1; df++) {
                int r = s / 8 + dr, f = s % 8 + df;
                if ((dr || df) && r >= 0 && r < 8 && f >= 0 && f < 8) b |= 1ULL << (r * 8 + f);
            }
        table[s] = b;
    }
}

void Chess::initWhitePawnMoveBoard(Bitboard* table) {
    for (int s = 0; s < 64; s++) {
        table[s] = 0;
        if (s > 55) continue;
        table[s] = 1ULL << (s + 8);
        if (s >= 8 && s < 16) table[s] |= 1ULL << (s + 16);
    }
}

void Chess::initWhitePawnAttackBoard(Bitboard* table) {
    for (int s = 0; s < 64; s++) {
        table[s] = 0;
        if (s > 55) continue;
        if (s % 8 != 0) table[s] |= 1ULL << (s + 7);
        if (s % 8 != 7) table[s] |= 1ULL << (s + 9);
    }
}

void Chess::initBlackPawnMoveBoard(Bitboard* table) {
    for (int s = 0; s < 64; s++) {
        table[s] = 0;
        if (s < 8 || s > 55) continue;
        table[s] = 1ULL << (s - 8);
        if (s >= 48) table[s] |= 1ULL << (s - 16);
    }
}

void Chess::initBlackPawnAttackBoard(Bitboard* table) {
    for (int s = 0; s < 64; s++) {
        table[s] = 0;
        if (s < 8) continue;
        if (s % 8 != 0) table[s] |= 1ULL << (s - 9);
        if (s % 8 != 7) table[s] |= 1ULL << (s - 7);
    }
}

// Bit n of i is file n. Values 144 to 159 mean e and h occupied with f and g empty; low five bits
// of 17 mean a and e occupied with b to d empty. So 145 gives 0x44, both targets. Which pieces
// stand there is not tested.
void Chess::setWKingCastle(int i) {
    WKingBoard[i] = 0;
    if (i >= 144 && i < 160) WKingBoard[i] = 0x40;
    if ((i & 31) == 17) WKingBoard[i] |= 0x04;
}

// Bit 0 of line is the a-file or eighth-rank end. From d4 (27) p is 3; with bit 1 set, the upward
// walk takes c5, then b6, and stops, so the first blocker is included whatever its colour.
Bitboard Chess::getDiag1Attack(int s, int line) {
    line &= (1 << Global::Diag1Length[s]) - 1;
    // Position of s counted from the a-file / eighth-rank end of its diagonal.
    int p = 0;
    for (int t = s; t % 8 != 0 && t / 8 != 7; t += 7) p++;
    Bitboard result = 0;
    if (s % 8 != 0) {
        int pos = p;
        for (int t = s + 7; t <= 63 && t % 8 != 7; t += 7) {
            result |= 1ULL << t;
            if (line & (1 << --pos)) break;
        }
    }
    if (s % 8 != 7) {
        int pos = p;
        for (int t = s - 7; t >= 0 && t % 8 != 0; t -= 7) {
            result |= 1ULL << t;
            if (line & (1 << ++pos)) break;
        }
    }
    return result;
}

// Works like getDiag1Attack in steps of 9, but here bit positions rise with the square number.
Bitboard Chess::getDiag2Attack(int s, int line) {
    line &= (1 << Global::Diag2Length[s]) - 1;
    // Position of s counted from the a-file / first-rank end of its diagonal.
    int p = 0;
    for (int t = s; t % 8 != 0 && t / 8 != 0; t -= 9) p++;
    Bitboard result = 0;
    if (s % 8 != 0) {
        int pos = p;
        for (int t = s - 9; t >= 0 && t % 8 != 7; t -= 9) {
            result |= 1ULL << t;
            if (line & (1 << --pos)) break;
        }
    }
    if (s % 8 != 7) {
        int pos = p;
        for (int t = s + 9; t <= 63 && t % 8 != 0; t += 9) {
            result |= 1ULL << t;
            if (line & (1 << ++pos)) break;
        }
    }
    return result;
}
