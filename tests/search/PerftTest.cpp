#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "search/Engine.h"
#include "support/Oracle.h"
#include "support/TestEngine.h"

namespace {

// Shallow rows; the deep ones are in perft_deep_test.cpp. Counts of the extra positions
// are stockfish's "go perft".
const PerftRow kShallowRows[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 20},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, 400},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1, 48},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 1, 14},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 2, 191},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 2812},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 1, 6},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2, 264},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 1, 44},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 1, 46},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2, 2079},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    // En passant that would expose the king along the rank, and along a diagonal.
    {"8/8/8/KPp4r/8/8/8/6k1 w - c6 0 1", 5, 31752},
    {"6B1/8/8/8/2pP4/8/k7/7K b - d3 0 1", 5, 19586},
    // En passant that takes the checking pawn; and one that would take it but expose the king.
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 5, 17879},
    {"8/4b3/8/2pP4/1K6/8/8/7k w - c6 0 1", 5, 30638},
    // En passant onto the line of a checking bishop.
    {"8/1K6/8/1Pp5/4b3/8/8/7k w - c6 0 1", 5, 49882},
    // Castling out of check; castling through an attacked square (and past an attacked b1).
    {"r3k2r/8/8/8/4R3/8/8/R3K2R b KQkq - 0 1", 4, 118415},
    {"r3k2r/8/8/8/4b3/8/6r1/R3K2R w KQkq - 0 1", 3, 19555},
    // Promotions out of check: capturing the checker, and interposing, for both colours.
    {"r6K/1PP5/8/8/8/8/8/k7 w - - 0 1", 4, 19556},
    {"K7/8/8/8/8/8/1pp5/R6k b - - 0 1", 4, 19556},
    // The most legal moves known in a reachable position.
    {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 1, 218},
    {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 3, 19073},
    // Double check, and a triple check only a set-up position can have.
    {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", 5, 30316},
    {"4k3/8/8/8/4r3/2N3b1/8/r3K3 w - - 0 1", 4, 14459},
};

// Identities of the legal moves among captures and quiet moves, by making each one.
[[maybe_unused]] std::vector<int> legalPseudoMoves(int side, bool withCastling) {
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getCaptures(side, moves, Engine::LOWEST_THRESHOLD);
    n = Engine::getMoves(side, moves, n);
    std::vector<int> legal;
    for (int i = 0; i < n; i++) {
        int type = MoveFunctions::moveType(moves[i]);
        if (!withCastling && (type == 2 || type == 3)) continue;
        testBoard().makeMove(moves[i], false, false);
        if (!Engine::inCheck(side)) legal.push_back(moves[i] & MoveFunctions::MOVE_MASK);
        testBoard().unMake(moves[i], false, false);
    }
    std::sort(legal.begin(), legal.end());
    return legal;
}

// A perft walk of its own that counts every leaf by making it; in a debug build every
// node also checks its incremental state against a recomputation and, in check, that
// the evasions are exactly the legal captures and quiet moves.
struct CheckedWalker {
    int pawnKeyStart;
    bool failed = false;

    long long walk(int side, int depth) {
        bool check = Engine::inCheck(side);
#ifndef NDEBUG
        if (failed) return 0;
        if (recomputedSnapshot(pawnKeyStart) != Board::snapshot()) {
            ADD_FAILURE() << "incremental state differs from the recomputed one at depth " << depth;
            failed = true;
        }
        if (check) {
            int escapes[Engine::MOVE_LIST_SIZE];
            int n = Engine::getCheckEscapes(side, escapes);
            std::vector<int> ids;
            for (int i = 0; i < n; i++) ids.push_back(escapes[i] & MoveFunctions::MOVE_MASK);
            std::sort(ids.begin(), ids.end());
            if (ids != legalPseudoMoves(side, false)) {
                ADD_FAILURE() << "evasions differ from the legal moves at depth " << depth;
                failed = true;
            }
        }
#endif
        if (depth <= 0) return 1;
        int moves[Engine::MOVE_LIST_SIZE];
        int n;
        if (check) {
            n = Engine::getCheckEscapes(side, moves);
        } else {
            n = Engine::getCaptures(side, moves, Engine::LOWEST_THRESHOLD);
            n = Engine::getMoves(side, moves, n);
        }
        long long leaves = 0;
        for (int i = n - 1; i >= 0; i--) {
            testBoard().makeMove(moves[i], false, false);
            if (check || !Engine::inCheck(side)) leaves += walk(-side, depth - 1);
            testBoard().unMake(moves[i], false, false);
        }
        return leaves;
    }
};

TEST(Perft, ShallowTable) {
    Engine& engine = testEngine();
    for (const PerftRow& row : kShallowRows) {
        SCOPED_TRACE(std::string(row.fen) + " depth " + std::to_string(row.depth));
        Board::acceptFen(row.fen);
        Board::Snapshot before = Board::snapshot();
        engine.perft = 0;
        engine.Perft(Board::turn, row.depth);
        EXPECT_EQ(engine.perft, row.count);
        EXPECT_EQ(before, Board::snapshot());

        CheckedWalker walker{0};
        EXPECT_EQ(walker.walk(Board::turn, row.depth), row.count);
        EXPECT_EQ(before, Board::snapshot());
    }
    testBoard().newGame();
}

// A set-up position with far more moves than a game reaches still fits its lists.
TEST(Perft, CrowdedPositionFitsTheMoveList) {
    Engine& engine = testEngine();
    Board::acceptFen("QQQQQQBk/Q5RB/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1");
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getCaptures(-1, moves, Engine::LOWEST_THRESHOLD);
    n = Engine::getMoves(-1, moves, n);
    EXPECT_EQ(n, 271);
    engine.perft = 0;
    engine.Perft(-1, 2);
    CheckedWalker walker{0};
    EXPECT_EQ(walker.walk(-1, 2), engine.perft);
    testBoard().newGame();
}

TEST(Perft, DepthZeroAndBelowCountOne) {
    Engine& engine = testEngine();
    testBoard().newGame();
    for (int depth : {0, -3}) {
        engine.perft = 0;
        engine.Perft(-1, depth);
        EXPECT_EQ(engine.perft, 1);
    }
}

std::vector<std::string> divideLines(const char* fen, int depth) {
    testEngine();
    Board::acceptFen(fen);
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    testEngine().Divide(depth);
    std::cout.rdbuf(old);
    std::vector<std::string> lines;
    std::istringstream in(captured.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Divide, PrintsOneLinePerLegalMove) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    for (int depth : {1, 2}) {
        std::vector<std::string> lines = divideLines(start, depth);
        ASSERT_EQ(lines.size(), 20u);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.size(), 5u + (depth == 1 ? 1 : 2)) << line;
            EXPECT_EQ(line.substr(4), depth == 1 ? " 1" : " 20") << line;
        }
        EXPECT_NE(std::find(lines.begin(), lines.end(), depth == 1 ? "e2e4 1" : "e2e4 20"), lines.end());
    }
    // Each promotion names its piece, as a GUI would replay it; a pinned piece's moves print nothing.
    std::vector<std::string> lines = divideLines("4k3/P3r3/8/8/8/8/4B3/4K3 w - - 0 1", 1);
    for (const char* promotion : {"a7a8q 1", "a7a8r 1", "a7a8b 1", "a7a8n 1"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), promotion), 1) << promotion;
    EXPECT_EQ(lines.size(), 8u);  // four promotions, four king moves; the pinned bishop has none
    // Captures that promote, by black.
    lines = divideLines("4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", 1);
    for (const char* promotion : {"b2a1q 1", "b2a1r 1", "b2a1b 1", "b2a1n 1", "b2b1q 1", "b2b1n 1"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), promotion), 1) << promotion;
    testBoard().newGame();
}

// Random legal games: every generated move of every position round-trips exactly and keeps
// the incremental state equal to a recomputation, and isLegal agrees with the legality of
// each move (by making it, or by being an evasion when in check).
TEST(MakeUnmake, RandomGamesRoundTrip) {
    Board& board = testBoard();
    std::mt19937 rng(20240611);
    for (int game = 0; game < 20; game++) {
        board.newGame();
        for (int ply = 0; ply < 120; ply++) {
            SCOPED_TRACE("game " + std::to_string(game) + " ply " + std::to_string(ply));
            int side = Board::turn;
            bool check = Engine::inCheck(side);
            int escapes[Engine::MOVE_LIST_SIZE];
            int nEscapes = check ? Engine::getCheckEscapes(side, escapes) : 0;
            int moves[Engine::MOVE_LIST_SIZE];
            int n = Engine::getCaptures(side, moves, Engine::LOWEST_THRESHOLD);
            n = Engine::getMoves(side, moves, n);
            Board::Snapshot before = Board::snapshot();
            std::vector<int> legal(escapes, escapes + nEscapes);
            for (int i = 0; i < n; i++) {
                board.makeMove(moves[i], false, false);
                ASSERT_EQ(recomputedSnapshot(1), Board::snapshot());
                bool safe = !Engine::inCheck(side);
                board.unMake(moves[i], false, false);
                ASSERT_EQ(before, Board::snapshot());
                bool isEscape = std::any_of(escapes, escapes + nEscapes, [&](int e) {
                    return ((e ^ moves[i]) & MoveFunctions::MOVE_MASK) == 0;
                });
                bool ok = check ? isEscape : safe;
                ASSERT_EQ(Engine::isLegal(moves[i]), ok);
                if (ok && !check) legal.push_back(moves[i]);
            }
            if (legal.empty()) break;
            board.makeMove(legal[rng() % legal.size()], true, true);
        }
    }
    board.newGame();
}

}  // namespace
