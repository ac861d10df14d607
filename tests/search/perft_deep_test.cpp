/*
 * Checks the engine's move generation by comparing its perft totals with a table of known leaf
 * counts. Each row loads a FEN into the process-wide position, runs the count through the shared
 * engine and compares the total. A mismatch is reported with its FEN and depth, and the remaining
 * rows still run.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/Board.h"
#include "search/Engine.h"
#include "support/TestEngine.h"

namespace {

// Rows too long for the normal suite. Counts of the extra positions are stockfish's "go perft".
const PerftRow kDeepRows[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
    {"8/8/8/KPp4r/8/8/8/6k1 w - c6 0 1", 6, 581726},
    {"6B1/8/8/8/2pP4/8/k7/7K b - d3 0 1", 6, 252492},
    {"8/1K6/8/1Pp5/4b3/8/8/7k w - c6 0 1", 6, 686931},
    {"r3k2r/8/8/8/4R3/8/8/R3K2R b KQkq - 0 1", 6, 90396953},
    {"r3k2r/8/8/8/4b3/8/6r1/R3K2R w KQkq - 0 1", 5, 17513998},
    {"r6K/1PP5/8/8/8/8/8/k7 w - - 0 1", 6, 4310310},
    {"4k3/8/8/8/4r3/2N3b1/8/r3K3 w - - 0 1", 6, 4489270},
};

TEST(PerftDeep, Table) {
    Engine& engine = testEngine();
    for (const PerftRow& row : kDeepRows) {
        SCOPED_TRACE(std::string(row.fen) + " depth " + std::to_string(row.depth));
        Board::acceptFen(row.fen);
        // The engine is shared between rows, so the counter must restart here; otherwise the first
        // row's 4865609 would carry into the second.
        engine.perft = 0;
        // Board::turn is read after acceptFen has loaded the row, since some rows have Black to
        // move.
        engine.Perft(Board::turn, row.depth);
        EXPECT_EQ(engine.perft, row.count);
    }
    testBoard().newGame();
}

}  // namespace
