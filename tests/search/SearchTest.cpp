#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Main.h"
#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "board/MoveFunctions.h"
#include "hash/TransTable.h"
#include "record/HistoryWriter.h"
#include "search/Bound.h"
#include "search/Engine.h"
#include "search/SearchTuning.h"
#include "search/SearchOptions.h"
#include "search/StreamListener.h"
#include "support/Oracle.h"
#include "support/TestEngine.h"

namespace {

// Black is far ahead; White's queen can only keep checking: Qe8+ Kh7 Qh5+ Kg8 repeats.
const char* const PERPETUAL = "6k1/6p1/8/7Q/1q6/rr6/7K/8 w - - 0 1";

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        engine();
        testBoard().newGame();
        Engine::resetHash();
        Main::reader = nullptr;  // nothing to poll in process
        Engine::pollHook = nullptr;
    }
    void TearDown() override { Engine::pollHook = nullptr; }

    static Engine& engine() { return testEngine(); }

    // A search of the current position; its info lines in lines, the move in the result.
    std::string search(int depth, int time = 9999999) {
        std::ostringstream out;
        std::streambuf* old = std::cout.rdbuf(out.rdbuf());
        std::string move = engine().search(false, depth, time);
        std::cout.rdbuf(old);
        lines.clear();
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return move;
    }
    std::string lastInfo() const { return lines.empty() ? "" : lines.back(); }

    static void setUp(const std::string& fen, const std::string& moves = "") {
        testBoard().newGame();
        Board::acceptFen(fen);
        if (!moves.empty()) HistoryWriter::acceptMoves(moves);
    }

    // Search state for calling Max or Quies directly: no poll, no stop.
    static void prepareNode(int ply) {
        Engine::stop = false;
        Engine::infinite = false;
        Engine::nextTimeCheck = INT64_MAX;
        Engine::thisDepth = ply;
    }

    std::vector<std::string> lines;
};

// Forced mates, their first move and the score the last info line gives them.
struct MateCase {
    const char* fen;
    int depth;
    const char* move;
    const char* score;
};
const MateCase MATES[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, "d1d8", " score mate 1 "},
    // The only move lets the rook mate on b8.
    {"7k/R7/8/8/8/8/8/1R4K1 b - - 0 1", 4, "h8g8", " score mate -1 "},
    // The only move lets the knight mate on g6 at the horizon of depth 2: a check that the pinned
    // pawn seems to win, so not extended in the selective mode, where it must still be answered
    // by the evasions and not by standing pat.
    {"7k/6np/p6R/8/2B2N2/8/8/B3K3 b - - 0 1", 2, "a6a5", " score mate -1 "},
    {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 5, "a1a6", " score mate 2 "},
    // Ra6, a quiet rook move, then Bxf6+ and Ra8 mate.
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 8, "f6a6", " score mate 3 "},
};

TEST_F(Search, MateScores) {
    for (const MateCase& c : MATES) {
        setUp(c.fen);
        EXPECT_EQ(search(c.depth), c.move) << c.fen;
        EXPECT_NE(lastInfo().find(c.score), std::string::npos) << c.fen << ": " << lastInfo();
    }
}

TEST_F(Search, InfoLinesAndThePlayedMove) {
    setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::string move = search(4);
    ASSERT_EQ(lines.size(), 3u);  // depths 2, 3 and 4
    for (size_t i = 0; i < lines.size(); i++) {
        std::string prefix = "info depth " + std::to_string(i + 2) + " score cp ";
        EXPECT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(" nodes "), std::string::npos);
    }
    EXPECT_EQ(lastInfo().substr(lastInfo().rfind(" pv ") + 4), move);
    // The move is played on the board and recorded.
    EXPECT_EQ(Board::moveCount, 1);
    EXPECT_EQ(Board::turn, 1);
    EXPECT_EQ(HistoryWriter::history.size(), 1u);
}

// The move text names the piece the search promoted to: the GUI replays that text.
TEST_F(Search, UnderPromotionKeepsItsLetter) {
    setUp("8/4P3/3q1k2/8/8/8/8/K7 w - - 0 1");  // e8=N+ forks king and queen
    EXPECT_EQ(search(6), "e7e8n");
    EXPECT_EQ(Board::piece_in_square[60], 1);
    EXPECT_EQ(lastInfo().substr(lastInfo().rfind(" pv ") + 4), "e7e8n");
}

// A repetition straight from the root is worth -25; the same repetition inside the tree 0.
TEST_F(Search, RepetitionAtTheRootAndInTheTree) {
    setUp(PERPETUAL, "h5e8 g8h7 e8h5 h7g8");
    EXPECT_EQ(search(4), "h5e8");
    EXPECT_NE(lastInfo().find(" score cp -25 "), std::string::npos) << lastInfo();

    // Black's only move leads to the start position; White's Qe8+ then repeats in the tree.
    setUp(PERPETUAL, "h5e8 g8h7 e8h5");
    EXPECT_EQ(search(4), "h7g8");
    EXPECT_NE(lastInfo().find(" score cp 0 "), std::string::npos) << lastInfo();
}

TEST_F(Search, FiftyMoveCounter) {
    // 99 before a quiet root move: the move reaches 100 and scores -25 at once.
    setUp("6k1/8/8/7Q/1q6/rr6/7K/8 w - - 99 80");
    search(4);
    EXPECT_NE(lastInfo().find(" score cp -25 "), std::string::npos) << lastInfo();

    // 100 already: the root move is searched, and every reply in the tree is a draw (no pawns,
    // and the queen has safe squares, so no reply resets the counter).
    setUp("6k1/8/8/7Q/1q6/rr6/7K/8 w - - 100 80");
    search(4);
    EXPECT_NE(lastInfo().find(" score cp 0 "), std::string::npos) << lastInfo();

    // Without the counter White is lost.
    setUp("6k1/8/8/7Q/1q6/rr6/7K/8 w - - 0 80");
    search(4);
    EXPECT_NE(lastInfo().find(" score cp -"), std::string::npos) << lastInfo();
}

TEST_F(Search, StalemateAfterTheRootMove) {
    // Qb6 would stalemate: it scores -25 while another queen move keeps the win.
    setUp("k7/2K5/8/1Q6/8/8/8/8 w - - 0 1");
    std::string move = search(3);
    EXPECT_NE(move, "b5b6");
    EXPECT_NE(lastInfo().find(" score mate 1 "), std::string::npos) << lastInfo();
}

TEST_F(Search, NoLegalMoveAtTheRoot) {
    struct Case {
        const char* fen;
        const char* info;
    } cases[] = {
        {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "info depth 0 score mate 0"},
        {"k7/P7/1K6/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        Board::Snapshot before = Board::snapshot();
        EXPECT_EQ(search(4), "(none)");
        EXPECT_EQ(lines, std::vector<std::string>{c.info});
        EXPECT_TRUE(before == Board::snapshot());
    }
}

TEST_F(Search, ShallowDepthsStillAnswerALegalMove) {
    for (int depth : {-1, 0, 1}) {
        setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        std::string move = search(depth);
        ASSERT_EQ(move.size(), 4u) << depth;
        EXPECT_EQ(Board::moveCount, 1) << depth;
        EXPECT_EQ(lines.size(), 1u) << depth;
    }
}

// With no time at all the first legal root move is taken, and the line reports depth 1.
TEST_F(Search, ZeroBudget) {
    setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::string move = search(49, 0);
    EXPECT_EQ(move.size(), 4u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("info depth 1 ", 0), 0u) << lines[0];
}

// "go nodes" stops close to the limit, quiescence nodes counted: the polls must not count only
// the alpha-beta nodes, which overshot it by a third.
TEST_F(Search, NodeLimit) {
    setUp("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1");
    SearchLimits limits;
    limits.nodes = 5000;
    std::ostringstream sink;
    StreamListener listener(sink);
    EXPECT_EQ(engine().search(limits, listener).size(), 4u);
    EXPECT_GE(Engine::nodes, 5000);
    EXPECT_LT(Engine::nodes, 5500);
}

// A check costs one ply with its answer: queen and king against king finish quickly at depth 4,
// where searching each evasion at the raised depth would never reach the horizon.
TEST_F(Search, ChecksReachTheHorizon) {
    setUp("8/8/8/2k5/8/8/8/3QK3 w - - 0 1");
    search(4);
    EXPECT_LT(Engine::nodes, 100000);
    setUp("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1");
    search(5);
    EXPECT_LT(Engine::nodes, 2000000);
}

// What the first poll of a search sees, before the first node has stored anything.
struct Seen {
    bool ttEmpty, historyEmpty, evalEmpty, pawnEmpty;
};
Seen seen;

bool keysEmpty(const TransTable& t, size_t words) {
    for (size_t i = 0; i < static_cast<size_t>(t.size) * words; i += words) {
        if (t.Table[i] != 0) return false;
    }
    return true;
}

void inspectTables() {
    const TransTable& tt = *Engine::HashTable;
    seen.ttEmpty = std::all_of(tt.Table.get(), tt.Table.get() + static_cast<size_t>(tt.size) * 8,
                               [](int w) { return w == 0; });
    auto zero = [](int h) { return h == 0; };
    seen.historyEmpty = std::all_of(&Engine::Hist[0][0], &Engine::Hist[0][0] + 64 * 64, zero) &&
                        std::all_of(&Engine::Hist2[0][0], &Engine::Hist2[0][0] + 64 * 64, zero);
    seen.evalEmpty = keysEmpty(*Evaluation2::EvalTable, 3);
    seen.pawnEmpty = keysEmpty(*Evaluation2::PawnTable, 6);
    Engine::pollHook = nullptr;
}

TEST_F(Search, AgeSevenWipesTablesAndHistory) {
    // Fill every table, then search at move count 14 (age 7) and at 16 (age 0); a FEN's
    // full-move number n sets the move count to n - 1.
    for (int fullMove : {15, 17}) {
        setUp("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 5");
        search(5);
        Engine::Hist2[12][28] = 50;
        Board::acceptFen("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 " + std::to_string(fullMove));
        seen = {};
        Engine::pollHook = inspectTables;
        search(3, 0);
        bool wiped = fullMove == 15;
        EXPECT_EQ(seen.ttEmpty, wiped) << fullMove;
        EXPECT_EQ(seen.historyEmpty, wiped) << fullMove;
        EXPECT_EQ(seen.evalEmpty, wiped) << fullMove;
        EXPECT_EQ(seen.pawnEmpty, wiped) << fullMove;
    }
}

// A mate is stored relative to the ply and read back at another one.
TEST_F(Search, TerminalEntriesAtAnotherPly) {
    struct Case {
        const char* fen;
        int side;
        int stored;
        int at3, at7;
    } cases[] = {
        {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 1, -Engine::MATE, 3 - Engine::MATE, 7 - Engine::MATE},
        {"k7/P7/1K6/8/8/8/8/8 b - - 0 1", 1, 0, 0, 7},  // stalemate: 0, then the ply when probed
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        prepareNode(2);
        EXPECT_EQ(engine().Max(c.side, 2, -30000, 30000, false, false, false), c.at3) << c.fen;
        const TransTable& tt = *Engine::HashTable;
        int index = Board::hashValue % tt.size;
        int offset = tt.hasHash(index, Board::hashValue, Board::hashValue2);
        ASSERT_TRUE(offset == 0 || offset == 4);
        EXPECT_EQ(tt.getType(index, offset), 4);
        EXPECT_EQ(tt.getValue(index, offset), c.stored);
        prepareNode(6);
        EXPECT_EQ(engine().Max(c.side, 5, -30000, 30000, false, false, false), c.at7) << c.fen;
    }
}

TEST_F(Search, QuiescenceStandsPatInQuietPositions) {
    setUp("8/8/4k3/8/8/4K3/4P3/8 w - - 0 1");  // nothing to capture
    prepareNode(0);
    int eval = Evaluation2::getEval(-1);
    EXPECT_EQ(engine().Quies(-1, 0, eval + 300, eval + 600), eval);  // below alpha, still the evaluation
    EXPECT_EQ(engine().Quies(-1, 0, eval - 600, eval - 300), eval);  // at or above beta: the stand pat itself

    // A hanging queen is taken: the score rises above the stand pat.
    setUp("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    prepareNode(0);
    eval = Evaluation2::getEval(-1);
    EXPECT_GT(engine().Quies(-1, 0, -30000, 30000), eval + 500);
}

// Very long lines fall back on quiescence instead of running past the per-ply tables.
TEST_F(Search, PlyBackstop) {
    setUp("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1");
    Board::Snapshot before = Board::snapshot();
    for (int ply : {Engine::PLY_LIMIT - 3, Engine::PLY_LIMIT, 500}) {
        prepareNode(ply);
        int v = engine().Max(-1, 6, -30000, 30000, false, false, false);
        EXPECT_GT(v, -1000) << ply;
        EXPECT_LT(v, 1000) << ply;
        EXPECT_EQ(Engine::thisDepth, ply + 1);
        EXPECT_TRUE(before == Board::snapshot());
    }
}

// A stored move from another position (a key collision) is never made.
TEST_F(Search, StoredMovesMustFitThePosition) {
    setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getNodeMoves(-1, false, moves);
    for (int i = 0; i < n; i++) EXPECT_TRUE(Engine::fitsPosition(-1, moves[i] & 0x7FFFFF)) << i;
    // Black's moves are not White's, and a move of the wrong piece or onto a friendly piece is refused.
    int black[Engine::MOVE_LIST_SIZE];
    int m = Engine::getNodeMoves(1, false, black);
    for (int i = 0; i < m; i++) EXPECT_FALSE(Engine::fitsPosition(-1, black[i])) << i;
    for (int i = 0; i < n; i++) {
        int move = moves[i] & 0x7FFFFF;
        int wrongPiece = (move & ~(15 << 12)) | (((MoveFunctions::getPiece(move) + 1) % 6) << 12);
        EXPECT_FALSE(Engine::fitsPosition(-1, wrongPiece)) << i;
    }
    EXPECT_FALSE(Engine::fitsPosition(-1, MoveFunctions::makeMove(12, 21, 3, 2, 0, 0)));  // queen f3 onto its bishop
    EXPECT_FALSE(Engine::fitsPosition(-1, MoveFunctions::makeMove(35, 19, 5, -1, 0, 0)));  // pawn d3 does not exist
}

TEST_F(Search, ClockBudget) {
    struct Case {
        int left, inc, budget;
    } cases[] = {
        {60000, 0, 1500}, {60000, 1000, 2500}, {30000, 500, 1250},  // time / 40 + increment
        {1000, 10, 35},   {0, 1000, 0},        {-50, 1000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::clockBudget(c.left, c.inc), c.budget) << c.left << "+" << c.inc;
    // Never more than the clock can pay, with time in hand for the answer to arrive.
    for (int left : {1, 10, 30, 50, 120, 500, 2000, 100000}) {
        for (int inc : {0, 10, 20, 2000, 100000}) {
            int budget = Engine::clockBudget(left, inc);
            EXPECT_GE(budget, 0);
            EXPECT_LE(budget, left * 3 / 4) << left << "+" << inc;
            if (left > 200) {
                EXPECT_LE(budget, left - 50) << left << "+" << inc;
            }
        }
    }
}

TEST_F(Search, GoLines) {
    struct Case {
        const char* line;
        int turn;
        bool infinite;
        int depth, time, nodes;
        bool complaint;
    } cases[] = {
        {"go depth 6", -1, false, 6, 9999999, 0, false},
        {"go movetime 500", -1, false, 49, 500, 0, false},
        {"go infinite", -1, true, 49, 1000, 0, false},
        {"go", -1, true, 49, 1000, 0, false},
        {"go ponder", -1, true, 49, 1000, 0, false},
        {"go wtime 60000 btime 60000 winc 1000 binc 1000", -1, false, 49, 2500, 0, false},
        {"go wtime 60000 btime 60000 winc 1000 binc 1000", 1, false, 49, 2500, 0, false},
        {"go wtime 60000 btime 30000 winc 0 binc 500", 1, false, 49, 1250, 0, false},
        {"go binc 500 winc 0 btime 30000 wtime 60000", 1, false, 49, 1250, 0, false},
        {"go wtime 300000 btime 300000 movestogo 40", -1, false, 49, 7500, 0, false},
        {"go wtime 1000 btime 1000", -1, false, 49, 25, 0, false},
        {"go ponder wtime 60000 btime 60000 winc 0 binc 0", -1, false, 49, 1500, 0, false},
        {"go searchmoves e2e4 d2d4 wtime 60000 btime 60000", -1, false, 49, 1500, 0, false},
        {"go wtime 120 btime 120 winc 2000 binc 2000", -1, false, 49, 70, 0, false},
        {"go nodes 5000", -1, false, 49, 9999999, 5000, false},
        {"go depth x", -1, false, 49, 0, 0, true},
        {"go movetime", -1, false, 49, 0, 0, true},
        {"go wtime 1000 btime 1000 winc ten", -1, false, 49, 0, 0, true},
        // Numbers too large for their field are the largest it holds; blanks and tabs separate words.
        {"go movetime 99999999999", -1, false, 49, 2147483647, 0, false},
        {"go depth 99999999999", -1, false, 2147483647, 9999999, 0, false},
        {"go wtime 2147483648 btime 1000", -1, false, 49, Engine::clockBudget(2147483647, 0), 0, false},
        {"go wtime 1000 btime 99999999999999999999999 binc 5", 1, false, 49, Engine::clockBudget(2147483647, 5), 0, false},
        {"go wtime -99999999999 btime 1000", -1, false, 49, 0, 0, false},
        {"go nodes 99999999999", -1, false, 49, 9999999, 2147483647, false},
        {"go\tdepth  6 ", -1, false, 6, 9999999, 0, false},
        {"go \t movetime\t500", -1, false, 49, 500, 0, false},
    };
    for (const Case& c : cases) {
        std::string complaint;
        Main::GoLimits limits = Main::goLimits(c.line, c.turn, complaint);
        EXPECT_EQ(limits.infinite, c.infinite) << c.line;
        EXPECT_EQ(limits.depth, c.depth) << c.line;
        EXPECT_EQ(limits.time, c.time) << c.line;
        EXPECT_EQ(limits.nodes, c.nodes) << c.line;
        EXPECT_EQ(!complaint.empty(), c.complaint) << c.line << ": " << complaint;
        EXPECT_EQ(limits.ponder, std::string(c.line).find("ponder") != std::string::npos) << c.line;
    }
}

// The clock keeps Move Overhead ms in hand; 50 is the default and today's fixed margin.
TEST_F(Search, MoveOverheadKeptOnTheClock) {
    struct Case {
        int overhead, left, inc, budget;
    } cases[] = {
        {50, 100, 1000, 50},    {80, 100, 1000, 25},     {0, 100, 1000, 75},
        {50, 2000, 2000, 1500}, {500, 2000, 2000, 1500}, {1800, 2000, 2000, 500},
        {5000, 60000, 0, 1500}, {5000, 8000, 10000, 3000},
    };
    for (const Case& c : cases) {
        SearchOptions::moveOverhead = c.overhead;
        EXPECT_EQ(Engine::clockBudget(c.left, c.inc), c.budget) << c.overhead << ": " << c.left << "+" << c.inc;
    }
    SearchOptions::moveOverhead = SearchOptions::MOVE_OVERHEAD_DEFAULT;
}

// ---------------------------------------------------------------- the selective mode

class Selective : public Search {
protected:
    void SetUp() override {
        Search::SetUp();
        Engine::selective = true;
        freshTables();
    }
    // Empty tables, history and killers: what a search finds must not hang on the searches before it.
    static void freshTables() {
        Engine::resetHash();
        std::fill(&Engine::Hist[0][0], &Engine::Hist[0][0] + 64 * 64, 0);
        std::fill(&Engine::Hist2[0][0], &Engine::Hist2[0][0] + 64 * 64, 0);
        std::fill(&Engine::killerMoves[0][0], &Engine::killerMoves[0][0] + Engine::MAX_PLY * 2, 0);
    }
    void TearDown() override {
        Engine::selective = false;
        Search::TearDown();
    }
};

// Reductions and pruning must not hide a mate nor blur its score.
TEST_F(Selective, MatesAreFoundAndScored) {
    for (const MateCase& c : MATES) {
        setUp(c.fen);
        EXPECT_EQ(search(c.depth), c.move) << c.fen;
        EXPECT_NE(lastInfo().find(c.score), std::string::npos) << c.fen << ": " << lastInfo();
    }
}

// Pawn endings, where zugzwang is common and the null move and pruning stay off: the one winning
// move is still found. The breakthrough b6 wins where every other move draws; in the locked-pawns
// ending only Kb1 wins, a king walk the plain search finds at depth 20 and the reduced one at 23.
// In the mode too, and in check, where the check rule reads the per-ply tables: a node past
// their end still falls back on quiescence and reads nothing beyond them.
TEST_F(Selective, PlyBackstopInCheck) {
    setUp("4k3/8/8/8/8/8/3q4/R3K3 w - - 0 1");  // Kxd2 wins the queen
    Board::Snapshot before = Board::snapshot();
    for (int ply : {Engine::PLY_LIMIT, Engine::MAX_PLY, 500}) {
        prepareNode(ply);
        int v = engine().Max(-1, 6, -30000, 30000, false, false, false);
        EXPECT_GT(v, 300) << ply;
        EXPECT_EQ(Engine::thisDepth, ply + 1);
        EXPECT_TRUE(before == Board::snapshot());
    }
}

TEST_F(Selective, PawnEndingsAreNotSpoiled) {
    struct Case {
        const char* fen;
        int depth;
        const char* move;
    } cases[] = {
        {"8/ppp5/8/PPP5/8/8/8/k6K w - - 0 1", 12, "b5b6"},
        {"8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1", 24, "a1b1"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        freshTables();
        EXPECT_EQ(search(c.depth), c.move) << c.fen;
        EXPECT_NE(lastInfo().find(" score cp "), std::string::npos) << lastInfo();
        EXPECT_GT(std::stoi(lastInfo().substr(lastInfo().find(" score cp ") + 10)), 0) << lastInfo();
    }
}

// The same with the reductions, whose lines spend more of their nodes in quiescence.
TEST_F(Selective, NodeLimit) {
    setUp("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1");
    SearchLimits limits;
    limits.nodes = 5000;
    std::ostringstream sink;
    StreamListener listener(sink);
    EXPECT_EQ(engine().search(limits, listener).size(), 4u);
    EXPECT_GE(Engine::nodes, 5000);
    EXPECT_LT(Engine::nodes, 5500);
}

// A fixed time ("go movetime", the window's time per move) is used whole: the soft clock is only
// for clock games. Without time at all the first legal move is still taken.
TEST_F(Selective, FixedTimeIsUsedWhole) {
    setUp("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(search(49, 300).size(), 4u);
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(spent.count(), 290);  // the deadline is kept in whole milliseconds
    setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(search(49, 0).size(), 4u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("info depth 1 ", 0), 0u) << lines[0];
}

// The soft limit starts no iteration late; the hard one ends a search, always inside the
// safety rules of the plain budget and never more than a fifth of the clock.
TEST_F(Selective, ClockBudgets) {
    struct Case {
        int left, inc, soft, hard;
    } cases[] = {
        {60000, 0, 1500, 6000}, {2000, 20, 65, 260}, {60000, 1000, 2250, 9000},
        {1000, 10, 32, 128},    {0, 1000, 0, 0},     {-50, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::softBudget(c.left, c.inc), c.soft) << c.left << "+" << c.inc;
        EXPECT_EQ(Engine::hardBudget(c.left, c.inc), c.hard) << c.left << "+" << c.inc;
    }
    for (int left : {1, 10, 30, 50, 120, 500, 2000, 100000}) {
        for (int inc : {0, 10, 20, 2000, 100000}) {
            int soft = Engine::softBudget(left, inc), hard = Engine::hardBudget(left, inc);
            EXPECT_GE(soft, 0);
            EXPECT_LE(soft, hard) << left << "+" << inc;
            EXPECT_LE(hard, left / 5) << left << "+" << inc;
            if (left > 200) {
                EXPECT_LE(hard, left - 50) << left << "+" << inc;
            }
        }
    }
}

// Every eighth move of a game the plain search empties the table and the evaluation's caches;
// the mode keeps what they have learnt: the later searches' ages let new table entries replace
// old ones, and a cached evaluation stays true for its position.
TEST_F(Selective, TablesAreKeptAtTheEighthMove) {
    // Entries whose first word, the one a clear zeroes, is set.
    auto entries = [](const TransTable& t) {
        int stride = t.type == TransTable::TRANSPOSITION ? 4 : TransTable::slotWords(t.type);
        long n = 0;
        for (size_t w = 0; w < static_cast<size_t>(t.size) * TransTable::slotWords(t.type); w += stride) n += t.Table[w] != 0;
        return n;
    };
    const std::string position = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 ";
    for (bool selective : {true, false}) {
        Engine::selective = selective;
        setUp(position + "14");  // the search before the eighth
        search(7);
        const TransTable* tables[] = {Engine::HashTable.get(), &Evaluation2::evalTable(), &Evaluation2::pawnTable()};
        long before[3];
        for (int i = 0; i < 3; i++) before[i] = entries(*tables[i]);
        Board::acceptFen(position + "15");
        search(1);
        for (int i = 0; i < 3; i++) {
            if (selective) EXPECT_GE(entries(*tables[i]), before[i]) << i;
            else EXPECT_LT(entries(*tables[i]), before[i] / 10) << i;
        }
    }
}

// A node that cuts on the null move stores no move of its own. The mode keeps the move the table
// held for the position, so a later visit still tries it first; the plain search drops it.
TEST_F(Selective, CutWithoutMoveKeepsTheStoredMove) {
    setUp("r1b1kbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1");  // White a queen up
    int moves[Engine::MOVE_LIST_SIZE];
    ASSERT_GT(Engine::getNodeMoves(-1, false, moves), 0);
    int known = moves[0] & MoveFunctions::MOVE_MASK;
    for (bool selective : {true, false}) {
        Engine::selective = selective;
        Engine::resetHash();
        TransTable& tt = *Engine::HashTable;
        int index = tt.remainder(Board::hashValue);
        tt.addHash(index, Board::hashValue, Board::hashValue2, known, 0, 1, UPPER, 0, engine().ancient);
        prepareNode(2);
        // Far below a queen up, deeper than reverse futility reaches: the null move cuts.
        EXPECT_GE(engine().Max(-1, 7, -1001, -1000, false, false, false), -1000);
        TransTable::Probe entry = tt.probe(index, Board::hashValue2);
        ASSERT_TRUE(entry.hit());
        EXPECT_EQ(entry.type(), LOWER) << selective;
        EXPECT_EQ(entry.move, selective ? known : 0) << selective;
    }
}

// ProbCut (selective): off the principal variation, a capture that wins far more than beta asks
// for, proven by a search a few plies shallower, cuts the node; the entry it leaves claims only
// the depth of that proof. On the principal variation, or with the mode off, the node is searched.
TEST_F(Selective, WinningCaptureCutsAtTheDepthItWasProvenAt) {
    setUp("4k3/8/8/3q4/4P3/8/8/R3K3 w - - 0 1");  // exd5 wins the queen
    int exd5 = coordinateMove("e4d5");
    struct Case {
        bool selective;
        int alpha, beta;
        bool shallow;  // the entry is the proof's, PROBCUT_REDUCTION - 1 plies short of the node
    } cases[] = {
        {true, -1, 0, true},
        {true, -1000, 1000, false},
        {false, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selective << " " << c.alpha << ".." << c.beta);
        Engine::selective = c.selective;
        freshTables();
        prepareNode(2);
        bool pv = c.beta - c.alpha > 1;
        int value = engine().Max(WHITE, 7, c.alpha, c.beta, false, false, false);
        if (pv) EXPECT_TRUE(value > c.alpha && value < c.beta) << value;
        else EXPECT_GE(value, c.beta);
        TransTable& tt = *Engine::HashTable;
        TransTable::Probe entry = tt.probe(tt.remainder(Board::hashValue), Board::hashValue2);
        ASSERT_TRUE(entry.hit());
        EXPECT_TRUE(MoveFunctions::sameMove(entry.move, exd5));
        EXPECT_EQ(entry.type(), pv ? EXACT : LOWER);
        if (c.shallow) EXPECT_EQ(entry.depth(), 7 - SearchTuning::PROBCUT_REDUCTION + 1);
        else EXPECT_GE(entry.depth(), 7);
    }
}

// Singular extension (selective): with a deep enough lower bound stored, the node first searches
// itself without the stored move, at half depth, against the stored score less a margin. When
// other moves hold that bound at or above beta too, the node returns the bound at once (a
// multi-cut) and leaves the stored entry as it was: the search without the move stores nothing
// for the node. When nothing else comes near, the stored move is searched, a ply deeper, and
// stays the node's move (so too when it is the only legal move). With the mode off the node is
// searched as ever.
TEST_F(Selective, SingularMoveOrMultiCut) {
    struct Case {
        const char* fen;
        const char* stored;  // the planted lower bound's move ...
        int value;           // ... and score
        int alpha, beta;
        int least;  // what the node's search returns at least
        bool multiCut;
    } cases[] = {
        // White a queen up and no capture that wins: many moves keep far more than the bound.
        {"r1b1kbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", "b1c3", 300, -1, 0, 0, true},
        // Only dxc3 saves the rook, and wins the queen. A full window: no ProbCut.
        {"4k3/8/8/8/8/2q5/3P4/R3K3 w - - 0 1", "d2c3", 400, -Score::MATE, Score::MATE, 500, false},
        // h4 is the only legal move: without it nothing is legal, so it is singular, never a cut.
        {"k7/8/8/8/8/1q5P/8/K7 w - - 0 1", "h3h4", -1000, -1101, -1100, -1100, false},
    };
    constexpr int DEPTH = SearchTuning::SINGULAR_DEPTH;
    for (const Case& c : cases) {
        for (bool selective : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.fen << " " << selective);
            setUp(c.fen);
            Engine::selective = selective;
            freshTables();
            prepareNode(2);
            int move = coordinateMove(c.stored);
            TransTable& tt = *Engine::HashTable;
            int index = tt.remainder(Board::hashValue);
            tt.addHash(index, Board::hashValue, Board::hashValue2, move, c.value, DEPTH - 1, LOWER, 0, engine().ancient);
            int value = engine().Max(WHITE, DEPTH, c.alpha, c.beta, true, false, false);  // no null move
            TransTable::Probe entry = tt.probe(index, Board::hashValue2);
            ASSERT_TRUE(entry.hit());
            if (selective && c.multiCut) {
                EXPECT_EQ(value, c.value - SearchTuning::SINGULAR_MARGIN_PER_PLY * DEPTH);
                EXPECT_EQ(entry.depth(), DEPTH - 1);
                EXPECT_EQ(entry.value(), c.value);
                continue;
            }
            EXPECT_GE(value, c.least);
            EXPECT_EQ(entry.depth(), DEPTH);
            if (!c.multiCut) {
                EXPECT_TRUE(MoveFunctions::sameMove(entry.move, move));
            }
        }
    }
}

// A fail-high ends a pass over the root moves before the rest are searched, and the next pass
// takes its first move as best even on a bound. So a move that failed high over the best move
// before it must rank above that move however short the passes are. Here exd5 (the queen) fails
// high over Ke2 in a narrow window, then alone in a wider one; Ke2 must not keep a rank beside it.
TEST_F(Selective, AFailHighAtTheRootRanksAboveTheMoveItBeat) {
    setUp("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    prepareNode(0);
    int list[Engine::MOVE_LIST_SIZE];
    int n = Engine::rootMoves(list);
    auto rank = [&](const char* text, int value) {
        for (int i = 0; i < n; i++) {
            if (HistoryWriter::moveText(list[i]) == text) list[i] = MoveFunctions::setValue(list[i], value);
        }
    };
    for (int i = 0; i < n; i++) list[i] = MoveFunctions::setValue(list[i], i);
    rank("e1e2", 199);  // as after an iteration that preferred Ke2, and then exd5
    rank("e4d5", 150);
    std::sort(list, list + n);
    int bestMove = list[n - 1], bestScore = 0;
    for (int upper : {15, 45}) {
        engine().searchRoot(list, n, 4, bestMove, bestScore, nullptr, 0, -15, upper);
        EXPECT_EQ(HistoryWriter::moveText(bestMove), "e4d5") << upper;
        EXPECT_GE(bestScore, upper);
        std::sort(list, list + n);
        EXPECT_EQ(HistoryWriter::moveText(list[n - 1]), "e4d5") << upper;
        EXPECT_GT(MoveFunctions::getValue(list[n - 1]), MoveFunctions::getValue(list[n - 2])) << upper;
    }
}

// With the mode on a clock "go" hands the search both limits; other kinds of "go" are unchanged.
TEST_F(Selective, GoLines) {
    struct Case {
        const char* line;
        int turn;
        int time, soft;
    } cases[] = {
        {"go wtime 2000 btime 60000 winc 20 binc 1000", -1, 260, 65},
        {"go wtime 2000 btime 60000 winc 20 binc 1000", 1, 9000, 2250},
        {"go movetime 500", -1, 500, 0},
        {"go depth 6", -1, 9999999, 0},
        {"go nodes 5000", -1, 9999999, 0},
    };
    for (const Case& c : cases) {
        std::string complaint;
        Main::GoLimits limits = Main::goLimits(c.line, c.turn, complaint);
        EXPECT_EQ(limits.time, c.time) << c.line;
        EXPECT_EQ(limits.soft, c.soft) << c.line;
    }
    Engine::selective = false;
    std::string complaint;
    EXPECT_EQ(Main::goLimits("go wtime 2000 btime 2000 winc 20 binc 20", -1, complaint).soft, 0);
}

}  // namespace
