/*
 * Checks the move lists that Engine builds: which moves they hold, how these are scored and in
 * what order they stand. A test calls testEngine, puts a position on the shared board and lets a
 * generator fill its array; the returned count bounds the list, and Engine::moveOrder holds the
 * ordering numbers at the same indexes. Sides are numbered -1 for white and 1 for black. Ordering
 * numbers rise along the list, and the search tries moves from its end. Tests that load a FEN call
 * newGame afterwards, so that the position is not passed on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Global.h"
#include "board/MoveFunctions.h"
#include "board/MoveGenerator.h"
#include "search/Engine.h"
#include "support/Oracle.h"
#include "support/TestEngine.h"

namespace {

using MF = MoveFunctions;

// A square is file + 8 * rank, so 12 gives 'e' and '2'. Promotions to different pieces share this
// text; described adds the type that tells them apart.
std::string text(int move) {
    int from = MF::getFrom(move), to = MF::getTo(move);
    return std::string{static_cast<char>('a' + from % 8), static_cast<char>('1' + from / 8),
                       static_cast<char>('a' + to % 8), static_cast<char>('1' + to / 8)};
}

// A list as coordinate texts with the move type after a colon ("e1g1:2"), in list order.
std::vector<std::string> described(const int* moves, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) out.push_back(text(moves[i]) + ":" + std::to_string(MF::moveType(moves[i])));
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Board::turn is read after acceptFen, because the FEN sets the side. The positions passed here
// have that side in check.
std::vector<std::string> escapes(const char* fen) {
    Board::acceptFen(fen);
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getCheckEscapes(Board::turn, moves);
    return described(moves, n);
}

TEST(Generators, StartPosition) {
    testEngine();
    testBoard().newGame();
    int moves[Engine::MOVE_LIST_SIZE];
    EXPECT_EQ(Engine::getCaptures(-1, moves, Engine::LOWEST_THRESHOLD), 0);
    ASSERT_EQ(Engine::getMoves(-1, moves, 0), 20);
    for (int i = 0; i < 20; i++) {
        // A quiet move is worth 60, so a score reads as 60 plus the exchange result. The 20 moves
        // are sixteen by pawns and four by knights.
        EXPECT_EQ(MF::getValue(moves[i]), 60);
        EXPECT_EQ(MF::getCapture(moves[i]), -1);
        if (i > 0) {
            EXPECT_LE(Engine::moveOrder[i - 1], Engine::moveOrder[i]);
        }
    }
    // Knights to the centre are ordered after knights to the rim, and so tried first.
    std::vector<std::string> list = described(moves, 20);
    auto at = [&](const char* m) { return std::find(list.begin(), list.end(), m) - list.begin(); };
    EXPECT_GT(at("g1f3:0"), at("g1h3:0"));
    // Appending from an offset leaves the entries below it alone.
    moves[0] = 12345;
    // The return value is the end of the list, offset included: 1 + 20 = 21.
    EXPECT_EQ(Engine::getMoves(-1, moves, 1), 21);
    EXPECT_EQ(moves[0], 12345);
}

TEST(Generators, PromotionsComeFromCapturesBelowThreshold35) {
    testEngine();
    Board::acceptFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    int moves[Engine::MOVE_LIST_SIZE];
    // A promotion is scored 60 + 35 = 95 whatever the new piece, and passes a threshold of 34 but
    // not 35. getMoves leaves promotions out, so the moves it gives here belong to piece 4, the
    // king.
    int n = Engine::getCaptures(-1, moves, 34);
    EXPECT_EQ(sorted(described(moves, n)), (std::vector<std::string>{"a7a8:1", "a7a8:5", "a7a8:6", "a7a8:7"}));
    for (int i = 0; i < n; i++) EXPECT_EQ(MF::getValue(moves[i]), 95);
    EXPECT_EQ(Engine::getCaptures(-1, moves, 35), 0);
    n = Engine::getMoves(-1, moves, 0);
    for (int i = 0; i < n; i++) EXPECT_EQ(MF::getPiece(moves[i]), 4) << text(moves[i]);
    testBoard().newGame();
}

TEST(Generators, ThresholdIsStrictForPawnsOnly) {
    testEngine();
    // Both cxd5 and Nxd5 win the undefended pawn: exchange value 5.
    Board::acceptFen("4k3/8/8/3p4/2P5/4N3/8/4K3 w - - 0 1");
    int moves[Engine::MOVE_LIST_SIZE];
    // At 5 the pawn capture is dropped, since 5 > 5 fails, and the knight's stays, since 5 >= 5
    // holds. At 4 both pass.
    int n = Engine::getCaptures(-1, moves, 5);
    EXPECT_EQ(described(moves, n), (std::vector<std::string>{"e3d5:0"}));
    n = Engine::getCaptures(-1, moves, 4);
    EXPECT_EQ(n, 2);
    for (int i = 0; i < n; i++) EXPECT_EQ(MF::getValue(moves[i]), 65);
    // Equal values leave the order to the rest of the packed number, which must rise as well.
    EXPECT_LT(moves[0], moves[1]);
    testBoard().newGame();
}

// A threshold keeps exactly the captures whose exchange passes it (strictly for pawns), and no
// exchange wins more than the piece it takes first, which lets the generator drop a capture of a
// cheap piece without working the exchange out.
TEST(Generators, ThresholdKeepsTheCapturesWhoseExchangePassesIt) {
    testEngine();
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "r1bq1rk1/pp3ppp/2n1pn2/2pp4/1bPP4/2NBPN2/PP3PPP/R1BQK2R w KQ - 0 8",
        "2r1r1k1/1p1q1ppp/p2p1n2/3Pp3/1P2P1b1/P1N2N2/2Q2PPP/2R1R1K1 b - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "rnbqkbnr/ppp2ppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        Board::acceptFen(fen);
        int side = Board::turn;
        int all[Engine::MOVE_LIST_SIZE];
        // This list is the reference from which the expected list for a threshold is cut.
        int n = Engine::getCaptures(side, all, Engine::LOWEST_THRESHOLD);
        for (int i = 0; i < n; i++) {
            int captured = MF::getCapture(all[i]);
            if (captured == NO_PIECE && !MF::isEnPassant(all[i])) continue;
            // An en passant capture carries no captured piece, so the victim is set to a pawn;
            // W_PAWN serves for both colours.
            int victim = Global::SEEvalues[MF::isEnPassant(all[i]) ? W_PAWN : captured];
            EXPECT_LE(MF::getValue(all[i]) - MoveGenerator::QUIET_VALUE, victim) << text(all[i]);
        }
        for (int threshold = -50; threshold <= 50; threshold++) {
            std::vector<std::string> expected;
            for (int i = 0; i < n; i++) {
                int move = all[i], see = MF::getValue(move) - MoveGenerator::QUIET_VALUE;
                bool taking = MF::getCapture(move) != NO_PIECE || MF::isEnPassant(move);
                bool pawn = kindOf(MF::getPiece(move)) == PAWN;
                // An even exchange, 0, stays at threshold 0 for a knight and goes for a pawn. A
                // promotion without a capture has its fixed limit of 35, while one that captures
                // is treated as a pawn capture.
                bool kept = !taking ? threshold < 35 : (pawn ? see > threshold : see >= threshold);
                if (kept) expected.push_back(text(move) + ":" + std::to_string(MF::moveType(move)));
            }
            int moves[Engine::MOVE_LIST_SIZE];
            int kept = Engine::getCaptures(side, moves, threshold);
            EXPECT_EQ(sorted(described(moves, kept)), sorted(expected)) << threshold;
        }
    }
    testBoard().newGame();
}

TEST(Generators, CastlingFollowsTheCastlingState) {
    testEngine();
    struct Case {
        const char* fen;
        std::vector<std::string> castles;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1c1:3", "e1g1:2"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", {"e1g1:2"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", {"e1c1:3"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", {}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8c8:3", "e8g8:2"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQq - 0 1", {"e8c8:3"}},
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", {"e1c1:3"}},  // g1 attacked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board::acceptFen(c.fen);
        int moves[Engine::MOVE_LIST_SIZE];
        int n = Engine::getMoves(Board::turn, moves, 0);
        std::vector<std::string> castles;
        // Type 2 is castling king-side and 3 queen-side, and types have one digit, so the last
        // character decides. The expected lists are written in sorted order, c before g, so just
        // the generated one is sorted below.
        for (const std::string& m : described(moves, n))
            if (m.back() == '2' || m.back() == '3') castles.push_back(m);
        EXPECT_EQ(sorted(castles), c.castles);
    }
    testBoard().newGame();
}

TEST(Generators, CheckEscapes) {
    testEngine();
    // With the rook on a1 and the king on e1, f1 is missing because the rook would see through the
    // square the king has left. In the diagonal row, d5xc6 would take the pawn off c5 and open the
    // line from the bishop on e7 to the king on b4.
    struct Case {
        const char* what;
        const char* fen;
        std::vector<std::string> moves;
    } cases[] = {
        {"double check: king moves only", "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", {"e1e2:0", "e1f2:0"}},
        {"no step back along the checking rank", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1",
         {"e1d2:0", "e1e2:0", "e1f2:0"}},
        {"en passant takes the checking pawn", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
         {"c5b4:0", "c5b5:0", "c5b6:0", "c5c4:0", "c5c6:0", "c5d5:0", "c5d6:0", "c5d4:0", "e4d3:4"}},
        {"en passant that would open a diagonal to the king", "8/4b3/8/2pP4/1K6/8/8/7k w - c6 0 1",
         {"b4a3:0", "b4a4:0", "b4a5:0", "b4b3:0", "b4b5:0", "b4c3:0", "b4c4:0"}},
        {"en passant onto the checking line", "8/1K6/8/1Pp5/4b3/8/8/7k w - c6 0 1",
         {"b5c6:4", "b7a6:0", "b7a7:0", "b7b6:0", "b7b8:0", "b7c7:0", "b7c8:0"}},
        {"promotions capture the checker and interpose", "r6K/1PP5/8/8/8/8/8/k7 w - - 0 1",
         {"b7a8:1", "b7a8:5", "b7a8:6", "b7a8:7", "b7b8:1", "b7b8:5", "b7b8:6", "b7b8:7", "c7c8:1", "c7c8:5",
          "c7c8:6", "c7c8:7", "h8g7:0", "h8h7:0"}},
        {"triple check: king moves only", "4k3/8/8/8/4r3/2N3b1/8/r3K3 w - - 0 1", {"e1d2:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sorted(escapes(c.fen)), sorted(c.moves));
    }
    testBoard().newGame();
}

TEST(Generators, CheckEscapeOrdering) {
    testEngine();
    // The checking knight on d3 is defended by the e4 pawn: c2xd3 wins 15 - 5 = 10 and,
    // with ordering number 10000 + 10, comes last, after the king moves (history 0).
    Board::acceptFen("4k3/8/8/8/4p3/3n4/2P5/4K3 w - - 0 1");
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getCheckEscapes(-1, moves);
    // Four king moves, to d1, d2, e2 and f1, and the capture.
    ASSERT_EQ(n, 5);
    EXPECT_EQ(text(moves[n - 1]), "c2d3");
    EXPECT_EQ(Engine::moveOrder[n - 1], 10000 + 10);
    // The value field keeps the low nine bits of the ordering number: 10010 & 511 = 282. The full
    // number stands in moveOrder, so the order must be checked there.
    EXPECT_EQ(MF::getValue(moves[n - 1]), (10000 + 10) & 511);
    for (int i = 1; i < n; i++) EXPECT_LE(Engine::moveOrder[i - 1], Engine::moveOrder[i]);

    // An interposition carries ordering field 0 and its history as ordering number.
    Engine::Hist2[squareOf("b2")][squareOf("b1")] = 7;
    Board::acceptFen("4k3/8/8/8/R7/8/1R6/r3K3 w - - 0 1");
    n = Engine::getCheckEscapes(-1, moves);
    Engine::Hist2[squareOf("b2")][squareOf("b1")] = 0;
    ASSERT_EQ(n, 5);
    EXPECT_EQ(text(moves[4]), "a4a1");  // takes the checker: 10000 + 25
    EXPECT_EQ(text(moves[3]), "b2b1");
    EXPECT_EQ(Engine::moveOrder[3], 7);
    EXPECT_EQ(MF::getValue(moves[3]), 0);
    testBoard().newGame();
}

TEST(Generators, InCheckAndBitScans) {
    testEngine();
    Board::acceptFen("4k3/8/8/8/8/5n2/8/4K3 w - - 0 1");
    EXPECT_TRUE(Engine::inCheck(-1));
    EXPECT_FALSE(Engine::inCheck(1));
    testBoard().newGame();
    EXPECT_FALSE(Engine::inCheck(-1));
    EXPECT_EQ(Engine::getPos(Bitboard{1}), 0);
    // Bits 31 and 32 lie on either side of the seam between the two halves of the word, and 63 is
    // its top bit.
    EXPECT_EQ(Engine::getPos(Bitboard{1} << 31), 31);
    EXPECT_EQ(Engine::getPos(Bitboard{1} << 32), 32);
    EXPECT_EQ(Engine::getPos(Bitboard{1} << 63), 63);
    EXPECT_EQ(Engine::getPos(1 << 17), 17);
}

TEST(Generators, IsLegal) {
    testEngine();
    // In the row with the king on a5, en passant takes both pawns off the fifth rank and the rook
    // on h5 reaches the king; after b5b6 the pawn on c5 still blocks. In the last row the
    // capturing pawn lands on c6, between the bishop on e4 and the king on b7.
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e5", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e7e5", false},  // not white's
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},                     // pinned
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e1d1", true},
        {"8/8/8/KPp4r/8/8/8/6k1 w - c6 0 1", "b5c6", false},  // en passant opens the rank
        {"8/8/8/KPp4r/8/8/8/6k1 w - c6 0 1", "b5b6", true},
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", "e1g1", false},  // through an attacked square
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", "e1c1", true},
        {"r3k2r/8/8/8/4R3/8/8/R3K2R b KQkq - 0 1", "e8g8", false},  // out of check
        {"r3k2r/8/8/8/4R3/8/8/R3K2R b KQkq - 0 1", "e8d8", true},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", true},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", true},
        {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "e1e2", true},
        {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", "e1d2", false},
        {"8/1K6/8/1Pp5/4b3/8/8/7k w - c6 0 1", "b5c6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        Board::acceptFen(c.fen);
        // isLegal answers a question, so the state must be the same after it, for legal and
        // illegal moves alike.
        Board::Snapshot before = Board::snapshot();
        EXPECT_EQ(Engine::isLegal(coordinateMove(c.move)), c.legal);
        EXPECT_EQ(before, Board::snapshot());
    }
    EXPECT_FALSE(Engine::isLegal(0));
    testBoard().newGame();
}

TEST(Generators, HashMoves) {
    testEngine();
    testBoard().newGame();
    Engine::resetHash();
    int index = Board::hashValue % Global::HASHSIZE;
    // The score is masked off, so that the moves compare equal to those getHashMoves returns.
    int e2e4 = coordinateMove("e2e4") & MF::MOVE_MASK, d2d4 = coordinateMove("d2d4") & MF::MOVE_MASK;
    int moves[4];
    // One index holds two entries, written at offsets 0 and 4. A move is returned when its entry's
    // key equals hashValue2 and the move is not 0, and a move stored in both comes back once.
    // ~hashValue2 differs in each bit, so it cannot match.
    struct Case {
        int key0, move0, key1, move1;
        std::vector<int> expected;
    } cases[] = {
        {0, 0, 0, 0, {}},
        {Board::hashValue2, e2e4, 0, 0, {e2e4}},
        {Board::hashValue2, e2e4, Board::hashValue2, d2d4, {e2e4, d2d4}},
        {Board::hashValue2, e2e4, Board::hashValue2, e2e4, {e2e4}},
        {Board::hashValue2, 0, Board::hashValue2, d2d4, {d2d4}},
        {~Board::hashValue2, e2e4, Board::hashValue2, d2d4, {d2d4}},
    };
    for (const Case& c : cases) {
        // Both entries are written anew for each case, so nothing carries over from the one
        // before.
        Engine::HashTable->writeEntry(index, 0, 0, c.key0, c.move0, 0);
        Engine::HashTable->writeEntry(index, 4, 0, c.key1, c.move1, 0);
        int n = Engine::getHashMoves(index, moves);
        EXPECT_EQ(std::vector<int>(moves, moves + n), c.expected);
    }
    // Valid indexes run from 0 to HASHSIZE - 1; both neighbours of that range must throw.
    EXPECT_THROW(Engine::getHashMoves(-1, moves), std::out_of_range);
    EXPECT_THROW(Engine::getHashMoves(Global::HASHSIZE, moves), std::out_of_range);
    Engine::resetHash();
}

}  // namespace

namespace {

// The search's ordered lists hold exactly the board generator's moves, scores aside: ordering
// only sorts them (at the lowest threshold no capture is dropped).
TEST(Generators, OrderedListsHoldTheBoardsMoves) {
    testEngine();
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/1K6/8/1Pp5/4b3/8/8/7k w - c6 0 1",
        "4k3/8/8/8/4r3/2N3b1/8/r3K3 w - - 0 1",
        "r6K/1PP5/8/8/8/8/8/k7 w - - 0 1",
    };
    // Without the score bits and in sorted order, two lists are equal when they hold the same
    // moves the same number of times, so a duplicate would show.
    auto identities = [](const int* moves, int n) {
        std::vector<int> v;
        for (int i = 0; i < n; i++) v.push_back(moves[i] & MF::MOVE_MASK);
        std::sort(v.begin(), v.end());
        return v;
    };
    for (const char* fen : fens) {
        Board::acceptFen(fen);
        // The side to move, then the other side from the same placement when that is a position.
        for (int turn = 0; turn < 2; turn++) {
            // Read again in each round, as switchTurn below has changed it.
            int side = Board::turn;
            // If the side not to move stands in check, its king could be taken, so this is no
            // position. For a FEN that starts in check, this ends the second round.
            if (Engine::inCheck(-side)) break;
            bool check = Engine::inCheck(side);
            int ordered[Engine::MOVE_LIST_SIZE], plain[Engine::MOVE_LIST_SIZE];
            int n = Engine::getNodeMoves(side, check, ordered);
            // The sink writes into plain from index 0 and counts in out.n, which is the length to
            // compare.
            MoveGenerator::ListSink out(plain, 0);
            MoveGenerator::allMoves(MoveGenerator::SideView(side), check, out);
            EXPECT_EQ(identities(ordered, n), identities(plain, out.n)) << fen << " side " << side;
            Board::switchTurn();
        }
    }
    testBoard().newGame();
}

}  // namespace
