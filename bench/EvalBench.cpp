#include "EvalBench.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "eval/NeuralEval.h"
#include "search/Engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each measurement runs for at least this long.
constexpr double MIN_SECONDS = 1.0;

// Keeps the timed evaluations from being optimised away.
volatile int sink;

// The board's construction prints its diagnostic lines; keep them off the results.
Board& quietBoard() {
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
    static Board board;
    board.newGame();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return board;
}

// Reads every non-blank line; each one is set up once so that a bad FEN stops
// the run before anything is measured.
bool readPositions(std::vector<Board::Snapshot>& positions) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            Board::acceptFen(line);
        } catch (const std::exception& e) {
            std::cerr << "bad FEN \"" << line << "\": " << e.what() << "\n";
            return false;
        }
        positions.push_back(Board::snapshot());
    }
    return true;
}

// One evaluation per position for the side to move, both hashes empty each time.
int printEvaluations(const std::vector<Board::Snapshot>& positions, bool neural) {
    for (const Board::Snapshot& position : positions) {
        Board::restore(position);
        Evaluation2::clearEvalHash();
        Evaluation2::clearPawnHash();
        try {
            std::cout << (neural ? NeuralEval::evaluate(Board::turn) : Evaluation2::getEval(Board::turn)) << "\n";
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << "evaluation failed: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}

// What each pass finds in the hash tables.
enum class Hashes { BothMissing, PawnsOnly, BothOn };

// Empties the slots the positions use, so the next pass misses there.
void emptySlots(const std::vector<Board::Snapshot>& positions, bool pawnsToo) {
    TransTable& eval = Evaluation2::evalTable();
    TransTable& pawns = Evaluation2::pawnTable();
    for (const Board::Snapshot& position : positions) {
        eval.Table[eval.evalSlot(position.hashValue)] = 0;
        if (pawnsToo) pawns.Table[pawns.pawnSlot(position.pawnHash)] = 0;
    }
}

// Evaluates every position once per pass for at least MIN_SECONDS; returns
// evaluations per second. Emptying slots between passes is not timed.
double measure(const std::vector<Board::Snapshot>& positions, Hashes hashes, long long& evaluations) {
    double seconds = 0;
    evaluations = 0;
    while (seconds < MIN_SECONDS) {
        if (hashes != Hashes::BothOn) emptySlots(positions, hashes == Hashes::BothMissing);
        auto start = Clock::now();
        for (const Board::Snapshot& position : positions) {
            Board::restore(position);
            sink = Evaluation2::getEval(Board::turn);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        evaluations += static_cast<long long>(positions.size());
    }
    return evaluations / seconds;
}

// The network's rates: every position from scratch, and every legal move of each position from
// its evaluated parent (the search's usual case: make, evaluate, unmake), moves not timed apart.
void printNetworkSpeed(Board& board, const std::vector<Board::Snapshot>& positions) {
    NeuralEval::network();
    double seconds = 0;
    long long count = 0;
    while (seconds < MIN_SECONDS) {
        auto start = Clock::now();
        for (const Board::Snapshot& position : positions) {
            Board::restore(position);
            sink = NeuralEval::evaluate(Board::turn);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        count += static_cast<long long>(positions.size());
    }
    std::printf("network, each position from scratch: %.0f evaluations/s (%lld evaluations)\n", count / seconds, count);
    seconds = 0;
    count = 0;
    int moves[Engine::MOVE_LIST_SIZE];
    while (seconds < MIN_SECONDS) {
        for (const Board::Snapshot& position : positions) {
            Board::restore(position);
            int side = Board::turn;
            int n = Engine::getNodeMoves(side, Engine::inCheck(side), moves);
            sink = NeuralEval::evaluate(side);
            auto start = Clock::now();
            for (int i = 0; i < n; i++) {
                board.makeMove(moves[i], false, false);
                sink = NeuralEval::evaluate(-side);
                board.unMake(moves[i], false, false);
            }
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            count += n;
        }
    }
    std::printf("network, one move on from its parent: %.0f evaluations/s (%lld evaluations, make and unmake included)\n",
                count / seconds, count);
}

int printSpeed(Board& board, const std::vector<Board::Snapshot>& positions) {
    struct Row {
        Hashes hashes;
        const char* label;
    } rows[] = {
        {Hashes::BothMissing, "both hashes missing"},
        {Hashes::PawnsOnly, "pawn hash hit, evaluation hash missing"},
        {Hashes::BothOn, "hashes left on (evaluation hash hit)"},
    };
    Evaluation2::clearEvalHash();
    Evaluation2::clearPawnHash();
    std::printf("positions %zu\n", positions.size());
    for (const Row& row : rows) {
        long long count = 0;
        double rate = measure(positions, row.hashes, count);
        std::printf("%s: %.0f evaluations/s (%lld evaluations)\n", row.label, rate, count);
    }
    printNetworkSpeed(board, positions);
    return 0;
}

}  // namespace

// tolvik-bench eval [--speed] [--neural] < fens
int runEvalBench(int argc, char** argv) {
    bool speed = false, neural = false;  // --neural: the network's evaluations
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--speed") == 0) speed = true;
        if (std::strcmp(argv[i], "--neural") == 0) neural = true;
    }
    Board& board = quietBoard();
    std::vector<Board::Snapshot> positions;
    if (!readPositions(positions)) return 1;
    if (positions.empty()) {
        std::cerr << "no FEN lines on standard input\n";
        return 1;
    }
    return speed ? printSpeed(board, positions) : printEvaluations(positions, neural);
}
