#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "board/Global.h"
#include "board/PerThread.h"
#include "eval/EvalThreadState.h"
#include "hash/TransTable.h"

// Builders for the evaluation's square tables.
namespace evaltable {
using Table64 = std::array<int, 64>;

// A table written as printed, rank 8 first, stored by square (a1 = 0).
constexpr Table64 fromRank8Down(const Table64& printed) {
    Table64 t{};
    for (int row = 0; row < 8; row++)
        for (int file = 0; file < 8; file++) t[(7 - row) * 8 + file] = printed[row * 8 + file];
    return t;
}

// Black's tables are White's mirrored top to bottom.
constexpr Table64 mirrored(const Table64& white) {
    Table64 t{};
    for (int sq = 0; sq < 64; sq++) t[sq] = white[sq ^ 56];
    return t;
}

// A table that depends on the rank alone.
constexpr Table64 byRank(const std::array<int, 8>& rankValue) {
    Table64 t{};
    for (int sq = 0; sq < 64; sq++) t[sq] = rankValue[sq / 8];
    return t;
}
}  // namespace evaltable

// The static evaluation of the board's position and its two hash tables.
//
// Every term is summed on one scale on which positive favours Black; only the
// final sum is turned towards the side to move. The term fields keep the
// values of the last full evaluation, so they can be read after getEval.
class Evaluation2 : public EvalThreadState {
public:
    using Table64 = evaltable::Table64;

    // ---- attack-map flags: the low three bits of a byte count attackers ----
    static constexpr int PAWN_BIT = 8;
    static constexpr int MINOR_BIT = 16;
    static constexpr int ROOK_BIT = 32;
    static constexpr int QUEEN_BIT = 64;
    static constexpr int KING_BIT = -128;

    // Evaluation of the board's position seen from side (-1 White, 1 Black).
    static int getEval(int side);
    // Whether getEval keeps what both sides to move share of each board (boardCache). The
    // selective search turns it on: its null moves meet each board again with the other side to
    // move. Elsewhere the other side's pieces en prise would be worked out for nothing.
    static bool boardsShared;

    // The caches (clearEvalHash, clearPawnHash, evalTable, pawnTable, useTables) and the term
    // fields are this thread's: EvalThreadState.

    // ---- terms, in the order the driver runs them ----
    static bool isDrawnMaterial();
    static void setDevelopmentBonus();
    static void setPawnAttack();
    static Bitboard setPawnStructure();
    static int getWPawnsScore2();
    static int getBPawnsScore2();
    static Bitboard getPassedPawnsBits();
    static void bitToArrayWhitePawnFile(int packed);
    static void bitToArrayBlackPawnFile(int packed);
    static void setKings();
    static void setTrapPenalties();
    static int getWKnightEval();
    static int getBKnightEval();
    static int getWQueenEval();
    static int getBQueenEval();
    static int getWBishopEval();
    static int getBBishopEval();
    static int getWRookEval();
    static int getBRookEval();
    static int getWPassedScore3(Bitboard passed);
    static int getBPassedScore3(Bitboard passed);
    static int whiteHungPieces();
    static int blackHungPieces();
    static int getKingSafetyWhite();
    static int getKingSafetyBlack();

    // ---- constant tables ----
    // Square tables are written as printed, rank 8 first, and stored by square (a1 = 0).
    static constexpr Table64 wPawnVals = evaltable::fromRank8Down({
        0,  0,  0,  0,   0,   0,  0,  0,   //
        10, 10, 10, 20,  20,  10, 10, 10,  //
        10, 10, 10, 20,  20,  10, 10, 10,  //
        6,  6,  6,  13,  13,  6,  6,  6,   //
        3,  3,  3,  13,  13,  3,  3,  3,   //
        1,  1,  1,  10,  10,  1,  1,  1,   //
        0,  0,  0,  -10, -10, 0,  0,  0,   //
        0,  0,  0,  0,   0,   0,  0,  0,
    });
    static constexpr Table64 bPawnVals = evaltable::mirrored(wPawnVals);

    static constexpr Table64 centreArr = evaltable::fromRank8Down({
        0, 0, 0, 0, 0, 0, 0, 0,  //
        0, 0, 0, 0, 0, 0, 0, 0,  //
        0, 0, 1, 1, 1, 1, 0, 0,  //
        0, 0, 1, 5, 5, 1, 0, 0,  //
        0, 0, 1, 5, 5, 1, 0, 0,  //
        0, 0, 1, 1, 1, 1, 0, 0,  //
        0, 0, 0, 0, 0, 0, 0, 0,  //
        0, 0, 0, 0, 0, 0, 0, 0,
    });

    static constexpr std::array<int, 8> wPassedPawnBonus = {0, 7, 13, 17, 25, 50, 100, 0};
    static constexpr std::array<int, 8> bPassedPawnBonus = {0, 100, 50, 25, 17, 13, 7, 0};
    static constexpr Table64 wPawnEnemyKingTropism = evaltable::byRank({0, 1, 3, 5, 8, 15, 30, 0});
    static constexpr Table64 bPawnEnemyKingTropism = evaltable::mirrored(wPawnEnemyKingTropism);

    static constexpr std::array<int, 8> whitePawnProtection = {0, 15, 8, 2, 1, 0, 0, 0};
    static constexpr std::array<int, 8> blackPawnProtection = {0, 0, 0, 1, 2, 8, 15, 0};

    static constexpr std::array<int, 35> kingSafetyEval = {
        0,   2,   3,   6,   12,  18,  25,  37,  50,  75,  100, 125, 150, 175, 200, 225, 250, 275,
        300, 325, 350, 375, 400, 425, 450, 475, 500, 525, 550, 575, 600, 600, 600, 600, 600,
    };

    // By attacker kinds (flags >> 3): rows queen and king bits, columns rook, minor, pawn.
    static constexpr std::array<int, 32> TABLE = {
        0, 0, 0, 0, 0, 0, 1, 1,  // no queen, no king
        0, 1, 2, 2, 2, 3, 3, 3,  // queen
        0, 0, 0, 0, 1, 1, 2, 2,  // king
        2, 3, 3, 3, 3, 3, 3, 3,  // king and queen
    };

    static constexpr Table64 wKingAttackVal = evaltable::fromRank8Down({
        4, 4, 4, 4, 4, 4, 4, 4,  //
        4, 4, 4, 4, 4, 4, 4, 4,  //
        4, 4, 4, 4, 4, 4, 4, 4,  //
        4, 4, 4, 4, 4, 4, 4, 4,  //
        4, 4, 4, 4, 4, 4, 4, 4,  //
        4, 3, 3, 3, 3, 3, 3, 4,  //
        2, 1, 1, 1, 1, 1, 1, 2,  //
        2, 0, 0, 0, 0, 0, 0, 2,
    });
    static constexpr Table64 bKingAttackVal = evaltable::mirrored(wKingAttackVal);

    static constexpr Table64 kingVals = evaltable::fromRank8Down({
        -2, -2, -2, -2, -2, -2, -2, -2,  //
        -2, 1,  1,  1,  1,  1,  1,  -2,  //
        -2, 1,  4,  4,  4,  4,  1,  -2,  //
        -2, 1,  4,  8,  8,  4,  1,  -2,  //
        -2, 1,  4,  8,  8,  4,  1,  -2,  //
        -2, 1,  4,  4,  4,  4,  1,  -2,  //
        -2, 1,  1,  1,  1,  1,  1,  -2,  //
        -2, -2, -2, -2, -2, -2, -2, -2,
    });

    static constexpr Table64 wKnightVals = evaltable::fromRank8Down({
        -2, -2, -2, -2, -2, -2, -2, -2,  //
        -2, 1,  1,  1,  1,  1,  1,  -2,  //
        -2, 1,  6,  8,  8,  6,  1,  -2,  //
        -2, 1,  6,  8,  8,  6,  1,  -2,  //
        -2, 1,  5,  6,  6,  5,  1,  -2,  //
        -2, 1,  4,  4,  4,  4,  1,  -2,  //
        -2, 1,  1,  1,  1,  1,  1,  -2,  //
        -2, -2, -2, -2, -2, -2, -2, -2,
    });
    static constexpr Table64 bKnightVals = evaltable::mirrored(wKnightVals);

private:
    static void resetTerms();
    static void setSideToMove(int side);
    static void setKingTerms();
    static bool isWhiteBackward(int sq);
    static bool isBlackBackward(int sq);
};
