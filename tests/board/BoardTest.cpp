/*
 * Checks that the state Board updates move by move, such as keys, material, castling rights,
 * clocks and repetitions, equals what a fresh computation gives, and that taking moves back
 * restores it exactly. A test sets up a position, turns coordinate text into a move number, plays
 * it with makeMove and compares snapshots; unMake needs the same number again, last move first.
 * The state is static and shared by the tests, so each one starts from newGame or acceptFen.
 */
#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "board/RepetitionTable.h"
#include "support/Oracle.h"
#include "support/TestBoard.h"

namespace {

TEST(Keys, FirstDrawsAndStartPosition) {
    Board& board = testBoard();
    board.newGame();
    EXPECT_EQ(Board::pHash[0][0], 1182208489);
    EXPECT_EQ(Board::pHash2[0][0], 1844334616);
    EXPECT_EQ(Board::hashValue, 2104926595);
    EXPECT_EQ(Board::hashValue2, 401680827);
    EXPECT_EQ(Board::pawnHash, 2020500895);
    EXPECT_EQ(Board::pawnHash2, 577929708);
    EXPECT_EQ(Board::totalValue, 8100);
    EXPECT_EQ(Board::value, 0);
    // The argument is the starting value of the pawn key: 1 after newGame, 0 after acceptFen, as
    // the calls of roundTrip show too.
    EXPECT_EQ(recomputedSnapshot(1), Board::snapshot());
}

TEST(Keys, SwitchTurnTwiceRestores) {
    testBoard().newGame();
    Board::Snapshot before = Board::snapshot();
    Board::switchTurn();
    EXPECT_EQ(Board::turn, 1);
    // Checked between the two switches because a switchTurn that forgot the key would still pass
    // the comparison at the end.
    EXPECT_EQ(Board::hashValue, Board::generateHash());
    Board::switchTurn();
    EXPECT_EQ(before, Board::snapshot());
}

// Plays each move, checking every field against a from-scratch recomputation,
// then takes them all back, checking each earlier position is restored exactly.
void roundTrip(const std::vector<std::string>& moves, int pawnKeyStart) {
    Board& board = testBoard();
    std::vector<Board::Snapshot> before;
    std::vector<int> played;
    for (const std::string& text : moves) {
        SCOPED_TRACE(text);
        before.push_back(Board::snapshot());
        int move = coordinateMove(text);
        played.push_back(move);
        board.makeMove(move, false, false);
        // A failed ASSERT leaves only this function, with the moves still on the board; the caller
        // goes on, which works because it sets up a new position before the next list.
        ASSERT_EQ(recomputedSnapshot(pawnKeyStart), Board::snapshot());
        ASSERT_GE(Board::hashValue, 0);
    }
    for (int i = static_cast<int>(played.size()) - 1; i >= 0; i--) {
        SCOPED_TRACE(moves[i]);
        board.unMake(played[i], false, false);
        ASSERT_EQ(before[i], Board::snapshot());
    }
}

TEST(MakeUnmake, EveryMoveTypeRoundTrips) {
    testBoard().newGame();
    // Both en passant captures, black queen side castling, white king side castling,
    // all four promotions with and without capture, king and rook captures.
    Board::acceptFen("r3k2r/1P4P1/8/3pP3/4p3/8/1p3Pp1/R3K2R w KQkq d6 0 1");
    // Not a legal game: e1g1 crosses f1, which the g2 pawn attacks. makeMove plays what it is
    // given, so the list is free to pack in the rare moves.
    roundTrip({"e5d6", "e8c8", "f2f4", "e4f3", "e1g1", "g2f1b", "g7h8n", "b2a1r", "b7b8q", "c8b8", "d6d7", "d8d7",
               "h8g6", "b8a7", "g1g2", "a7a6"},
              0);
    Board::acceptFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    roundTrip({"e1c1", "e8g8", "d1d8", "f8d8", "h1h8", "g8h8", "c1b1", "d8d1"}, 0);
    testBoard().newGame();
    roundTrip({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "f8c5", "d2d4", "e5d4", "f3d4", "c6d4",
               "d1d4", "c5d4", "c4f7", "e8f7", "c1g5", "h8f8", "b1c3", "d4c3", "b2c3", "f7g8", "a1b1", "a8b8"},
              1);
}

TEST(MakeUnmake, CastlingStates) {
    Board& board = testBoard();
    struct Case {
        const char* fen;
        const char* move;
        // The expected values read as 7 for both rights, 3 for the queen side only, 2 for the king
        // side only, 1 after castling and 0 after any other king move or once no right is left. So
        // h1h8 takes a rook and leaves 3 on both sides.
        int wCastle, bCastle;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 1, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", 0, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", 3, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a5", 2, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", 3, 3},
        {"r3k3/8/8/8/8/8/8/R3K3 b Qq - 0 1", "a8a1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        Board::acceptFen(c.fen);
        board.makeMove(coordinateMove(c.move), false, false);
        EXPECT_EQ(Board::wCastle, c.wCastle);
        EXPECT_EQ(Board::bCastle, c.bCastle);
        if (std::string(c.move) == "e1g1") {
            EXPECT_EQ(Board::piece_in_square[5], 0);
            EXPECT_EQ(Board::piece_in_square[7], -1);
        }
    }
}

TEST(MakeUnmake, FiftyMoveCounter) {
    Board& board = testBoard();
    struct Case {
        const char* move;
        int drawCount;
    } cases[] = {{"e1c1", 6}, {"e5d6", 0}, {"b7b8n", 0}, {"f3c6", 0}, {"h2h3", 0}, {"f3g4", 6}};
    // The clock starts at 5. Castling and a quiet queen move raise it to 6; captures, pawn moves
    // and promotions reset it to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Board::acceptFen("4k3/1P6/2p5/3pP3/8/5Q2/7P/R3K3 w Q d6 5 10");
        board.makeMove(coordinateMove(c.move), false, false);
        EXPECT_EQ(Board::drawCount, c.drawCount);
    }
}

// A FEN clock of any size stops at the largest count a take-back can restore, so make and
// unmake give back the exact position however long the clock has run.
TEST(MakeUnmake, LongClockComesBackExactly) {
    Board& board = testBoard();
    struct Case {
        const char* fen;
        int clock;
    } cases[] = {{"4k3/8/8/8/8/8/8/4K2R w K - 2046 1", 2046},
                 {"4k3/8/8/8/8/8/8/4K2R w K - 2047 1", 2047},
                 {"4k3/8/8/8/8/8/8/4K2R w K - 99999999 1", 2047}};  // a fuzzer find: came back as 2047
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board::acceptFen(c.fen);
        EXPECT_EQ(Board::drawCount, c.clock);
        std::vector<Board::Snapshot> before;
        std::vector<int> played;
        for (const char* m : {"e1g1", "e8d8", "g1h1", "d8e8"}) {
            before.push_back(Board::snapshot());
            played.push_back(coordinateMove(m));
            board.makeMove(played.back(), false, false);
            // From 2046 the first move reaches 2047 and the other three stay there. Taking back
            // therefore can't just subtract one: it has to return 2047 three times and then 2046.
            EXPECT_EQ(Board::drawCount, std::min(c.clock + static_cast<int>(played.size()), Board::DRAW_CLOCK_MAX));
        }
        for (int i = static_cast<int>(played.size()) - 1; i >= 0; i--) {
            board.unMake(played[i], false, false);
            EXPECT_EQ(before[i], Board::snapshot()) << i;
        }
    }
    board.newGame();
}

TEST(MakeUnmake, DoubleStepSetsAndNextMoveClearsEnPassant) {
    Board& board = testBoard();
    board.newGame();
    board.makeMove(coordinateMove("e2e4"), false, false);
    // 20 is e3, the square the pawn passed over, not e4 where it stands.
    EXPECT_EQ(Board::passantW, 20);
    EXPECT_EQ(Board::hashValue, Board::generateHash());
    board.makeMove(coordinateMove("g8f6"), false, false);
    EXPECT_EQ(Board::passantW, -1);
    EXPECT_EQ(Board::passantB, -1);
    EXPECT_EQ(Board::hashValue, Board::generateHash());
    EXPECT_EQ(Board::hashValue2, Board::generateHash2());
}

TEST(MakeUnmake, MaterialAfterLosingAKnight) {
    testBoard().newGame();
    Board::clearBoard(1);
    // The white knight on b1 is worth 325. Its loss raises value, so positive favours Black, while
    // totalValue sums both sides: 8100 - 325 = 7775.
    EXPECT_EQ(Board::value, 325);
    EXPECT_EQ(Board::totalValue, 7775);
    testBoard().newGame();
}

TEST(MakeUnmake, RepetitionCounts) {
    Board& board = testBoard();
    board.newGame();
    int counts[5];
    const char* moves[5] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"};
    for (int i = 0; i < 5; i++) counts[i] = board.makeMove(coordinateMove(moves[i]), true, true);
    EXPECT_EQ(counts[3], 1);  // the set-up position itself is never entered
    EXPECT_EQ(counts[4], 2);
    int again = coordinateMove("g8f6");
    // This position was entered once before, by the second move, so the count is 2. Taking the
    // move back has to remove its entry too, or the second try would return 3.
    EXPECT_EQ(board.makeMove(again, false, true), 2);
    board.unMake(again, false, true);
    EXPECT_EQ(board.makeMove(again, false, true), 2);
    // With the last argument false nothing is counted and the result is 0, although this position
    // has occurred before.
    EXPECT_EQ(board.makeMove(coordinateMove("f3g1"), false, false), 0);
    board.newGame();
}

TEST(MakeUnmake, UndoAllReturnsToSetUpAndEmptiesRepetitions) {
    Board& board = testBoard();
    board.newGame();
    Board::Snapshot start = Board::snapshot();
    for (const char* m : {"e2e4", "e7e5", "g1f3"}) board.makeMove(coordinateMove(m), true, true);
    board.undoAll();
    EXPECT_EQ(start, Board::snapshot());
    for (int key : Board::repTable->table) ASSERT_EQ(key, 0);

    // The move number 30 starts moveCount above zero with no moves behind it. undoAll has to stop
    // at the set-up position instead of unwinding moves that were never played.
    Board::acceptFen("4k3/8/8/8/8/8/8/4K3 w - - 0 30");
    Board::Snapshot fen = Board::snapshot();
    board.makeMove(coordinateMove("e1e2"), true, true);
    board.undoAll();
    EXPECT_EQ(fen, Board::snapshot());
    board.newGame();
}

TEST(MakeUnmake, FullHistoryIsRefused) {
    Board& board = testBoard();
    Board::acceptFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1024");
    EXPECT_EQ(Board::moveCount, 1023);
    // This game move takes the last free place, 1023 to 1024. The next one must throw before it
    // touches the board, which the equal snapshots show.
    board.makeMove(coordinateMove("e1e2"), true, true);
    Board::Snapshot full = Board::snapshot();
    EXPECT_THROW(board.makeMove(coordinateMove("e8e7"), true, true), BoardError);
    EXPECT_EQ(full, Board::snapshot());
    // Search moves still have their reserve on top of a full game.
    int reply = coordinateMove("e8e7");
    board.makeMove(reply, false, false);
    board.unMake(reply, false, false);
    EXPECT_EQ(full, Board::snapshot());
    board.newGame();
}

}  // namespace
