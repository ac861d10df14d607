/*
 * Pins the board's lookup tables, bit scan, distance function and packed move format to values
 * worked out by hand, then sweeps the squares to check the general rule behind several of them.
 * Squares run from 0 at a1 to 63 at h8, so a step of 8 is a rank and a step of 1 a file. Every
 * test calls testBoard() before it reads anything. The last test also loads a position for each
 * case, because the type and capture of a move come from the pieces standing on the board.
 */
#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/Chess.h"
#include "board/Global.h"
#include "board/MoveFunctions.h"
#include "support/TestBoard.h"

namespace {

int count(Bitboard b) { return __builtin_popcountll(b); }

TEST(Geometry, BitScan) {
    testBoard();
    struct Case {
        Bitboard bit;
        // An empty board gives 32, the same answer as a lone bit on square 32, so a caller has to
        // test for zero itself.
        int square;
    } cases[] = {{1ULL, 0}, {1ULL << 31, 31}, {1ULL << 32, 32}, {1ULL << 63, 63}, {0, 32}};
    for (const Case& c : cases) EXPECT_EQ(Board::getPos(c.bit), c.square) << c.bit;
    for (int s = 0; s < 64; s++) ASSERT_EQ(Board::getPos(1ULL << s), s);
}

TEST(Geometry, ShortRangeTables) {
    testBoard();
    EXPECT_EQ(count(Chess::KnightMoveBoard[0]), 2);
    EXPECT_EQ(count(Chess::KnightMoveBoard[27]), 8);
    // From g1 the jumps are +6, +15 and +17, to e2, f3 and h3; +10 would land on square 16, across
    // the edge on the a-file.
    EXPECT_EQ(Chess::KnightMoveBoard[6], (1ULL << 12) | (1ULL << 21) | (1ULL << 23));
    EXPECT_EQ(count(Chess::KingMoveBoard[0]), 3);
    EXPECT_EQ(count(Chess::KingMoveBoard[27]), 8);
    // The pawn move sets hold pushes only, the double step just from the starting rank; captures
    // have a table of their own.
    EXPECT_EQ(Chess::WhitePawnMoveBoard[12], (1ULL << 20) | (1ULL << 28));
    EXPECT_EQ(Chess::WhitePawnMoveBoard[20], 1ULL << 28);
    EXPECT_EQ(Chess::BlackPawnMoveBoard[52], (1ULL << 44) | (1ULL << 36));
    EXPECT_EQ(Chess::BlackPawnMoveBoard[4], 0u);
    EXPECT_EQ(Chess::BlackPawnAttackBoard[27], (1ULL << 18) | (1ULL << 20));
    // Knight sets never wrap around a side edge.
    for (int s = 0; s < 64; s++)
        for (Bitboard b = Chess::KnightMoveBoard[s]; b; b &= b - 1) {
            int t = __builtin_ctzll(b);
            // A wrapped jump shows up as a large file difference: +17 from square 7 lands on 24,
            // seven files away.
            int df = std::abs(t % 8 - s % 8), dr = std::abs(t / 8 - s / 8);
            ASSERT_TRUE((df == 1 && dr == 2) || (df == 2 && dr == 1)) << s << " " << t;
        }
}

TEST(Geometry, CastlingOccupancyTable) {
    testBoard();
    struct Case {
        int occupancy;
        // The index is the first rank's occupancy with a1 as bit 0. 0x91 has a1, e1 and h1 filled,
        // which opens c1 and g1 (0x44); a piece on b1 makes it 0x93 and leaves g1 alone (0x40).
        Bitboard targets;
    } cases[] = {{0x91, 0x44}, {0x93, 0x40}, {0x90, 0x40}, {145, 0x44}, {144, 0x40}, {17, 0x04}, {255, 0}};
    for (const Case& c : cases) EXPECT_EQ(Chess::WKingBoard[c.occupancy], c.targets) << c.occupancy;
}

TEST(Geometry, RaysAndMasks) {
    testBoard();
    auto squares = [](std::initializer_list<int> list) {
        Bitboard b = 0;
        for (int s : list) b |= 1ULL << s;
        return b;
    };
    EXPECT_EQ(Global::plus1[27], squares({28, 29, 30, 31}));
    EXPECT_EQ(Global::minus1[27], squares({26, 25, 24}));
    EXPECT_EQ(Global::plus9[27], squares({36, 45, 54, 63}));
    EXPECT_EQ(Global::minus9[27], squares({18, 9, 0}));
    EXPECT_EQ(Global::plus7[27], squares({34, 41, 48}));
    EXPECT_EQ(Global::minus7[27], squares({20, 13, 6}));
    // Bits 11, 18, 25 and 32: the ray crosses from the low half of the board into the high one, so
    // a 32-bit shift in building it would lose the end.
    EXPECT_EQ(Global::plus7[4], 4328785920ULL);
    EXPECT_EQ(Global::plus9[0], Global::diag2Masks[7] & ~1ULL);
    // This diagonal holds h8, bit 63, so the mask is negative when read as signed.
    EXPECT_LT(static_cast<int64_t>(Global::diag2Masks[7]), 0);
    EXPECT_EQ(Global::diag2Masks[14], 128u);
    EXPECT_EQ(Global::diag1Masks[7] & 1ULL << 56, 1ULL << 56);
    // Every ray and its square lie on one line mask.
    for (int s = 0; s < 64; s++) {
        // Rays leave out their own square, so it is added back before comparing with the whole
        // line.
        Bitboard on = 1ULL << s;
        Bitboard lines[4] = {Global::rankMasks[s / 8], Global::fileMasks[s % 8],
                             Global::diag1Masks[Global::Diag1Groups[s]], Global::diag2Masks[Global::Diag2Groups[s]]};
        EXPECT_EQ(lines[0], Global::plus1[s] | Global::minus1[s] | on);
        EXPECT_EQ(lines[1], Global::plus8[s] | Global::minus8[s] | on);
        EXPECT_EQ(lines[2], Global::plus7[s] | Global::minus7[s] | on);
        EXPECT_EQ(lines[3], Global::plus9[s] | Global::minus9[s] | on);
        EXPECT_EQ(count(lines[2]), Global::Diag1Length[s]);
        EXPECT_EQ(count(lines[3]), Global::Diag2Length[s]);
    }
}

TEST(Geometry, KingDistance) {
    testBoard();
    EXPECT_EQ(Board::getDistance(0, 63), 7);
    EXPECT_EQ(Board::getDistance(0, 17), 2);
    EXPECT_EQ(Board::getDistance(28, 28), 0);
    for (int a = 0; a < 64; a++)
        for (int b = 0; b < 64; b++)
            ASSERT_EQ(Board::getDistance(a, b), std::max(std::abs(a % 8 - b % 8), std::abs(a / 8 - b / 8)));
}

TEST(MoveEncoding, FieldsAndValue) {
    Board& board = testBoard();
    board.newGame();
    // The target comes first, then the origin: this is e2 to e4.
    int quiet = MoveFunctions::makeMove(28, 12);
    EXPECT_EQ(MoveFunctions::getCapture(quiet), -1);
    EXPECT_EQ(MoveFunctions::getPiece(quiet), 5);
    EXPECT_EQ(MoveFunctions::moveType(quiet), 0);
    int m = MoveFunctions::makeMove(63, 54, 5, 6, 5, 0);
    EXPECT_EQ(MoveFunctions::getFrom(m), 54);
    EXPECT_EQ(MoveFunctions::getTo(m), 63);
    EXPECT_EQ(MoveFunctions::getCapture(m), 6);
    // The capture is stored one higher than its code, so 6 sits in these four bits as 7.
    EXPECT_EQ((m >> 16) & 15, 7);
    int v = MoveFunctions::setValue(m, 511);
    EXPECT_EQ(MoveFunctions::getValue(v), 511);
    // The value fills the top nine bits, so 511 sets the sign bit; getValue must still return it
    // as positive, and 512 no longer fits and reads back as 0.
    EXPECT_LT(v, 0);
    EXPECT_EQ(v & MoveFunctions::MOVE_MASK, m);
    EXPECT_EQ(MoveFunctions::getValue(MoveFunctions::setValue(m, 512)), 0);
}

TEST(MoveEncoding, TypesReadOffTheBoard) {
    testBoard();
    struct Case {
        const char* fen;
        // A king going from 4 to 6 is castling (2), but a rook on the same squares is an ordinary
        // move (0). En passant (4) reports capture -1, although a pawn disappears.
        int to, from, type, capture;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", 6, 4, 2, -1},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", 2, 4, 3, -1},
        {"k7/8/8/8/8/8/8/4R2K w - - 0 1", 6, 4, 0, -1},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", 58, 60, 3, -1},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 43, 36, 4, -1},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 44, 36, 0, -1},
        {"6k1/4P3/8/8/8/8/8/4K3 w - - 0 1", 60, 52, 5, -1},
        {"7r/6P1/8/8/8/8/8/k3K3 w - - 0 1", 63, 54, 5, 6},
        {"k7/8/8/8/8/8/6p1/K6R b - - 0 1", 7, 14, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board::acceptFen(c.fen);
        int m = MoveFunctions::makeMove(c.to, c.from);
        EXPECT_EQ(MoveFunctions::moveType(m), c.type);
        EXPECT_EQ(MoveFunctions::getCapture(m), c.capture);
    }
}

}  // namespace
