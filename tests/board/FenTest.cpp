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
        // The counts may be missing (the four-field form of opening suites), and blanks may be many.
        {"4k3/8/8/8/8/8/8/4K3 b - -", 1, 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 9", -1, 0, 0, 9, 0},
        {"4k3/8/8/8/8/8/8/4K3  b \t-   -  12\t40 ", 1, 0, 0, 12, 39},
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
}

// The same position, read in its full and in its four-field form, gives the same keys.
TEST(Fen, FourFieldsReadAsZeroAndOne) {
    testBoard();
    Board::acceptFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    Board::Snapshot full = Board::snapshot();
    Board::acceptFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6");
    EXPECT_EQ(full, Board::snapshot());
}

TEST(Fen, RejectedTextLeavesThePositionAsItWas) {
    Board& board = testBoard();
    const char* bad[] = {
        "4k3/8/8/8/8/8/8/4K3 w -",                       // no en passant field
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
        // Ranks that do not describe eight squares each, and placements that are no placement.
        "rnbqkbnr/pppppppp/8/8/4P2/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",  // seven squares
        "rnbqkbnr/pppppppp/8/8/4P4/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",  // nine squares
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",    // 9 is no count
        "8/8/8/8/8/8/8/K69k w - - 0 1",                                // 9 inside a rank
        "rnbqkbnr/pppppppp/8/0/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",    // 0 is no count
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",             // seven ranks
        "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1",                             // nine ranks
        "4k3/8/8/8/8/8/8/4K2x w - - 0 1",                              // no piece letter
        "4k3/8/8/8/8/8/8//4K3 w - - 0 1",                              // an empty rank
        // A side to move that is neither w nor b.
        "4k3/8/8/8/8/8/8/4K3 x - - 0 1",
        "4k3/8/8/8/8/8/8/4K3 W - - 0 1",
        "4k3/8/8/8/8/8/8/4K3 white - - 0 1",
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
