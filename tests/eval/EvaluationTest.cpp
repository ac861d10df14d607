#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "eval/EvalTestSupport.h"
#include "support/Oracle.h"

// Expected figures are worked out by hand from the evaluation rules and their
// tables; comments show the arithmetic.

namespace {

using E = Evaluation2;

void playMoves(const std::vector<std::string>& moves) {
    for (const std::string& m : moves) testBoard().makeMove(coordinateMove(m), false, false);
}

int evaluateCurrent() {
    Evaluation2::clearEvalHash();
    Evaluation2::clearPawnHash();
    return Evaluation2::getEval(Board::turn);
}

// ---------------------------------------------------------------- driver

TEST(EvalDriver, InitialPositionIsTheTempoForEitherSide) {
    testBoard().newGame();
    EXPECT_EQ(evaluateCurrent(), 10);
    EXPECT_EQ(E::endGameCoefficient, 0.0);
    EXPECT_EQ(E::develop, 0);  // minors +80 -80, queens -20 +20
    EXPECT_EQ(E::castle, 0);
    EXPECT_EQ(E::wkingSafety, 0);
    EXPECT_EQ(E::bkingSafety, 0);
    EXPECT_EQ(E::pawnScore, 0);
    EXPECT_EQ(E::passScore, 0);
    EXPECT_EQ(E::tempo, -10);
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(E::wPawnFileVals[f], 1);
        EXPECT_EQ(E::bPawnFileVals[f], 6);
    }
    Board::switchTurn();
    EXPECT_EQ(evaluateCurrent(), 10);
    EXPECT_EQ(E::tempo, 10);
    EXPECT_EQ(evaluateFresh("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 10);
    EXPECT_EQ(evaluateFresh("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 10);
}

TEST(EvalDriver, DrawnMaterialScoresZeroAndIsNotStored) {
    struct Case {
        const char* placement;
        bool drawn;
    } cases[] = {
        {"8/8/8/4k3/8/8/8/4K3", true},       // K v K
        {"8/8/8/4k3/8/8/8/2B1K3", true},     // KB v K
        {"8/8/8/4k3/8/8/8/1N2K3", true},     // KN v K
        {"8/8/8/4k3/8/8/8/1N2KN2", true},    // KNN v K
        {"2b5/8/8/4k3/8/8/8/4K3", true},     // K v KB
        {"1n6/8/8/4k3/8/8/8/4K3", true},     // K v KN
        {"1n4n1/8/8/4k3/8/8/8/4K3", true},   // K v KNN
        {"8/8/8/4k3/8/8/8/2B1KB2", false},   // KBB v K
        {"8/8/8/4k3/8/8/8/1NB1K3", false},   // KBN v K
        {"2b2b2/8/8/4k3/8/8/8/4K3", false},  // K v KBB
        {"8/8/8/4k3/8/8/4P3/4K3", false},    // KP v K
        {"8/8/8/4k3/8/8/8/R3K3", false},     // KR v K
        {"8/8/8/4k3/4p3/8/8/1N2KN2", false}, // KNN v KP: neither king is alone
    };
    for (const Case& c : cases) {
        for (const char* side : {" w - - 0 1", " b - - 0 1"}) {
            std::string fen = std::string(c.placement) + side;
            SCOPED_TRACE(fen);
            int score = evaluateFresh(fen);
            bool stored = E::evalTable().hasEvalHash(Board::hashValue, Board::hashValue2);
            if (c.drawn) {
                EXPECT_EQ(score, 0);
                EXPECT_FALSE(stored);
            } else {
                EXPECT_NE(score, 0);
                EXPECT_TRUE(stored);
            }
        }
    }
}

TEST(EvalDriver, EvaluationHashReturnsTheStoredWordUntilCleared) {
    testBoard().newGame();
    EXPECT_EQ(evaluateCurrent(), 10);
    ASSERT_TRUE(E::evalTable().hasEvalHash(Board::hashValue, Board::hashValue2));
    EXPECT_EQ(E::evalTable().getEvalValue(Board::hashValue), 10);
    // A planted word is returned as it is, without evaluating.
    E::evalTable().addEvalHash(Board::hashValue, Board::hashValue2, 777);
    E::finalScore = -1;
    EXPECT_EQ(E::getEval(-1), 777);
    EXPECT_EQ(E::finalScore, -1);
    E::clearEvalHash();
    EXPECT_EQ(E::getEval(-1), 10);
    EXPECT_EQ(E::finalScore, 10);
}

// The cache of boards hands a board evaluated for one side to move to the other side: its score
// must be the one a fresh evaluation gives, pieces en prise and tempo turned to the new side.
TEST(EvalDriver, TheBoardSeenWithTheOtherSideToMoveScoresAsAFreshEvaluation) {
    const char* placements[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR",  // two white men en prise
        "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
        "4k3/8/3n1n2/8/3Q4/8/8/4K3",                              // a queen forking two knights
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
    };
    struct Shared {
        Shared() { E::boardsShared = true; }
        ~Shared() { E::boardsShared = false; }
    } shared;
    bool hungDiffer = false;
    for (const char* placement : placements) {
        std::string white = std::string(placement) + " w - - 0 1", black = std::string(placement) + " b - - 0 1";
        int freshWhite = evaluateFresh(white), hungWhite = E::hung;
        int freshBlack = evaluateFresh(black), hungBlack = E::hung;
        hungDiffer = hungDiffer || hungWhite != -hungBlack;
        for (bool whiteFirst : {true, false}) {
            evaluateFresh(whiteFirst ? white : black);
            int full = E::finalScore;
            Board::switchTurn();
            EXPECT_EQ(E::getEval(Board::turn), whiteFirst ? freshBlack : freshWhite) << placement;
            EXPECT_EQ(E::finalScore, full) << "worked out again: " << placement;
            // Once cleared, the board is worked out afresh.
            E::clearEvalHash();
            EXPECT_EQ(E::getEval(Board::turn), whiteFirst ? freshBlack : freshWhite) << placement;
            EXPECT_EQ(E::finalScore, whiteFirst ? freshBlack : freshWhite) << placement;
        }
    }
    EXPECT_TRUE(hungDiffer);  // the cases include a board whose en prise terms differ by side
}

TEST(EvalDriver, GamePhaseAndKingBranch) {
    // KP v K: totalValue 100, the endgame branch: kingVals[e5] - kingVals[a1] = 8 - (-2).
    evaluateFresh("8/8/8/4k3/8/8/4P3/K7 w - - 0 1");
    EXPECT_EQ(E::endGameCoefficient, 1.0);
    EXPECT_EQ(E::endKingSafety, 10);
    EXPECT_EQ(E::wkingSafety, 0);
    EXPECT_EQ(E::bkingSafety, 0);
    // Nine queens, a rook and two pawns: totalValue 8800, the coefficient goes negative.
    evaluateFresh("k7/pp6/8/8/8/8/QQQQQQQQ/Q2RK3 w - - 0 1");
    EXPECT_EQ(Board::totalValue, 8800);
    EXPECT_EQ(E::endGameCoefficient, -700 / 5600.0);
    EXPECT_LT(E::endGameCoefficient, 0.0);
}

// ---------------------------------------------------------------- development and castling

TEST(EvalTerms, DevelopmentAndCastling) {
    struct Case {
        const char* fen;
        int develop, castle;
    } cases[] = {
        // Minors +80 -80, queens at home -20 +20; rights -20 +20.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
        // White queen gone from d1: only Black's +20 remains of the queen rule.
        {"rnbqkbnr/pppppppp/8/8/8/3Q4/PPPPPPPP/RNB1KBNR w KQkq - 0 1", 20, 0},
        // White knights out: bishops +40, black minors -80.
        {"rnbqkbnr/pppppppp/8/8/8/2N2N2/PPPPPPPP/R1BQKB1R w KQkq - 0 1", -40, 0},
        // One right each: -10 +10; the queen rule still holds (both states above 1).
        {"rnbqkbnr/pppppppp/8/8/8/3Q4/PPPPPPPP/RNB1KBNR w Kq - 0 1", 20, 0},
        // Black without rights: no queen rule, White's two rights -20.
        {"rnbqkbnr/pppppppp/8/8/8/3Q4/PPPPPPPP/RNB1KBNR w KQ - 0 1", 0, -20},
        // Black with the king side only: +10.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w k - 0 1", 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::develop, c.develop);
        EXPECT_EQ(E::castle, c.castle);
    }
    // After White castles: -40 + 20; minors b1, c1 +40 and c8, f8 -40; no queen rule.
    testBoard().newGame();
    playMoves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"});
    ASSERT_EQ(Board::wCastle, 1);
    evaluateCurrent();
    EXPECT_EQ(E::develop, 0);
    EXPECT_EQ(E::castle, -20);
}

// ---------------------------------------------------------------- pawns

TEST(EvalTerms, PawnStructure) {
    struct Case {
        const char* fen;
        int pawnScore;
    } cases[] = {
        // a2, a3, a4: placement -(0 + 1 + 3), doubled +20 +50, isolated 3 x 10.
        {"4k3/8/8/8/P7/P7/P7/4K3 w - - 0 1", 96},
        // c2, c3, e2: placement -(0 + 1 - 10), doubled +20, isolated 3 x 10.
        {"4k3/8/8/8/8/2P5/2P1P3/4K3 w - - 0 1", 59},
        // d3 backward (front d4 attacked by e5 only, rank 3): -10 +10 +4; e4 defended by d3: -13;
        // black e5 isolated: +13 -10.
        {"4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1", -6},
        // The same upside down for Black.
        {"4k3/8/3p4/4p3/4P3/8/8/4K3 b - - 0 1", 6},
        // d4 on the fourth rank with d5 attacked, but c2 can come up to c3: not backward.
        // c2: 0; d4: -13; black e6 isolated: +10 -10.
        {"4k3/8/4p3/8/3P4/8/2P5/4K3 w - - 0 1", -13},
        // With the neighbour on c6 instead, d4 is backward: -13 +10 +4; c6: -10.
        {"4k3/8/2P1p3/8/3P4/8/8/4K3 w - - 0 1", -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::pawnScore, c.pawnScore);
    }
}

TEST(EvalTerms, PerFileRanks) {
    evaluateFresh("4k3/p7/2p5/2p5/8/1P6/1P6/4K3 w - - 0 1");
    const int white[8] = {7, 1, 7, 7, 7, 7, 7, 7};  // lowest white pawn, b2
    const int black[8] = {6, 0, 5, 0, 0, 0, 0, 0};  // highest black pawn, a7 and c6
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(E::wPawnFileVals[f], white[f]) << f;
        EXPECT_EQ(E::bPawnFileVals[f], black[f]) << f;
    }
}

TEST(EvalTerms, PassedPawns) {
    struct Case {
        const char* fen;
        int passScore;
    } cases[] = {
        // Pawn endings (coefficient 1, totalValue below 1500), black king a8.
        // e4: -17 - 28 = -45, tropism 4 x 5: -65.
        {"k7/8/8/8/4P3/8/8/K7 w - - 0 1", -65},
        // e4 as above but e6 ahead of it: -65 / 3 = -21; e6: -50 - 40 - 4 x 15 = -150.
        {"k7/8/4P3/8/4P3/8/8/K7 w - - 0 1", -171},
        {"k7/8/8/4p3/8/4p3/8/K7 b - - 0 1", 171},
        // d5, e5 side by side: each -59 - 40, then tropism 3 x 8 and 4 x 8.
        {"k7/8/8/3PP3/8/8/8/K7 w - - 0 1", -254},
        {"k7/8/8/8/3pp3/8/8/K7 b - - 0 1", 254},
        // d5, e5, f5: e5 gains from both sides: -123, -171, -139.
        {"k7/8/8/3PPP2/8/8/8/K7 w - - 0 1", -433},
        {"k7/8/8/8/3ppp2/8/8/K7 b - - 0 1", 433},
        // The own king next to e4: -45 - 17 / 2 = -53, tropism -20.
        {"k7/8/8/8/3KP3/8/8/8 w - - 0 1", -73},
        // Coefficient 4850 / 5600: -25 - T(29.45) = -54; rook behind: T(-54 - 9.35) = -63;
        // black bishop on d6: T(-37.8) = -37; d6 covered by the black queen: T(-31.45) = -31;
        // and by the white queen: T(-35.65) = -35.
        {"r2q2k1/8/3b4/3P4/5Q2/8/8/3R2K1 w - - 0 1", -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::passScore, c.passScore);
    }
}

TEST(EvalTerms, PawnOnItsLastRankIsRefused) {
    // No set-up accepts such a pawn, but put there by hand a white pawn on the eighth
    // or a black pawn on the first rank would send the stop-square look-up off the board.
    struct Case {
        int square, piece;
    } cases[] = {{63, 5}, {0, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.square);
        testBoard();
        Board::acceptFen("3k4/8/8/8/8/8/8/3K4 w - - 0 1");
        Board::setBoard(c.square, c.piece);
        E::clearEvalHash();
        E::clearPawnHash();
        EXPECT_THROW(E::getEval(Board::turn), std::out_of_range);
    }
}

// ---------------------------------------------------------------- pawn hash

TEST(EvalPawnHash, StructureWithZeroKeyIsComputedNotReadFromAnEmptySlot) {
    testBoard();
    Board::acceptFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    ASSERT_EQ(Board::pawnHash, 0);
    ASSERT_EQ(Board::pawnHash2, 0);
    E::clearEvalHash();
    E::clearPawnHash();
    // An emptied slot keeps its old words; make them loud.
    E::pawnTable().addPawnHash(0, 0, 999, 0, 0x00FFFFFF, ~0ULL);
    E::getEval(Board::turn);
    EXPECT_EQ(E::pawnScore, 0);
    EXPECT_EQ(E::passScore, 0);
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(E::wPawnFileVals[f], 7);
        EXPECT_EQ(E::bPawnFileVals[f], 0);
    }
}

TEST(EvalPawnHash, PositionsWithTheSamePawnsShareTheEntry) {
    evaluateFresh("4k3/pp6/8/8/8/8/PPP5/R3K3 w - - 0 1");
    int key = Board::pawnHash, key2 = Board::pawnHash2;
    ASSERT_TRUE(E::pawnTable().hasPawnHash(key, key2));
    int wFiles = E::pawnTable().getWPawnFile(key), bFiles = E::pawnTable().getBPawnFile(key);
    // Plant a score: a hit must read it back for another position with the same pawns.
    E::pawnTable().addPawnHash(key, key2, 4242, wFiles, bFiles, 0);
    Board::acceptFen("3qk3/pp6/8/8/8/8/PPP5/1N2K3 w - - 0 1");
    ASSERT_EQ(Board::pawnHash2, key2);
    E::clearEvalHash();
    E::getEval(Board::turn);
    EXPECT_EQ(E::pawnScore, 4242);
}

// ---------------------------------------------------------------- kings

TEST(EvalTerms, ShieldAfterCastling) {
    testBoard().newGame();
    playMoves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"});
    evaluateCurrent();
    // g1 behind f2, g2, h2: 3 x -15; files f, g, h hold pawns of both colours; nothing attacks.
    EXPECT_EQ(E::wkingSafety, -45);
    // e8 behind d7, f7: +30; files d, e, f hold both; f7 attacked by Bc4 and defended
    // by the king alone (n = 2), e6 attacked by the bishop (minor, TABLE 0): -kingSafetyEval[2].
    EXPECT_EQ(E::bkingSafety, 27);
}

TEST(EvalTerms, KingSafety) {
    struct Case {
        const char* fen;
        int white, black;
    } cases[] = {
        // Coefficient 3350 / 5600. White: shield -45, files +24: T(0.4018 x -21) = -8;
        // Qh4 hits f2 and h2 (each defended by the king alone: n = 4), g3 and h3 (flags: queen):
        // kingSafetyEval[0 + 4 + 0] = 12. Black: no pawns near d8: T(0.4018 x -75) = -30.
        {"r2k4/1r6/nn6/8/1R5q/R7/5PPP/Q5K1 w - - 0 1", 4, -30},
        // A black knight on e4 adds the minor flag (TABLE 2): kingSafetyEval[6] = 25.
        {"r2k4/1r6/1n6/8/1R2n2q/R7/5PPP/Q5K1 w - - 0 1", 17, -30},
        // No black queen: no attack score. Coefficient 3050 / 5600: T(0.4554 x -21) = -9;
        // Black: Ba2 hits e6 but no square next to d8: T(0.4554 x -75) = -34.
        {"r2k4/br6/nn6/8/1R5r/R7/B4PPP/Q5K1 w - - 0 1", -9, -34},
        // Pawn g3 instead of g2 shields 8: -38 + 24: T(0.4554 x -14) = -6.
        {"r2k4/br6/nn6/8/1R5r/R5P1/B4P1P/Q5K1 w - - 0 1", -6, -34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::wkingSafety, c.white);
        EXPECT_EQ(E::bkingSafety, c.black);
    }
}

// ---------------------------------------------------------------- pieces

TEST(EvalTerms, Knights) {
    struct Case {
        const char* fen;
        int knightEval, mobility, centre, develop;
    } cases[] = {
        // Nd4: -6 + distance 4 to h8; eight free squares: -32; pawn pushes -2 +2;
        // centre f3, f5, c6, e6: -4.
        {"7k/7p/8/8/3N4/8/P7/K7 w - - 0 1", -2, -32, -4, 0},
        // Na1 whose squares b3, c2 are both hit by black pawns: no mobility, but its
        // development penalty and the pawns' centre (d3 by c4) still count.
        // Knight: +2 + 7; pushes h3 -2, c3 +2, d2 +2.
        {"7k/8/8/8/2p5/3p4/7P/N6K w - - 0 1", 9, 2, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::knightEval, c.knightEval);
        EXPECT_EQ(E::mobility, c.mobility);
        EXPECT_EQ(E::centre, c.centre);
        EXPECT_EQ(E::develop, c.develop);
    }
}

TEST(EvalTerms, BishopPair) {
    struct Case {
        const char* fen;
        int bishopEval, white, black;
    } cases[] = {
        {"4k3/7p/8/8/8/8/7P/2B1KB2 w - - 0 1", 7 + 7 - 10, 2, 0},
        {"4k3/7p/8/8/8/8/7P/2B1K3 w - - 0 1", 7, 1, 0},
        {"4k3/7p/8/8/8/8/3B3P/2B1KB2 w - - 0 1", 7 + 7 + 6, 3, 0},
        {"2b1kb2/7p/8/8/8/8/7P/4K3 w - - 0 1", -7 - 7 + 10, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::bishopEval, c.bishopEval);
        EXPECT_EQ(E::noWhiteBishops, c.white);
        EXPECT_EQ(E::noBlackBishops, c.black);
    }
}

TEST(EvalTerms, Rooks) {
    struct Case {
        const char* fen;
        int rookEval;
    } cases[] = {
        // Black king g8. Open d-file far from it: -20, distance d1-g8 7.
        {"6k1/8/8/8/8/8/8/3RK3 w - - 0 1", -13},
        // Half-open (black pawn d6): -10.
        {"6k1/8/3p4/8/8/8/8/3RK3 w - - 0 1", -3},
        // Own pawn on the file: distance only.
        {"6k1/8/8/8/8/8/3P4/3RK3 w - - 0 1", 7},
        // Open f-file next to the king's file: -40.
        {"6k1/8/8/8/8/8/8/4KR2 w - - 0 1", -33},
        // Doubled: d1 -13; d4 -20 -20 + 4.
        {"6k1/8/8/8/3R4/8/8/3RK3 w - - 0 1", -49},
        // Rook above its queen: -25 -20 + 4; below it: -12 -20 + 7.
        {"6k1/8/8/8/3R4/8/8/3QK3 w - - 0 1", -41},
        {"6k1/8/8/8/3Q4/8/8/3RK3 w - - 0 1", -25},
        // Seventh rank: -35 -20 + 6.
        {"6k1/R7/8/8/8/8/8/4K3 w - - 0 1", -49},
        // Two rooks and the queen on the seventh: a7 -35 -100 -20 +6; b7 -35 -60 -100 -20 +5.
        {"6k1/RR2Q3/8/8/8/8/8/4K3 w - - 0 1", -359},
        // King off the eighth rank: no seventh-rank term.
        {"8/R7/6k1/8/8/8/8/4K3 w - - 0 1", -14},
        // The queen on the seventh counts only for a rook that is on it itself.
        {"6k1/4Q3/R7/8/8/8/8/4K3 w - - 0 1", -14},
        // a7 -49; a8 follows a seventh-rank rook but is not on the seventh: -20 -20 + 6.
        {"R2n2k1/R7/8/8/8/8/8/4K3 w - - 0 1", -83},
        // Black: open file far from the white king g1: +20 - 7; doubled: +13, +20 +20 - 4.
        {"3rk3/8/8/8/8/8/8/6K1 w - - 0 1", 13},
        {"3rk3/8/8/3r4/8/8/8/6K1 w - - 0 1", 13 + 36},
        // Black rook on the second rank with the white king on the first: +35 +20 - 6.
        {"4k3/8/8/8/8/8/r7/6K1 w - - 0 1", 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::rookEval, c.rookEval);
    }
}

TEST(EvalTerms, Queens) {
    // Qd4: 3 x distance 4 to h7; 27 free squares: mobility -27.
    evaluateFresh("8/7k/8/8/3Q4/8/K7/8 w - - 0 1");
    EXPECT_EQ(E::queenEval, 12);
    EXPECT_EQ(E::mobility, -27);
}

TEST(EvalTerms, TrappedPieces) {
    struct Case {
        const char* fen;
        int trapped;
    } cases[] = {
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", 150},
        {"4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", 0},  // c7 missing
        {"4k3/5p1B/6p1/8/8/8/8/4K3 w - - 0 1", 150},
        {"4k3/8/8/8/8/6P1/5P1b/4K3 w - - 0 1", -150},
        {"4k3/8/8/8/8/1P6/b1P5/4K3 w - - 0 1", -150},
        {"4k3/8/8/8/8/8/8/RK6 w - - 0 1", 50},
        {"4k3/8/8/8/8/8/8/6KR w - - 0 1", 50},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0},  // king on e1 shuts in nothing
        {"rk6/8/8/8/8/8/8/4K3 w - - 0 1", -50},
        {"6kr/8/8/8/8/8/8/4K3 w - - 0 1", -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::trapped, c.trapped);
    }
}

// ---------------------------------------------------------------- hung pieces

// The attack maps against a count kept square by square: each attacker adds one to its square's
// byte and sets its kind's flag, in the evaluation's order (pawns, king, knights, queens, bishops,
// rooks) and in 8-bit arithmetic, so a square hit eight times or more runs into the flags.
TEST(EvalTerms, AttackMapsMarkEveryAttackerInOrder) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        // d4 is hit by two pawns, seven knights and the queen.
        "r3k2q/8/2N1N3/1N3N2/8/1NP1P3/2N1N3/3QK3 w - - 0 1",
        "r3k2q/8/2N1N3/1N3N2/8/1NP1P3/2N1N3/3QK3 b - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        evaluateFresh(fen);
        for (bool white : {true, false}) {
            std::array<uint8_t, 64> map{};
            auto add = [&map](Bitboard attacks, int flag) {
                for (int sq = 0; sq < 64; sq++)
                    if ((attacks >> sq) & 1) map[sq] = static_cast<uint8_t>((map[sq] + 1) | static_cast<uint8_t>(flag));
            };
            auto each = [](Bitboard pieces, auto attacksOf, auto mark) {
                for (; pieces; pieces &= pieces - 1) mark(attacksOf(std::countr_zero(pieces)));
            };
            auto from = [](int sq) { return Board::getAttackBoard(sq); };
            each(white ? Board::whitepawns : Board::blackpawns, from, [&](Bitboard a) { add(a, E::PAWN_BIT); });
            each(white ? Board::whiteking : Board::blackking, from, [&](Bitboard a) { add(a, E::KING_BIT); });
            each(white ? Board::whiteknights : Board::blackknights, from, [&](Bitboard a) { add(a, E::MINOR_BIT); });
            each(white ? Board::whitequeen : Board::blackqueen, from, [&](Bitboard a) { add(a, E::QUEEN_BIT); });
            each(white ? Board::whitebishops : Board::blackbishops, from, [&](Bitboard a) { add(a, E::MINOR_BIT); });
            each(white ? Board::whiterooks : Board::blackrooks, from, [&](Bitboard a) { add(a, E::ROOK_BIT); });
            const int8_t* made = white ? E::WB : E::BB;
            for (int sq = 0; sq < 64; sq++) EXPECT_EQ(static_cast<uint8_t>(made[sq]), map[sq]) << white << " square " << sq;
        }
    }
}

TEST(EvalTerms, HungPieces) {
    struct Case {
        const char* fen;
        int hung;
    } cases[] = {
        // Black pawn d6 hits Ne5 only: one piece en prise costs nothing.
        {"7k/8/3p4/4N3/8/8/8/K7 w - - 0 1", 0},
        // ... Nc5 and Ne5: two.
        {"7k/8/3p4/2N1N3/8/8/8/K7 w - - 0 1", 25},
        // ... and Bg5 hit by h6: three.
        {"7k/8/3p3p/2N1N1B1/8/8/8/K7 w - - 0 1", 50},
        // Black to move there: only h6 (hit by Bg5) is Black's, one piece.
        {"7k/8/3p3p/2N1N1B1/8/8/8/K7 b - - 0 1", 0},
        // Ng7 is hit by the king and the rook: a negative byte, not counted.
        {"7k/r5N1/3p4/4N3/8/8/8/1K6 w - - 0 1", 0},
        // Rd4 defended by c3 but hit by a bishop counts, with Nb5 two.
        {"7k/8/p4b2/1N6/3R4/2P5/8/K7 w - - 0 1", 25},
        // Hit by the queen only, the defended rook does not count.
        {"7k/8/p4q2/1N6/3R4/2P5/8/K7 w - - 0 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        evaluateFresh(c.fen);
        EXPECT_EQ(E::hung, c.hung);
    }
}

}  // namespace
