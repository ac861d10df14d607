#include <gtest/gtest.h>

#include <string>

#include "eval/EvalTestSupport.h"

namespace {

TEST(EvalMirror, MirrorFenTurnsTheBoardOver) {
    EXPECT_EQ(mirrorFen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w Kq e6 0 2"),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b kQ e3 0 2");
}

// Turning the board over and exchanging the colours and the side to move gives
// the same evaluation: every rule for Black mirrors the rule for White.
TEST(EvalMirror, MirroredPositionsEvaluateAlike) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4",
        "r1b1kb1r/1pqp1ppp/p1n1pn2/8/3NP3/2N1B3/PPP1BPPP/R2QK2R w KQkq - 2 8",
        "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b KQkq - 3 4",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 w - - 4 9",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        // King safety under attack, with and without a queen.
        "r2k4/1r6/1n6/8/1R2n2q/R7/5PPP/Q5K1 w - - 0 1",
        "r2k4/br6/nn6/8/1R5r/R5P1/B4P1P/Q5K1 b - - 0 1",
        // Endings: passed pawns, kings near them, rooks behind and on the seventh.
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "8/5k2/3p4/1p1P1p2/1P3P2/6K1/8/8 w - - 0 1",
        "8/1R3pk1/6p1/7p/7P/6P1/r4PK1/8 b - - 0 40",
        "8/8/8/3k4/3P4/3K4/8/8 b - - 0 1",
        "8/P5k1/8/8/8/8/1r4PK/8 w - - 0 1",
        "r2q2k1/8/3b4/3P4/5Q2/8/8/3R2K1 w - - 0 1",
        "6k1/RR2Q3/8/8/8/8/8/4K3 w - - 0 1",
        // Hung and trapped pieces.
        "7k/8/3p3p/2N1N1B1/8/8/8/K7 w - - 0 1",
        "7k/8/p4b2/1N6/3R4/2P5/8/K7 b - - 0 1",
        "4k3/B1p5/1p6/8/8/8/5PPP/4K3 w - - 0 1",
        "2r3k1/1R3ppp/8/2n1b3/8/2N5/P4PPP/6K1 w - - 0 1",
        // Pawn structures: doubled, isolated, backward; no pawns at all.
        "4k3/pp3p1p/2p5/8/3P4/2P1P3/P4P1P/4K3 w - - 0 1",
        "4k3/8/8/8/4R3/8/8/R3K2R b KQ - 0 1",
        // Many queens: attack bytes with large counts.
        "3Q4/1Q4Q1/4Q3/2Q4R/Q4Q2/3Q4/1Q4Rp/1K1BBNNk w - - 0 1",
    };
    for (const char* fen : fens) {
        std::string mirrored = mirrorFen(fen);
        SCOPED_TRACE(std::string(fen) + "  /  " + mirrored);
        int original = evaluateFresh(fen);
        EXPECT_EQ(evaluateFresh(mirrored), original);
    }
}

// Rules that look at the order in which pieces are visited (lowest square
// first for both colours) are not symmetric. Each case gives the difference
// mirrored - original and the reason.
TEST(EvalMirror, RulesThatBreakTheSymmetry) {
    struct Case {
        const char* fen;
        int difference;
        const char* why;
    } cases[] = {
        {"7k/8/8/R7/8/8/8/RR5K w - - 0 1", 20,
         "doubled rooks compare with the previously visited rook: White's a5 follows b1 and gets "
         "nothing, the mirrored Black a8 follows a4 and gets the open-file weight 20"},
        {"7k/8/3Q4/8/3R4/8/3Q4/7K w - - 0 1", -13,
         "the lowest queen on the rook's file decides: White's Rd4 stands above Qd2 (25), the mirrored "
         "Black Rd5 does not stand below the lowest queen d3 (12)"},
        {"7k/8/3N1n2/2N3N1/8/2N1K1N1/3N1N2/8 w - - 0 1", -4,
         "seven knights and the king on e4 carry its count into the pawn flag; the black knight reads "
         "White's map after the white knights are marked and loses the square, the mirrored white "
         "knight reads Black's map before the black knights are marked and keeps it"},
    };
    for (const Case& c : cases) {
        std::string mirrored = mirrorFen(c.fen);
        SCOPED_TRACE(std::string(c.fen) + ": " + c.why);
        int original = evaluateFresh(c.fen);
        EXPECT_EQ(evaluateFresh(mirrored) - original, c.difference);
    }
}

}  // namespace
