#include <gtest/gtest.h>

#include "board/Board.h"
#include "support/Oracle.h"
#include "support/TestBoard.h"

namespace {

const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Fen, StartPositionMatchesNewGame) {
    Board& board = testBoard();
    board.newGame();
    int h = Board::hashValue, h2 = Board::hashValue2, p = Board::pawnHash;
    Board::acceptFen(kStart);
    EXPECT_EQ(Board::hashValue, h);
    EXPECT_EQ(Board::hashValue2, h2);
    EXPECT_EQ(Board::pawnHash, p - 1);
    EXPECT_EQ(Board::moveCount, 0);
    EXPECT_EQ(Board::wCastle, 7);
    EXPECT_EQ(Board::bCastle, 7);
    EXPECT_EQ(recomputedSnapshot(0), Board::snapshot());
}

TEST(Fen, SameKeysAsTheMovePlayed) {
    Board& board = testBoard();
    board.newGame();
    board.makeMove(coordinateMove("e2e4"), false, false);
    int h = Board::hashValue, h2 = Board::hashValue2;
    Board::acceptFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(Board::hashValue, h);
    EXPECT_EQ(Board::hashValue2, h2);
    EXPECT_EQ(Board::passantW, 20);
}

TEST(Fen, Fields) {
    testBoard();
    struct Case {
        const char* fen;
        int turn, wCastle, bCastle, drawCount, moveCount;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 b - - 12 40", 1, 0, 0, 12, 39},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", -1, 3, 2, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w QK - 0 1", -1, 2, 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 3 7", -1, 2, 3, 3, 6},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 0", -1, 7, 7, 0, 0},  // move number 0 starts at 0
        // A right without its king or rook at home cannot be used.
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", -1, 2, 3, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", -1, 0, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board::acceptFen(c.fen);
        EXPECT_EQ(Board::turn, c.turn);
        EXPECT_EQ(Board::wCastle, c.wCastle);
        EXPECT_EQ(Board::bCastle, c.bCastle);
        EXPECT_EQ(Board::drawCount, c.drawCount);
        EXPECT_EQ(Board::moveCount, c.moveCount);
        EXPECT_EQ(recomputedSnapshot(0), Board::snapshot());
    }
}

TEST(Fen, Placement) {
    testBoard();
    Board::acceptFen("8/8/8/8/8/8/8/K6k w - - 0 1");
    EXPECT_EQ(Board::piece_in_square[0], 4);
    EXPECT_EQ(Board::piece_in_square[7], 10);
    Board::acceptFen("8/8/8/8/8/8/8/K69k w - - 0 1");  // a 9 is ignored
    EXPECT_EQ(Board::piece_in_square[7], 10);
}

TEST(Fen, RejectedTextLeavesThePositionAsItWas) {
    Board& board = testBoard();
    const char* bad[] = {
        "4k3/8/8/8/8/8/8/4K3 w - -",                     // no count fields
        "4k3/8/8/8/8/8/8/4K3 w - - x 1",                 // clock not a number
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1.5",               // move number not a number
        "4k3/8/8/8",                                     // text runs out
        "",                                              //
        "kkkkkkkk/8/8/8/8/8/8/KKKKKKKK/K w - - 0 1",     // more than 64 squares
        "8/8/8/8/8/8/8/4K3 w - - 0 1",                   // no black king
        "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                // two white kings
        "4k2P/8/8/8/8/8/8/4K3 w - - 0 1",                // pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",                // pawn on the first rank
        "4k2R/8/8/8/8/8/8/4K3 w - - 0 1",                // black, not to move, in check
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1025",              // no room left on the history
        "4k3/8/8/8/8/8/8/4K3 w - - -1 1",                // negative clock
        "4k3/8/8/3p4/8/8/8/4K3 w - e6 0 1",              // en passant without the pawn that skipped it
        "4k3/8/8/3p4/8/8/8/4K3 w - d3 0 1",              // en passant on the wrong rank
        "4k3/3n4/8/3p4/8/8/8/4K3 w - d6 0 1",            // the pawn's starting square is occupied
    };
    board.newGame();
    board.makeMove(coordinateMove("e2e4"), true, true);
    Board::Snapshot before = Board::snapshot();
    for (const char* fen : bad) {
        SCOPED_TRACE(fen);
        EXPECT_THROW(Board::acceptFen(fen), BoardError);
        EXPECT_EQ(before, Board::snapshot());
    }
    // The side to move may stand in check; it has to answer it.
    EXPECT_NO_THROW(Board::acceptFen("4k3/8/8/8/8/8/8/4K2r w - - 0 1"));
    board.newGame();
}

}  // namespace
