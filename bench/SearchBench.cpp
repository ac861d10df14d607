/*
 * Searches a fixed table of positions one after another and prints nodes, time and speed for each
 * and in total. The options are read first and set process-wide engine state: the evaluation, the
 * thread count and the selective mode. Each row then gets cleared tables, its position and one
 * timed search, limited either by depth or by time. Nodes from the main search and the helper
 * threads are added together. The selective mode is put back and the threads return to one at the
 * end.
 */
#include "SearchBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "board/Board.h"
#include "eval/NeuralEval.h"
#include "search/Engine.h"
#include "search/Score.h"
#include "search/SearchThreads.h"
#include "BenchEngine.h"

namespace {

// The depth is the one used without --shallower and --movetime.
struct SearchRow {
    const char* name;
    const char* fen;
    int depth;
};

// Openings, middlegames with tactics, endgames and forced mates.
const SearchRow kRows[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 9},
    {"ruy-lopez", "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", 8},
    {"sicilian", "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 8},
    {"queens-gambit", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4", 8},
    {"kings-indian", "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 1 6", 8},
    {"italian", "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1", 8},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
    {"pins", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 8},
    {"knight-sac", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 8},
    {"rook-grab", "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1", 10},
    {"queen-sac", "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1", 8},
    {"queen-check", "5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1", 8},
    {"open-files", "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10", 8},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 7},
    {"rook-ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 11},
    {"king-pawn", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 14},
    {"pawn-race", "8/5pk1/8/8/8/8/1P4K1/8 w - - 0 1", 14},
    {"locked-pawns", "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1", 16},
    {"lucena", "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", 10},
    {"queen-vs-king", "8/8/8/2k5/8/8/8/3QK3 w - - 0 1", 8},
    {"back-rank-mate", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 6},
    {"scholars-mate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 6},
    {"mate-in-two", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 8},
};

}  // namespace

// Returns 2 for a refused combination of options and 0 otherwise. The figures are only printed,
// not compared with expected ones.
int runSearchBench(int argc, char** argv) {
    // --movetime MS: every position searched for MS milliseconds instead of to its depth;
    // --threads N: with N search threads (clocked runs only: the depth signature is one thread's);
    // --shallower N: every row N plies less deep (a quicker run for instruction counts);
    // --selective: the "Selective Search" mode on (its own signature);
    // --neural: with the network's evaluation.
    int movetime = 0, threads = 1, shallower = 0;
    bool selective = false, neural = false;
    // Flags without a value are tested first, so they also work as the last argument. A value flag
    // in last place ends the loop and keeps its default.
    for (int i = 1; i < argc; i++) {
        std::string flag = argv[i];
        if (flag == "--selective") selective = true;
        else if (flag == "--neural") neural = true;
        else if (i + 1 >= argc) break;
        else if (flag == "--movetime") movetime = std::atoi(argv[++i]);
        else if (flag == "--threads") threads = std::atoi(argv[++i]);
        else if (flag == "--shallower") shallower = std::atoi(argv[++i]);
    }
    // Several threads share work in an order that changes from run to run, so a node total to a
    // fixed depth wouldn't repeat.
    if (threads != 1 && movetime <= 0) {
        std::fprintf(stderr, "--threads needs --movetime: the depth-limited run is single-threaded\n");
        return 2;
    }
    Engine& e = benchEngine();
    NeuralEval::setEnabled(neural);
    SearchThreads::resize(threads);
    // The mode is a static of the engine, shared by the whole process, so its old value is kept
    // for the end.
    bool wasSelective = Engine::selective;
    Engine::selective = selective;
    int64_t totalNodes = 0;
    double totalMs = 0;
    std::printf("%-16s %5s %-7s %12s %9s %12s\n", "position", "depth", "move", "nodes", "ms", "nodes/s");
    for (const SearchRow& row : kRows) {
        // The tables are cleared before the FEN is set up, because clearing also starts a new game
        // on the board and would wipe the position.
        freshBenchTables();
        Board::acceptFen(row.fen);

        // The info lines are not part of the figures.
        std::ostringstream sink;
        // Only std::cout is diverted, so the printf rows still reach the terminal. The old buffer
        // must come back before sink goes out of scope, or std::cout would be left with a dangling
        // pointer.
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        auto start = std::chrono::steady_clock::now();
        // With --shallower 3 a row of depth 9 is searched to 6. With --shallower 8 it would be 1,
        // so the floor of 2 applies.
        int depth = std::max(row.depth - shallower, 2);
        // One limit is left open in each case: a clocked run has no depth bound and a depth run
        // has no time bound, which keeps its node count independent of the machine's speed.
        std::string move = movetime > 0 ? e.search(false, Score::UNLIMITED_DEPTH, movetime)
                                        : e.search(false, depth, Score::UNLIMITED_TIME);
        auto stop = std::chrono::steady_clock::now();
        std::cout.rdbuf(out);

        double ms = std::chrono::duration<double, std::milli>(stop - start).count();
        // Helper threads keep their own counts, so the main counter alone would understate a run
        // with several threads.
        int64_t nodes = Engine::nodes + SearchThreads::helperNodes();
        totalNodes += nodes;
        totalMs += ms;
        std::printf("%-16s %5d %-7s %12lld %9.0f %12.0f\n", row.name, depth, move.c_str(),
                    static_cast<long long>(nodes), ms, nodes / (ms / 1000.0));
    }
    // The overall rate is total nodes over total time, so long searches weigh more than in an
    // average of the rows' rates.
    std::printf("Total: %lld nodes, %.0f ms, %.0f nodes/s\n", static_cast<long long>(totalNodes), totalMs,
                totalNodes / (totalMs / 1000.0));
    // These closing lines name the settings that differ from the default, since totals from
    // different modes can't be compared.
    if (threads != 1) std::printf("Threads: %d\n", SearchThreads::count());
    if (selective) std::printf("Selective Search: on\n");
    if (neural) std::printf("Neural Evaluation: on\n");
    Engine::selective = wasSelective;
    SearchThreads::resize(1);
    return 0;
}
