/*
 * Checks the attack and move lookups of Board against expected square sets, either listed by hand
 * or found by a slow walk over the occupancy. Squares count from a1 = 0 along the ranks to h8 =
 * 63, and a set is a 64-bit mask with one bit per square. Board keeps its position in static
 * members that outlive a test, so each test sets up its own position before asking anything.
 */
#include <gtest/gtest.h>

#include <random>

#include "board/Board.h"
#include "support/Oracle.h"
#include "support/TestBoard.h"

namespace {

Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= 1ULL << squareOf(n);
    return b;
}

// Reference slider attacks, walked square by square over the board's occupancy.
Bitboard walked(int s, bool rook) {
    const int dirs[2][4][2] = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    Bitboard result = 0;
    for (auto& d : dirs[rook ? 0 : 1]) {
        for (int r = s / 8 + d[0], f = s % 8 + d[1]; r >= 0 && r < 8 && f >= 0 && f < 8; r += d[0], f += d[1]) {
            result |= 1ULL << (r * 8 + f);
            // The square is added before the test for a piece, so the first blocker counts as
            // attacked whatever its colour. From a1 in the start position the walk gives a2 and
            // b1.
            if (Board::bitboard >> (r * 8 + f) & 1) break;
        }
    }
    return result;
}

TEST(SliderAttacks, MagicRotatedAndWalkedAgreeOnRandomOccupancies) {
    testBoard().newGame();
    Board::acceptFen("k7/8/8/8/8/8/8/7K w - - 0 1");
    std::mt19937 rng(20261222);
    for (int round = 0; round < 400; round++) {
        int s = static_cast<int>(rng() % 64);
        // 56 is a8 and 7 is h1, where the kings stand; they stay put through all rounds.
        if (s == 56 || s == 7) continue;
        if (Board::piece_in_square[s] == -1) Board::setBoard(s, static_cast<int>(rng() % 12) % 6 == 4 ? 3 : 1);
        else Board::clearBoard(s);
        for (int t = 0; t < 64; t++) {
            Bitboard rook = walked(t, true), bishop = walked(t, false);
            ASSERT_EQ(Board::getMagicRookMoves(t), rook) << round << " " << t;
            ASSERT_EQ(Board::getRookMoves(t, 0), rook) << round << " " << t;
            // The second argument picks the lines: 0 for all, 1 for the rank, 2 for the file, and
            // 3 or 4 for a bishop's single diagonals.
            ASSERT_EQ(Board::getRookMoves(t, 1), rook & Global::rankMasks[t / 8]);
            ASSERT_EQ(Board::getRookMoves(t, 2), rook & Global::fileMasks[t % 8]);
            ASSERT_EQ(Board::getMagicBishopMoves(t), bishop) << round << " " << t;
            ASSERT_EQ(Board::getBishopMoves(t, 0), bishop) << round << " " << t;
            ASSERT_EQ(Board::getBishopMoves(t, 3), bishop & Global::diag1Masks[Global::Diag1Groups[t]]);
            ASSERT_EQ(Board::getBishopMoves(t, 4), bishop & Global::diag2Masks[Global::Diag2Groups[t]]);
        }
    }
    testBoard().newGame();
}

TEST(SliderAttacks, TablesAndEdgeCases) {
    testBoard().newGame();
    EXPECT_EQ(Board::getMagicRookMoves(0), squares({"a2", "b1"}));
    EXPECT_EQ(Board::getMagicBishopMoves(2), squares({"b2", "d2"}));
    int rookEntries = 0, bishopEntries = 0;
    for (int s = 0; s < 64; s++) {
        // The shift is the number of squares whose occupancy matters, so a square needs 1 << shift
        // entries. For rooks that is 12 in the 4 corners, 11 on 24 edge squares and 10 on 36 inner
        // ones: 16384 + 49152 + 36864 = 102400.
        rookEntries += 1 << Board::rookShift[s];
        bishopEntries += 1 << Board::bishopShift[s];
    }
    EXPECT_EQ(rookEntries, 102400);
    EXPECT_EQ(bishopEntries, 5248);
    EXPECT_EQ(Board::bishopShift[27], 9);
    EXPECT_EQ(Board::bishopShift[18], 7);
    EXPECT_EQ(Board::rookShift[63], 12);

    Board::acceptFen("7k/8/8/8/8/1K6/8/R7 w - - 0 1");
    EXPECT_EQ(__builtin_popcountll(Board::getMagicRookMoves(0)), 14);
    Board::acceptFen("6k1/8/8/8/3B4/1K6/8/8 w - - 0 1");
    EXPECT_EQ(__builtin_popcountll(Board::getMagicBishopMoves(27)), 13);
    EXPECT_EQ(__builtin_popcountll(Board::getMagicRookMoves(27)), 14);
    Board::acceptFen("k7/8/3p4/8/3R1p2/8/8/7K w - - 0 1");
    EXPECT_EQ(Board::getMagicRookMoves(27),
              squares({"d5", "d6", "e4", "f4", "c4", "b4", "a4", "d3", "d2", "d1"}));
    // An edge square at a ray's end is outside the mask but still attacked.
    Board::acceptFen("k7/8/8/8/3R3p/8/8/7K w - - 0 1");
    EXPECT_TRUE(Board::getMagicRookMoves(27) & squares({"h4"}));
    EXPECT_EQ(Board::rMask[27] & squares({"h4", "d8"}), 0u);
    testBoard().newGame();
}

TEST(AttackQueries, StartPosition) {
    testBoard().newGame();
    EXPECT_EQ(Board::getAttackBoard(1), squares({"a3", "c3", "d2"}));
    EXPECT_EQ(Board::getAttackBoard(4), squares({"d1", "f1", "d2", "e2", "f2"}));
    EXPECT_EQ(Board::getAttackBoard(20), 0u);
    // getAttack2 looks the other way, from a target to the pieces that hit it: f3 (21) lists g1,
    // e2 and g2, but not the d1 queen behind e2.
    EXPECT_EQ(Board::getAttack2(44), squares({"d7", "f7"}));
    EXPECT_EQ(Board::getAttack2(21), squares({"g1", "e2", "g2"}));
}

TEST(AttackQueries, PawnMovesAndMovesTo) {
    testBoard();
    Board::acceptFen("4k3/8/8/3pP3/8/4p3/4P3/4K3 w - d6 0 1");
    // The black pawn on e3 stops the double step too, though e4 is empty. The second argument is
    // the en passant square, -1 for none; 43 is d6.
    EXPECT_EQ(Board::getWPawnMoves(12, -1), 0u);
    EXPECT_EQ(Board::getWPawnMoves(36, 43), squares({"e6", "d6"}));
    Board::acceptFen("4k3/8/8/8/4p3/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(Board::getWPawnMoves(12, -1), squares({"e3"}));
    // Blockers onto a square: never kings; pawns only onto empty squares.
    Board::acceptFen("4k3/8/8/8/8/3K4/4P3/4R3 w - - 0 1");
    EXPECT_EQ(Board::getMovesTo(20), squares({"e2"}));
    EXPECT_EQ(Board::getMovesTo(28), squares({"e2"}));
    EXPECT_EQ(Board::getMovesTo(12), squares({"e1"}));
}

TEST(AttackQueries, AttackedByTheKingAlone) {
    testBoard();
    Board::acceptFen("8/8/8/8/8/2k5/8/K7 w - - 0 1");
    EXPECT_TRUE(Board::isBlackAttacked(squareOf("b2")));
    EXPECT_TRUE(Board::isWhiteAttacked(squareOf("b2")));
    EXPECT_FALSE(Board::isBlackAttacked(squareOf("c3")));
}

TEST(AttackQueries, CastlingTargets) {
    testBoard();
    struct Case {
        const char* fen;
        Bitboard white;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", squares({"c1", "g1"})},
        {"4k3/8/8/8/8/8/5b2/R3K2R w KQ - 0 1", squares({"c1"})},  // f2 bishop hits g1
        {"4k3/8/8/8/8/8/4b3/R3K2R w KQ - 0 1", 0},                // e2 bishop hits d1 and f1
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", squares({"c1", "g1"})},  // b1 attacked is fine
        {"4k3/8/8/8/8/8/2n5/R3K2R w KQ - 0 1", squares({"c1", "g1"})},  // knight hits e1, a1
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board::acceptFen(c.fen);
        // Check on e1 does not empty the result: the f2 bishop and the c2 knight both attack it,
        // yet targets come back. What rules a side out is an attack on a square the king crosses
        // or lands on, or a piece in between.
        EXPECT_EQ(Board::getWKingCastle(4), c.white);
    }
    Board::acceptFen("r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1");
    EXPECT_EQ(Board::getBKingCastle(60), squares({"c8"}));
}

}  // namespace
