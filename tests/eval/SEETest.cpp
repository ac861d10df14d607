/*
 * Checks what SEE answers about fixed positions: the gain of a capture when both sides go on
 * taking on one square, the slider standing behind a square, and whether a move breaks a pin. Each
 * table of cases is run by one loop, and the hidden-slider answers are also compared with a plain
 * walk over the board. The position lives in static Board members, so a test loads its own with
 * acceptFen before asking and calls newGame at its end for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "board/Global.h"
#include "board/Types.h"
#include "eval/SEE.h"
#include "support/Oracle.h"
#include "support/TestBoard.h"

namespace {

// expected is the gain for the side to move, in the units of Global::SEEvalues; below zero the
// capture loses material.
struct ExchangeCase {
    const char* what;
    const char* fen;
    const char* from;
    const char* to;
    bool enPassant;
    int expected;
};

// The sums use 5 for a pawn, 15 for a knight, 25 for a rook and 47 for a queen. A lone rook taking
// the defended knight gets 15 - 25 = -10. With a rook or queen behind it Black's recapture costs a
// rook too, 15 - 25 + 25 = 15, so the piece on d1 must be found once d2 has moved off.
const ExchangeCase kExchanges[] = {
    {"undefended queen", "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", "d1", "d5", false, 47},
    {"pawn takes defended knight", "4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", false, 10},
    {"queen takes pawn defended by pawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1", "d5", false, -42},
    {"black: queen takes pawn defended by pawn", "3qk3/8/8/8/3P4/4P3/8/4K3 b - - 0 1", "d8", "d4", false, -42},
    {"en passant, undefended", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", true, 5},
    {"en passant, recaptured", "4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", true, 0},
    {"rook backed by a rook", "3rk3/8/8/3n4/8/8/3R4/3RK3 w - - 0 1", "d2", "d5", false, 15},
    {"rook backed by a queen", "3rk3/8/8/3n4/8/8/3R4/3QK3 w - - 0 1", "d2", "d5", false, 15},
    {"rook alone", "3rk3/8/8/3n4/8/8/3R4/4K3 w - - 0 1", "d2", "d5", false, -10},
    {"bishop behind a rook does not count", "3rk3/8/8/3n4/8/8/3R4/3BK3 w - - 0 1", "d2", "d5", false, -10},
    // Black's equal bishops: e2 (lower square) recaptures first and opens the d1 bishop
    // behind it; with h5 first the exchange would only reach 10.
    {"equal attackers, lowest square first", "8/8/8/7b/Q5n1/5P2/4b2k/3BK3 w - - 0 1", "f3", "g4", false, 15},
};

TEST(SEE, ExchangeTable) {
    testBoard();
    for (const ExchangeCase& c : kExchanges) {
        SCOPED_TRACE(c.what);
        Board::acceptFen(c.fen);
        int to = squareOf(c.to);
        // The target square of an en passant capture is empty, so the victim cannot be read from
        // it; -1 marks an ordinary capture.
        int passant = c.enPassant ? to : -1;
        EXPECT_EQ(SEE::getSEE(Board::turn, to, squareOf(c.from), passant), c.expected);
    }
    testBoard().newGame();
}

TEST(SEE, HiddenSliders) {
    testBoard();
    Board::acceptFen("3rk3/8/8/3n4/8/8/3R4/3QK3 w - - 0 1");
    // The answer packs value * 64 + square into one number. Squares stay below 64, so the smaller
    // number is the cheaper piece and, between equal pieces, the lower square.
    EXPECT_EQ(SEE::hasHidden(squareOf("d5"), squareOf("d2")), 47 * 64 + squareOf("d1"));
    EXPECT_EQ(SEE::hasHidden(squareOf("d2"), squareOf("d5")), 25 * 64 + squareOf("d8"));
    EXPECT_EQ(SEE::hasHidden(squareOf("d5"), squareOf("e1")), -1);  // not on a line
    Board::acceptFen("3rk3/8/8/3n4/8/8/3R4/3BK3 w - - 0 1");
    EXPECT_EQ(SEE::hasHidden(squareOf("d5"), squareOf("d2")), -1);  // bishop on a rook line
    testBoard().newGame();
}

// The slider behind a square, found by walking the board square by square away from the other
// one; -1 when the squares share no line or no slider moving along it stands first behind.
int hiddenByWalking(int to, int sq) {
    int df = sq % 8 - to % 8, dr = sq / 8 - to / 8;
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return -1;
    // The signs give one step leading from to through sq and onwards. For d5 and d2 that is one
    // rank at a time, and the first square looked at is d1; what stands between the two squares is
    // not examined.
    int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    bool straight = sf == 0 || sr == 0;
    for (int f = sq % 8 + sf, r = sq / 8 + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr) {
        int piece = Board::piece_in_square[r * 8 + f];
        if (piece == NO_PIECE) continue;
        Kind kind = kindOf(piece);
        bool slides = kind == QUEEN || kind == (straight ? ROOK : BISHOP);
        // The first piece met settles the answer whatever its colour: a piece that cannot slide
        // this way blocks those behind it.
        return slides ? Global::SEEvalues[piece] * 64 + r * 8 + f : -1;
    }
    return -1;
}

// Every pair of distinct squares on boards full of sliders of both kinds and colours.
TEST(SEE, HiddenSlidersAgreeWithWalkingTheBoard) {
    testBoard();
    const char* const fens[] = {
        "r1bqk2r/1p1nbppp/p2ppn2/8/3NP3/2N1B3/PPPQBPPP/R4RK1 w kq - 0 1",
        "3rk3/8/8/3n4/8/8/3R4/3BK3 w - - 0 1",
        "qk1r2b1/1B4R1/8/2Q5/4b3/1r6/6q1/B2R1K1b w - - 0 1",
        "1k5q/8/8/8/8/8/8/Q5K1 w - - 0 1",
    };
    for (const char* fen : fens) {
        Board::acceptFen(fen);
        for (int to = 0; to < 64; to++) {
            for (int sq = 0; sq < 64; sq++) {
                // The walk needs distinct squares: with both steps zero it would stay on an empty
                // square for ever.
                if (sq == to) continue;
                ASSERT_EQ(SEE::hasHidden(to, sq), hiddenByWalking(to, sq)) << fen << " " << to << " " << sq;
            }
        }
    }
    testBoard().newGame();
}

// pinned tells whether this very move would expose the king, so a pinned piece moving along the
// pin line counts as false.
struct PinCase {
    const char* what;
    const char* fen;
    const char* from;
    const char* to;
    bool pinned;
};

const PinCase kPins[] = {
    {"bishop along its pin diagonal", "4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2", "c3", false},
    {"bishop takes its pinner", "4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2", "b4", false},
    {"bishop off its pin diagonal", "4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2", "e3", true},
    {"rook along its pin file", "4q1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "e5", false},
    {"rook off its pin file", "4q1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "d2", true},
    {"knight pinned on a rank", "8/8/8/8/r2N1K2/8/8/7k w - - 0 1", "d4", "e6", true},
    {"black knight pinned on a file", "4k3/4n3/8/8/8/8/8/4RK2 b - - 0 1", "e7", "d5", true},
    {"another piece between it and the king", "4k3/8/8/8/1b6/2B5/3N4/4K3 w - - 0 1", "c3", "b2", false},
    {"shielded by its own piece", "4k3/8/8/8/1b6/2B5/3N4/4K3 w - - 0 1", "d2", "f3", false},
    {"attacked by a pawn on the king's line", "4k3/8/8/8/8/2p5/3N4/4K3 w - - 0 1", "d2", "f3", false},
    {"attacked by the king on the king's line", "8/8/8/8/8/2k5/3N4/4K3 w - - 0 1", "d2", "f3", false},
    {"the king itself", "4k3/8/8/8/1b6/8/8/4K3 w - - 0 1", "e1", "d2", false},
};

TEST(SEE, PinTable) {
    testBoard();
    for (const PinCase& c : kPins) {
        SCOPED_TRACE(c.what);
        Board::acceptFen(c.fen);
        // Like getSEE, isPinned takes the target square before the square the piece leaves.
        EXPECT_EQ(SEE::isPinned(Board::turn, squareOf(c.to), squareOf(c.from)), c.pinned);
    }
    testBoard().newGame();
}

}  // namespace
