/*
 * Runs a suite of chess positions read from standard input through the engine and scores the moves
 * it plays. The flags become search limits and engine settings once, before the first position.
 * Each line is then parsed into a Problem, set on the shared board and searched, with the Answer
 * listener catching the result. The played move is turned into algebraic notation and compared as
 * text with the suite's lists, so both sides go through the same stripping of marks.
 */
#include "TacticsBench.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "eval/NeuralEval.h"
#include "record/StandardMove.h"
#include "search/Engine.h"
#include "search/SearchLimits.h"
#include "search/SearchListener.h"
#include "BenchEngine.h"

namespace {

constexpr int64_t DEFAULT_NODES = 1500000;
constexpr int DEFAULT_HASH_MB = 64;

// One position of the suite: where it starts, the moves that solve it or fail it, its name.
struct Problem {
    std::string fen;
    std::string id;
    std::vector<std::string> best;   // "bm": one of them must be played
    std::vector<std::string> avoid;  // "am": none of them may be played
};

// Carriage returns count as blanks, so a suite with CR LF line ends parses the same. A text of
// blanks only gives an empty string.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Suites write the same move with or without its check, mate and comment marks.
std::string bare(const std::string& san) {
    std::string out;
    for (char c : san) {
        // Dropping '=' makes "e8=Q" and "e8Q" compare equal, and "Nf3+!" becomes "Nf3".
        if (c != '+' && c != '#' && c != '!' && c != '?' && c != '=') out += c;
    }
    return out;
}

// False when the line holds no position with a move to find or avoid.
bool parse(const std::string& line, Problem& problem) {
    std::istringstream in(line);
    std::string field;
    // The four fields are placement, side to move, castling rights and en passant square; a line
    // with fewer is refused.
    for (int i = 0; i < 4; i++) {
        if (!(in >> field)) return false;
        problem.fen += (i ? " " : "") + field;
    }
    // EPD carries no move counters, so a half-move clock of 0 and move number 1 complete the FEN.
    problem.fen += " 0 1";
    std::string rest;
    std::getline(in, rest);
    std::istringstream ops(rest);
    std::string op;
    // With the rest of the line as bm Nf3 Qh5+; id "pos 7"; the pieces give best = {Nf3, Qh5} and
    // id = pos 7.
    while (std::getline(ops, op, ';')) {
        std::istringstream words(trimmed(op));
        std::string code, word;
        words >> code;
        if (code == "id") {
            std::getline(words, word);
            word = trimmed(word);
            // The size test keeps a lone quote mark from counting as both the opening and the
            // closing one.
            if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
            problem.id = word;
        } else if (code == "bm" || code == "am") {
            while (words >> word) (code == "bm" ? problem.best : problem.avoid).push_back(bare(word));
        }
    }
    return !problem.best.empty() || !problem.avoid.empty();
}

// Keeps the move played and the depth reached; prints nothing.
struct Answer final : SearchListener {
    // Stays 0 when the search reports no move, which the caller prints as "(none)" and counts as
    // missed.
    int move = 0;
    int depth = 0;
    void info(const SearchInfo&) override {}
    void message(const std::string&) override {}
    void bestMove(int chosen, int) override { move = chosen; }
    // Each finished iteration overwrites the last, so the deepest one reported at the end remains.
    void iterationDone(int done, int, int64_t, int, int64_t) override { depth = done; }
};

bool contains(const std::vector<std::string>& moves, const std::string& move) {
    for (const std::string& m : moves) {
        if (m == move) return true;
    }
    return false;
}

}  // namespace

int runTacticsBench(int argc, char** argv) {
    SearchLimits limits;
    limits.nodes = DEFAULT_NODES;
    int hash = DEFAULT_HASH_MB;
    bool selective = false, neural = false;
    // Starts at 1 because main passes the word "tactics" as argv[0].
    for (int i = 1; i < argc; i++) {
        std::string flag = argv[i];
        if (flag == "--selective") selective = true;
        else if (flag == "--neural") neural = true;
        else if (i + 1 < argc && flag == "--nodes") limits.nodes = std::atoll(argv[++i]);
        else if (i + 1 < argc && flag == "--movetime") {
            limits.time = std::atoi(argv[++i]);
            // Clears the node count set so far, the default included, so that the time alone
            // bounds the search.
            limits.nodes = 0;
        } else if (i + 1 < argc && flag == "--hash") hash = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: tolvik-bench tactics [--selective] [--neural] [--nodes N | --movetime MS] [--hash MB] < suite.epd\n");
            return 2;
        }
    }
    // atoi and atoll give 0 for text that does not start with a number, so "--hash abc" is turned
    // away here.
    if ((limits.nodes <= 0 && limits.time <= 0) || hash <= 0) {
        std::fprintf(stderr, "--nodes, --movetime and --hash take a positive number\n");
        return 2;
    }

    Engine& e = benchEngine();
    try {
        Engine::setHashMegabytes(hash);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no table of %d MB: %s\n", hash, error.what());
        return 1;
    }
    NeuralEval::setEnabled(neural);
    bool wasSelective = Engine::selective;
    Engine::selective = selective;
    int solved = 0, total = 0, unreadable = 0, lineNumber = 0;
    std::string missed, line;
    while (std::getline(std::cin, line)) {
        lineNumber++;
        // Blank and '#' lines are skipped after counting, so the reported line numbers match the
        // suite file.
        if (trimmed(line).empty() || trimmed(line)[0] == '#') continue;
        // A new Problem for each line, since parse appends to its fields and may leave a partial
        // FEN when it fails.
        Problem problem;
        if (!parse(line, problem)) {
            std::printf("line %d: no position with a bm or am move, left out\n", lineNumber);
            unreadable++;
            continue;
        }
        if (problem.id.empty()) problem.id = "line " + std::to_string(lineNumber);
        try {
            freshBenchTables();
            Board::acceptFen(problem.fen);
            Answer answer;
            e.search(limits, answer);
            // The search plays its move; the notation is of the position before it.
            Board::acceptFen(problem.fen);
            std::string san = answer.move != 0 ? standardMove(answer.move) : "(none)";
            // With only "am" moves, whatever move is not listed solves the position; with both
            // lists, the move must be in the first and not in the second.
            bool ok = answer.move != 0 && (problem.best.empty() || contains(problem.best, bare(san))) &&
                      !contains(problem.avoid, bare(san));
            // Counted only once the search and the notation have succeeded, so a position that
            // throws is left out of the total.
            total++;
            if (ok) solved++;
            else missed += " " + problem.id;
            std::printf("%-12s %-7s %-8s depth %d\n", problem.id.c_str(), ok ? "solved" : "missed", san.c_str(), answer.depth);
        } catch (const std::exception& error) {
            std::printf("line %d (%s): %s, left out\n", lineNumber, problem.id.c_str(), error.what());
            unreadable++;
        }
        std::fflush(stdout);
    }
    Engine::selective = wasSelective;
    std::printf("Solved: %d of %d\n", solved, total);
    std::printf("Missed:%s\n", missed.empty() ? " none" : missed.c_str());
    if (unreadable > 0) std::printf("Left out: %d lines\n", unreadable);
    // Missed positions do not affect the exit status; 2 means bad arguments and 1 a table that
    // could not be set up.
    return 0;
}
