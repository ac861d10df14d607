#include <gtest/gtest.h>

#include <functional>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "support/TestBoard.h"

namespace {

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Each broken field is named, on a new game and on a FEN set-up (whose pawn keys start at 0).
TEST(Consistency, NamesTheBrokenField) {
    struct Case {
        const char* field;
        std::function<void()> breakIt;
    } cases[] = {
        {"hashValue", [] { Board::hashValue ^= 1 << 7; }},
        {"hashValue2", [] { Board::hashValue2 ^= 1 << 30; }},
        {"pawnHash", [] { Board::pawnHash ^= 2; }},
        {"pawnHash2", [] { Board::pawnHash2 ^= 1; }},
        {"value", [] { Board::value += 100; }},
        {"totalValue", [] { Board::totalValue -= 1; }},
        {"wPieceNo", [] { Board::wPieceNo++; }},
        {"bPieceNo", [] { Board::bPieceNo--; }},
        {"whitepawns", [] { Board::whitepawns ^= 1ULL << 12; }},
        {"blackknights", [] { Board::blackknights |= 1ULL << 35; }},
        {"bitboard", [] { Board::bitboard ^= 1ULL << 40; }},
        {"whitepieces", [] { Board::whitepieces ^= 1ULL << 8; }},
        {"blackpieces", [] { Board::blackpieces = 0; }},
        {"slidePieces", [] { Board::slidePieces ^= 1ULL << 0; }},
        {"pawnsKings", [] { Board::pawnsKings ^= 1ULL << 4; }},
        {"Board90R", [] { Board::Board90R ^= 1ULL << 3; }},
        {"Board45L", [] { Board::Board45L ^= 1ULL << 20; }},
        {"Board45R", [] { Board::Board45R ^= 1ULL << 63; }},
        {"whitequeen", [] { Board::piece_in_square[28] = 3; }},  // a queen the bitboards do not know
        {"wCastle", [] { Board::wCastle = 5; }},
        {"passantB", [] { Board::passantB = 44; }},
    };
    Board& board = testBoard();
    for (bool fromFen : {false, true}) {
        board.newGame();
        if (fromFen) Board::acceptFen(KIWIPETE);
        ASSERT_EQ(Board::consistencyFault(), "");
        Board::Snapshot good = Board::snapshot();
        for (const Case& c : cases) {
            c.breakIt();
            std::string fault = Board::consistencyFault();
            EXPECT_EQ(fault.rfind(std::string(c.field) + " ", 0), 0u) << c.field << ": " << fault;
            Board::restore(good);
        }
    }
    board.newGame();
}

// A castling right or en passant square the board cannot honour is a fault even when every
// bitboard and key agrees with it.
TEST(Consistency, RightsNeedTheirPieces) {
    Board& board = testBoard();
    board.newGame();
    Board::acceptFen("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    Board::wCastle = 3;  // queen side, with no rook on a1
    Board::hashValue = Board::generateHash();
    Board::hashValue2 = Board::generateHash2();
    EXPECT_NE(Board::consistencyFault().find("no rook on a1"), std::string::npos) << Board::consistencyFault();
    Board::wCastle = 2;
    Board::hashValue = Board::generateHash();
    Board::hashValue2 = Board::generateHash2();
    EXPECT_EQ(Board::consistencyFault(), "");
    board.newGame();
}

// The search's null move passes the turn and keeps the en passant square; that is no fault
// (the console fuzz target stopped on it before the check knew).
TEST(Consistency, NullMoveKeepsTheEnPassantSquare) {
    Board& board = testBoard();
    board.newGame();
    int e2e4 = MoveFunctions::makeMove(28, 12);
    board.makeMove(e2e4, false, false);
    Board::switchTurn();
    EXPECT_EQ(Board::passantW, 20);
    EXPECT_EQ(Board::consistencyFault(), "");
    int d2d4 = MoveFunctions::makeMove(27, 11);
    board.makeMove(d2d4, false, false);
    board.unMake(d2d4, false, false);
    EXPECT_EQ(Board::consistencyFault(), "");
    Board::switchTurn();
    board.newGame();
}

#ifdef TOLVIK_CONSISTENCY
// In the checking build a move made on a broken position stops the program at once.
TEST(ConsistencyDeathTest, MakeAndUnmakeStopAtTheFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Board& board = testBoard();
    board.newGame();
    int e2e4 = MoveFunctions::makeMove(28, 12);
    EXPECT_DEATH(
        {
            Board::totalValue += 5;
            board.makeMove(e2e4, false, false);
        },
        "after makeMove e2e4.*totalValue");
    board.makeMove(e2e4, false, false);
    EXPECT_DEATH(
        {
            Board::Board45L ^= 1;
            board.unMake(e2e4, false, false);
        },
        "after unMake e2e4.*Board45L");
    board.unMake(e2e4, false, false);
    board.newGame();
}
#endif

}  // namespace
