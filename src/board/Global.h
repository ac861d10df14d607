#pragma once

#include <cstdint>

using Bitboard = uint64_t;

// The bitboard of one square.
constexpr Bitboard squareBit(int square) { return Bitboard(1) << square; }

// Board geometry and constants shared by every subsystem. Built once at
// start-up; nothing writes the tables afterwards.
class Global {
public:
    // Material value by piece code (rook, knight, bishop, queen, king, pawn; white then black).
    static constexpr int values[12] = {500, 325, 350, 900, 2000, 100, 500, 325, 350, 900, 2000, 100};
    // Exchange values used by static exchange evaluation, same order.
    static constexpr int SEEvalues[12] = {25, 15, 16, 47, 60, 5, 25, 15, 16, 47, 60, 5};
    static constexpr bool slides[12] = {true, false, true, true, false, false,
                                        true, false, true, true, false, false};

    static int Diag1Groups[64];   // rank + file
    static int Diag1Length[64];
    static int Diag2Groups[64];   // file - rank + 7
    static int Diag2Length[64];

    static Bitboard set_Mask[64];
    static Bitboard fileMasks[8];
    static Bitboard rankMasks[8];
    static Bitboard diag1Masks[15];
    static Bitboard diag2Masks[15];
    static Bitboard plus1[64], minus1[64], plus7[64], minus7[64];
    static Bitboard plus8[64], minus8[64], plus9[64], minus9[64];

    // King-zone blocks by king file, ranks 1-3 (white) and 6-8 (black).
    static Bitboard wKingMask[8];
    static Bitboard bKingMask[8];
    // Corner blocks where an uncastled king can shut in its own rook.
    static constexpr Bitboard wRookTrap[2] = {0x0000000000000303ULL, 0x000000000000C0C0ULL};
    static constexpr Bitboard bRookTrap[2] = {0x0303000000000000ULL, 0xC0C0000000000000ULL};

    // Centralisation tables used only to order quiet moves.
    static int wKnightVals[64];
    static int bKnightVals[64];
    static int bishopVals[64];

    static int HASHSIZE;                        // transposition slots, changes with the Hash option
    static constexpr int PawnHASHSIZE = 436906;
    static constexpr int EvalHASHSIZE = 2621440;
    static constexpr int REPSIZE = 16384;

    // Fills the literal tables that do not depend on the board (idempotent).
    static void initConstants();
    // Builds the masks and rays; prints the 15 "diag 2 at" lines.
    static void initGeometry();
    static void initKingMasks();
};
