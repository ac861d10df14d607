/*
 * Checks how the game record turns moves into text and text back into moves, using HistoryWriter's
 * functions and the state they leave on Board. Board and record are shared by the whole program,
 * so a test that needs a position calls setUp first and then reads Board::moveCount,
 * Board::boardMoves and HistoryWriter::history. Two routes play moves: acceptMoves takes a list in
 * coordinate form, processMove a single algebraic text. Both throw NotationError for a text they
 * cannot play, and the tests then check that the refused text left no trace.
 */
#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "record/HistoryWriter.h"
#include "support/Oracle.h"
#include "support/TestBoard.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// testBoard() runs first so that a board, and with it a record, exists before current() is asked
// for one.
HistoryWriter& writer() {
    testBoard();
    return HistoryWriter::current();
}

// The game begins at the FEN (or the initial position when it is empty) with an empty record.
void setUp(const std::string& fen) {
    // newGame runs even when a FEN follows, so that moves and record entries left by an earlier
    // test are gone before the position is replaced.
    testBoard().newGame();
    if (!fen.empty()) Board::acceptFen(fen);
}

// moveCount is the index of the next free slot. At least one move must have been played, or this
// reads slot -1.
int lastMove() { return Board::boardMoves[Board::moveCount - 1]; }

TEST(Notation, SquareNames) {
    testBoard();  // the board's game record fills the name tables
    struct Case {
        const char* name;
        // Squares count from a1 along the ranks, file + 8 * rank: e4 is 4 + 8 * 3 = 28. A text
        // that is not exactly a lower-case file letter and a rank digit gives -1.
        int square;
    } cases[] = {{"a1", 0}, {"h1", 7},  {"e4", 28}, {"a8", 56}, {"h8", 63}, {"i9", -1},
                 {"", -1},  {"E4", -1}, {" e4", -1}, {"e4 ", -1}, {"-", -1}, {"e44", -1}};
    for (const Case& c : cases) EXPECT_EQ(HistoryWriter::getNumericPosition(c.name), c.square) << c.name;
}

TEST(Notation, CoordinateText) {
    testBoard();
    struct Case {
        // The destination comes first, as in getUCIMove. A pawn, 5 for white and 11 for black,
        // gets a 'q' on the last rank; a queen, 3, making the same step from 52 to 60 does not.
        int to, from, piece;
        const char* text;
    } cases[] = {{28, 12, 5, "e2e4"}, {60, 52, 5, "e7e8q"}, {0, 9, 11, "b2a1q"}, {60, 52, 3, "e7e8"}};
    for (const Case& c : cases) EXPECT_EQ(HistoryWriter::getUCIMove(c.to, c.from, c.piece), c.text);
}

TEST(Notation, WhiteSpaceAndMarks) {
    // The front trim also drops '~' and '{'. A text of nothing but spaces shrinks to one space in
    // both directions, not to an empty text.
    struct Trim {
        const char* in;
        const char* out;
    } fronts[] = {{"  e4", "e4"}, {"   ", " "}, {"", ""}, {"\te4", "e4"}, {"~{e4", "e4"}, {"e4 ", "e4 "}};
    for (const Trim& c : fronts) EXPECT_EQ(HistoryWriter::removeFrontWhiteSpace(c.in), c.out) << c.in;
    Trim ends[] = {{"e5  ", "e5"}, {"e5", "e5"}, {"   ", " "}, {"", ""}, {"Nf3\t\n", "Nf3"}};
    for (const Trim& c : ends) EXPECT_EQ(HistoryWriter::removeEndWhiteSpace(c.in), c.out) << c.in;

    struct Remove {
        const char* text;
        const char* mark;
        const char* out;
    } removes[] = {{"Qxe8+", "+", "Qxe8"}, {"e4", "+", "e4"}, {"e8++", "+", "e8+"}, {"e8=Q", "=", "e8Q"}};
    for (const Remove& c : removes) EXPECT_EQ(writer().removeChar(c.text, c.mark), c.out) << c.text;

    // A line counts as empty in these cases when at most one character is left after trimming,
    // which covers a lone "*" but not "1-0".
    struct Empty {
        const char* line;
        bool empty;
    } lines[] = {{"", true}, {"   ", true}, {"*", true}, {"x  ", true}, {"e4 ", false}, {"1-0", false}};
    for (const Empty& c : lines) EXPECT_EQ(HistoryWriter::isEmptyLine(c.line), c.empty) << '"' << c.line << '"';
}

// The first letter picks the kind of piece, a lower-case file letter meaning pawns, and the flag
// picks the colour, true for black. The square is not looked at: "Ke2" yields the king although a
// pawn stands on e2.
TEST(Notation, PiecesByLetter) {
    setUp("");
    EXPECT_EQ(writer().getPieces("Nf3", false), Board::whiteknights);
    EXPECT_EQ(writer().getPieces("Qd8", true), Board::blackqueen);
    EXPECT_EQ(writer().getPieces("Ke2", false), Board::whiteking);
    EXPECT_EQ(writer().getPieces("exd5", true), Board::blackpawns);
    EXPECT_THROW(writer().getPieces("", false), NotationError);
}

// Algebraic text of one move, computed from the position before it.
TEST(Notation, AlgebraicText) {
    // A file letter tells two pieces apart ("Nbd2"), or a rank digit where they share the file
    // ("R1e3"). Check is not marked: dxc8Q attacks the king on h8 and still gets no "+".
    struct Case {
        const char* fen;
        const char* move;
        const char* text;
    } cases[] = {
        {START, "e2e4", "e4"},
        {START, "g1f3", "Nf3"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
        {"k7/8/8/4R3/8/8/8/4RK2 w - - 0 1", "e1e3", "R1e3"},
        {"1k6/8/8/8/Q6Q/8/8/4K3 w - - 0 1", "a4e4", "Qae4"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
        {"4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", "g2h1", "gxh1Q"},
        {"2r4k/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7c8", "dxc8Q"},
        {"4k3/5p2/8/8/2B5/8/8/4K3 w - - 0 1", "c4f7", "Bxf7"},
        {"4k3/8/8/8/8/8/8/2B1K1B1 w - - 0 1", "c1e3", "Be3"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O"},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "O-O-O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        setUp(c.fen);
        int from = squareOf(std::string(c.move).substr(0, 2)), to = squareOf(std::string(c.move).substr(2, 2));
        // The move is not played, and no promotion piece is passed, so a promotion is written as a
        // queen. En passant reads as a capture although its target square is empty.
        EXPECT_EQ(HistoryWriter::algebraic(to, from, Board::piece_in_square), c.text);
    }
}

TEST(Notation, EnPassantIsPlayedAsEnPassant) {
    setUp("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    HistoryWriter::acceptMoves("e5d6");
    // Type 4 is en passant. An ordinary pawn move to d6 would leave the black pawn on d5, which is
    // square 3 + 8 * 4 = 35.
    EXPECT_EQ(MoveFunctions::moveType(lastMove()), 4);
    EXPECT_EQ(Board::piece_in_square[35], -1);  // the d5 pawn is gone
    EXPECT_EQ(HistoryWriter::history.back(), "exd6 ");
}

TEST(AcceptMoves, PlaysEveryMoveAndRecordsIt) {
    // Extra spaces do not count as moves. A last word shorter than four characters is dropped
    // without an error, so "g1f" leaves two moves played.
    struct Case {
        const char* moves;
        int played;
    } cases[] = {{"e2e4 e7e5 g1f3", 3}, {"e2e4  e7e5", 2}, {"  e2e4 e7e5   ", 2}, {"e2e4 e7e5 g1", 2},
                 {"e2e4 e7e5 g1f", 2},  {"", 0},          {"   ", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        setUp("");
        HistoryWriter::acceptMoves(c.moves);
        EXPECT_EQ(Board::moveCount, c.played);
        EXPECT_EQ(static_cast<int>(HistoryWriter::history.size()), c.played);
    }
    setUp("");
    HistoryWriter::acceptMoves("e2e4 e7e5 g1f3");
    // Black's entry ends its line and white's does not, so the joined entries give one line for
    // each pair of moves.
    EXPECT_EQ(HistoryWriter::history, (std::vector<std::string>{"e4 ", "e5 \n", "Nf3 "}));
}

TEST(AcceptMoves, PromotionLetters) {
    // The letter sets both the move type and the piece that lands on b8, square 57, while b7,
    // square 49, must end up empty. Without a letter the pawn becomes a queen.
    struct Case {
        const char* move;
        int type, piece;
    } cases[] = {{"b7b8n", 1, 1}, {"b7b8r", 6, 0}, {"b7b8b", 7, 2}, {"b7b8q", 5, 3}, {"b7b8", 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        setUp("7k/1P6/8/8/8/8/8/4K3 w - - 0 1");
        HistoryWriter::acceptMoves(c.move);
        EXPECT_EQ(MoveFunctions::moveType(lastMove()), c.type);
        EXPECT_EQ(Board::piece_in_square[57], c.piece);
        EXPECT_EQ(Board::piece_in_square[49], -1);
    }
}

// The first move that cannot be played stops the list; the moves before it stay played.
TEST(AcceptMoves, StopsAtTheFirstUnplayableMove) {
    // The named word must appear in the error. Where it occurs twice, as in "e2e4 e2e4", the count
    // of moves played tells which one was refused.
    struct Case {
        const char* fen;
        const char* moves;
        int played;
        const char* named;
    } cases[] = {
        {"", "e2e4 e9e5 g1f3", 1, "e9e5"},        // no such square
        {"", "e2e4 e2e4", 1, "e2e4"},             // empty from-square
        {"", "e2e4 e8e7", 1, "e8e7"},             // onto its own pawn
        {"", "e7e5", 0, "e7e5"},                  // not the side to move
        {"", "e2e4q", 0, "e2e4q"},                // promotion letter without a promotion
        {"", "e2e4 e7e5 g1f3x", 2, "g1f3x"},      // unknown promotion letter
        {"", "e2e4 e7e5x1 g1f3", 1, "e7e5x1"},    // too long
        {"", "e2e4 e7e g1f3", 1, "e7e"},          // too short, and not the last
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", 0, "e1g1"},          // no castling right
        {"4k3/8/8/8/8/8/8/4KN1R w K - 0 1", "e1g1", 0, "e1g1"},         // path blocked
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", "e1d1", 0, "e1d1"},         // into check
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1024", "h1h2 e8e7", 1, "e8e7"},  // game too long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        setUp(c.fen);
        // The number of moves played is taken as a difference, so it holds even where a FEN makes
        // the count start above 0.
        int start = Board::moveCount;
        try {
            HistoryWriter::acceptMoves(c.moves);
            ADD_FAILURE() << "accepted";
        } catch (const NotationError& e) {
            // The closing colon makes the match cover the whole word, so a message naming "g1f3"
            // would not pass for "g1f3x".
            EXPECT_NE(std::string(e.what()).find(std::string("move ") + c.named + ":"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Board::moveCount - start, c.played);
        EXPECT_EQ(static_cast<int>(HistoryWriter::history.size()), c.played);
        // c.fen[0] is the terminating zero for an empty FEN, so the argument is 1 for the initial
        // position and 0 for a set-up one. The comparison would reveal a refused move that was
        // half carried out.
        EXPECT_EQ(recomputedSnapshot(c.fen[0] ? 0 : 1), Board::snapshot());
    }
}

// processMove finds the move an algebraic text names and plays it.
TEST(ProcessMove, PlaysTheNamedMove) {
    // Check marks are dropped and the "=" of a promotion is optional. With white pawns on e3 and
    // e2, "e4" moves the one on e3, which blocks the other.
    struct Case {
        const char* fen;
        const char* text;
        const char* move;
        int type;
    } cases[] = {
        {START, "e4", "e2e4", 0},
        {START, "Nf3+", "g1f3", 0},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "O-O-O", "e8c8", 3},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "O-O+", "e1g1", 2},
        {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", "e7e8", 5},
        {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8Q", "e7e8", 5},
        {"4k3/8/8/8/8/4P3/4P3/K7 w - - 0 1", "e4", "e3e4", 0},
        {"k7/4p3/4p3/8/8/8/8/4K3 b - - 0 1", "e5", "e6e5", 0},
        {"4k3/8/8/4P3/8/8/4P3/K7 w - - 0 1", "e4", "e2e4", 0},  // the pawn in front is not taken back
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6", 4},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5", 0},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "b1d2", 0},
        {"k7/8/8/4R3/8/8/8/4RK2 w - - 0 1", "R1e3", "e1e3", 0},
        {"1k6/8/8/8/4Q2Q/8/8/6K1 w - - 0 1", "Qh4e1", "h4e1", 0},
        {"1k6/8/8/8/4Q2Q/8/8/6K1 w - - 0 1", "Qe1", "e4e1", 0},
        {"4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", "gxh1Q", "g2h1", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setUp(c.fen);
        writer().processMove(c.text);
        // Stops the test on a wrong count, because lastMove needs at least one move.
        ASSERT_EQ(Board::moveCount, 1);
        int move = lastMove();
        EXPECT_EQ(HistoryWriter::boardString[MoveFunctions::getFrom(move)] +
                      HistoryWriter::boardString[MoveFunctions::getTo(move)],
                  c.move);
        EXPECT_EQ(MoveFunctions::moveType(move), c.type);
    }
}

TEST(ProcessMove, RefusesTextsThatNameNoMove) {
    struct Case {
        const char* fen;
        const char* text;
    } cases[] = {
        {START, ""},     {START, "+"},   {START, "e9"},    {START, "Q"},   {START, "Nf6"},  // no knight reaches f6
        {START, "e8N"},  {START, "0-0"}, {START, "O-O"},   {START, "Ke2"},                   // blocked, own pawn
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O"},                                          // no king-side right
        {"4k3/8/8/8/8/8/8/R2K4 w - - 0 1", "O-O-O"},                                        // king not at home
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e4"},                                            // no pawn at all
        {"4k3/8/8/4P3/8/8/8/K7 w - - 0 1", "e4"},                                           // only a pawn ahead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setUp(c.fen);
        Board::Snapshot before = Board::snapshot();
        EXPECT_THROW(writer().processMove(c.text), NotationError);
        EXPECT_EQ(before, Board::snapshot());
        EXPECT_TRUE(HistoryWriter::history.empty());
    }
}

}  // namespace
