#include "PerftBench.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "board/Board.h"
#include "search/Engine.h"
#include "BenchEngine.h"

namespace {

struct PerftRow {
    const char* name;
    const char* fen;
    int depth;
    long long leaves;  // known count, checked on every run
};

// The standard perft positions at depths that take about a second or less each.
const PerftRow kRows[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
    {"talkchess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
};

// Sets up fen and prints the divide lines of depth; false when the FEN is refused.
bool divideOne(const std::string& fen, int depth) {
    try {
        Board::acceptFen(fen);
    } catch (const BoardError& e) {
        std::cout << "error " << e.what() << '\n';
        return false;
    }
    benchEngine().Divide(depth);
    return true;
}

}  // namespace

int runPerftBench(int argc, char** argv) {
    // "perft --list": the rows as "DEPTH FEN" lines, for timing other programs on them.
    if (argc >= 2 && std::string(argv[1]) == "--list") {
        for (const PerftRow& row : kRows) std::printf("%d %s\n", row.depth, row.fen);
        return 0;
    }
    Engine& e = benchEngine();
    long long totalLeaves = 0;
    double totalMs = 0;
    bool allRight = true;
    std::printf("%-12s %5s %12s %10s %14s\n", "position", "depth", "leaves", "ms", "leaves/s");
    for (const PerftRow& row : kRows) {
        Board::acceptFen(row.fen);
        e.perft = 0;
        auto start = std::chrono::steady_clock::now();
        e.Perft(Board::turn, row.depth);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        long long leaves = e.perft;
        totalLeaves += leaves;
        totalMs += ms;
        bool right = leaves == row.leaves;
        allRight = allRight && right;
        std::printf("%-12s %5d %12lld %10.0f %14.0f%s\n", row.name, row.depth, leaves, ms, leaves / (ms / 1000),
                    right ? "" : "  WRONG");
    }
    std::printf("Total: %lld leaves, %.0f ms, %.0f leaves/s\n", totalLeaves, totalMs, totalLeaves / (totalMs / 1000));
    return allRight ? 0 : 1;
}

int runDivide(int argc, char** argv) {
    benchEngine();
    if (argc >= 3) return divideOne(argv[1], std::stoi(argv[2])) ? 0 : 1;
    // Batch mode: one "DEPTH FEN" request per line.
    std::string line;
    while (std::getline(std::cin, line)) {
        size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        divideOne(line.substr(blank + 1), std::stoi(line.substr(0, blank)));
        std::cout << "end" << std::endl;
    }
    return 0;
}
