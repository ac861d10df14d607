#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/Board.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "support/LegalMoves.h"
#include "support/TestEngine.h"
#include "support/UciSession.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1",  // promotions on both sides
};

// The info lines of one search, by depth, in order.
std::map<int, std::vector<std::string>> byDepth(const std::vector<std::string>& info) {
    std::map<int, std::vector<std::string>> depths;
    for (const std::string& line : info) depths[std::stoi(fieldOf(line, "depth"))].push_back(line);
    return depths;
}

// A session that analyses fen with the options set to the given lines.
std::vector<std::string> analyse(const std::vector<std::string>& setup, const std::string& fen, const char* go,
                                 std::string* bestmove = nullptr) {
    UciSession s;
    for (const std::string& line : setup) s.send(line);
    s.send("position fen " + fen);
    s.send(go);
    EXPECT_TRUE(s.waitForBestMove()) << fen;
    std::vector<std::string> r = s.replies();
    if (bestmove != nullptr && !r.empty()) *bestmove = r.back();
    return s.repliesWhere(isSearchInfo);
}

TEST(AnalysisSession, MultiPvPrintsItsLinesBestFirst) {
    for (const char* fen : POSITIONS) {
        SCOPED_TRACE(fen);
        std::string best;
        auto depths = byDepth(analyse({"setoption name MultiPV value 3"}, fen, "go depth 6", &best));
        ASSERT_EQ(depths.size(), 5u);  // depths 2 to 6
        for (const auto& [depth, lines] : depths) {
            ASSERT_EQ(lines.size(), 3u) << depth;
            std::set<std::string> firstMoves;
            for (size_t i = 0; i < lines.size(); i++) {
                EXPECT_EQ(fieldOf(lines[i], "multipv"), std::to_string(i + 1)) << lines[i];
                if (i > 0) {
                    EXPECT_LE(scoreOf(lines[i]), scoreOf(lines[i - 1])) << lines[i];
                }
                EXPECT_EQ(firstIllegal(fen, pvOf(lines[i])), "") << lines[i];
                firstMoves.insert(pvOf(lines[i]).at(0));
            }
            EXPECT_EQ(firstMoves.size(), 3u) << depth;
        }
        EXPECT_EQ(best, "bestmove " + pvOf(depths.rbegin()->second[0]).at(0));
    }
}

// More lines asked for than there are moves: every legal move is a line, each once.
TEST(AnalysisSession, MultiPvAboveTheMoveCountListsEveryMove) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",
                            "7k/8/6K1/8/8/8/8/R7 b - - 0 1"}) {  // the last has one move
        SCOPED_TRACE(fen);
        std::set<std::string> legal = legalTexts(fen);
        auto depths = byDepth(analyse({"setoption name MultiPV value 64"}, fen, "go depth 4"));
        for (const auto& [depth, lines] : depths) {
            std::set<std::string> firstMoves;
            for (const std::string& line : lines) firstMoves.insert(pvOf(line).at(0));
            EXPECT_EQ(lines.size(), legal.size()) << depth;
            EXPECT_EQ(firstMoves, legal) << depth;
        }
    }
}

// Analysis lines carry seldepth, time, speed and table use, and a legal variation.
TEST(AnalysisSession, AnalyseModeShowsTheWholeVariation) {
    for (const char* fen : POSITIONS) {
        SCOPED_TRACE(fen);
        auto info = analyse({"setoption name UCI_AnalyseMode value true"}, fen, "go depth 7");
        ASSERT_FALSE(info.empty());
        size_t longest = 0;
        for (const std::string& line : info) {
            int depth = std::stoi(fieldOf(line, "depth"));
            EXPECT_GE(std::stoi(fieldOf(line, "seldepth")), depth) << line;
            for (const char* key : {"time", "nps", "hashfull", "nodes"})
                EXPECT_GE(std::stol(fieldOf(line, key)), 0) << key << ": " << line;
            EXPECT_LE(std::stoi(fieldOf(line, "hashfull")), 1000) << line;
            EXPECT_EQ(fieldOf(line, "multipv"), "") << line;
            EXPECT_EQ(firstIllegal(fen, pvOf(line)), "") << line;
            longest = std::max(longest, pvOf(line).size());
        }
        EXPECT_GE(longest, 4u);
    }
}

// Options set to their defaults, or set and set back with the tables cleared, give today's
// lines: the same as a fresh process, node counts included.
TEST(AnalysisSession, DefaultsGiveTodaysLines) {
    const char* fen = POSITIONS[1];
    std::vector<std::string> fresh = analyse({}, fen, "go depth 8");
    std::vector<std::string> defaults = analyse(
        {"setoption name Ponder value false", "setoption name MultiPV value 1", "setoption name UCI_AnalyseMode value false",
         "setoption name Move Overhead value 50"},
        fen, "go depth 8");
    EXPECT_EQ(withoutClock(defaults), withoutClock(fresh));
    // Every line carries what GUIs need to show it, in this order, and a legal variation.
    for (const std::string& line : fresh) {
        std::vector<std::string> words = wordsOf(line);
        ASSERT_GE(words.size(), 18u) << line;
        for (auto [at, key] : {std::pair{1, "depth"}, {3, "seldepth"}, {5, "score"}, {8, "nodes"}, {10, "nps"},
                               {12, "hashfull"}, {14, "time"}, {16, "pv"}})
            EXPECT_EQ(words[static_cast<size_t>(at)], key) << line;
        EXPECT_EQ(firstIllegal(fen, pvOf(line)), "") << line;
    }

    UciSession s;
    s.send("setoption name MultiPV value 4");
    s.send("setoption name UCI_AnalyseMode value true");
    s.send(std::string("position fen ") + fen);
    s.send("go depth 6");
    ASSERT_TRUE(s.waitForBestMove());
    size_t earlier = s.repliesWhere(isSearchInfo).size();
    for (const char* line : {"setoption name MultiPV value 1", "setoption name UCI_AnalyseMode value false",
                             "setoption name Clear Hash"})
        s.send(line);
    s.send(std::string("position fen ") + fen);
    s.send("go depth 8");
    ASSERT_TRUE(s.waitForBestMove());
    std::vector<std::string> info = s.repliesWhere(isSearchInfo);
    EXPECT_EQ(withoutClock(std::vector<std::string>(info.begin() + static_cast<long>(earlier), info.end())),
              withoutClock(fresh));
}

// "go ponder" answers only after "ponderhit" or "stop".
TEST(AnalysisSession, PonderWaitsForTheGui) {
    struct Case {
        const char* go;
        const char* then;
        long budgetMs;  // what the answer may take after "then"
        const char* setup = "";
    } cases[] = {
        {"go ponder wtime 3000 btime 3000", "ponderhit", 1000},           // the 75 ms budget is spent
        {"go ponder wtime 100000 btime 100000 winc 0 binc 0", "stop", 1000},
        {"go ponder depth 3", "ponderhit", 1000},                          // the depth was reached long ago
        {"go ponder infinite", "stop", 1000},
        {"go ponder movetime 200", "ponderhit", 1000},
        // A node limit, the GUI's or the weaker mode's, stops the search but does not answer it.
        {"go ponder nodes 3000", "ponderhit", 1000},
        {"go ponder wtime 100000 btime 100000", "stop", 1000, "setoption name UCI_LimitStrength value true"},
        {"go ponder wtime 3000 btime 3000", "ponderhit", 1000, "setoption name UCI_LimitStrength value true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        UciSession s;
        if (*c.setup != '\0') s.send(c.setup);
        s.send("setoption name Ponder value true");
        s.send("position startpos moves e2e4");
        s.send(c.go);
        ASSERT_TRUE(s.waitForPrefix("info depth 3 "));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        s.send("isready");
        ASSERT_TRUE(s.waitForPrefix("readyok"));
        EXPECT_TRUE(s.repliesWhere(isBestMoveLine).empty());
        s.send(c.then);
        long waited = s.millisToBestMove(5000);
        EXPECT_GE(waited, 0);
        EXPECT_LE(waited, c.budgetMs);
    }
}

// With no legal move as well: a GUI pondering on a mating reply, or analysing a finished game,
// gets its "bestmove (none)" only when it asks for it.
TEST(AnalysisSession, NoMoveToSearchWaitsForTheGuiToo) {
    const char* mated = "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
    const char* stalemated = "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    struct Case {
        const char* position;
        const char* go;
        const char* then;
    } cases[] = {
        {mated, "go ponder wtime 3000 btime 3000", "ponderhit"},
        {mated, "go infinite", "stop"},
        {stalemated, "go ponder depth 3", "stop"},
        {stalemated, "go", "stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " / " + c.go);
        UciSession s;
        s.send("setoption name Ponder value true");
        s.send(c.position);
        s.send(c.go);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        s.send("isready");
        ASSERT_TRUE(s.waitForPrefix("readyok"));
        EXPECT_TRUE(s.repliesWhere(isBestMoveLine).empty());
        s.send(c.then);
        EXPECT_GE(s.millisToBestMove(5000), 0);
        EXPECT_EQ(s.repliesWhere(isBestMoveLine), std::vector<std::string>{"bestmove (none)"});
    }
}

// After "ponderhit" the search keeps to the clock of its "go" line, counted from that line.
TEST(AnalysisSession, PonderhitKeepsTheBudget) {
    UciSession s;
    s.send("setoption name Ponder value true");
    s.send("position startpos moves e2e4");
    auto start = std::chrono::steady_clock::now();
    s.send("go ponder wtime 40000 btime 40000");  // 1000 ms for black
    ASSERT_TRUE(s.waitForPrefix("info depth 2 "));
    s.send("ponderhit");
    ASSERT_TRUE(s.waitForBestMove(5000));
    long total = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(total, 1000 + 500);  // the budget and a poll's worth of slack
}

// The clock keeps Move Overhead in hand: 1000 + 1000 ms with 900 kept allows 250 ms, where the
// default 50 allows 750 ms.
TEST(AnalysisSession, MoveOverheadShortensTheBudget) {
    struct Case {
        const char* overhead;
        long atLeast, atMost;
    } cases[] = {{"900", 0, 650}, {"50", 700, 5000}};
    for (const Case& c : cases) {
        UciSession s;
        s.send(std::string("setoption name Move Overhead value ") + c.overhead);
        s.send("position startpos");
        s.send("isready");
        ASSERT_TRUE(s.waitForPrefix("readyok"));
        s.send("go wtime 1000 btime 1000 winc 1000 binc 1000");
        long waited = s.millisToBestMove();
        EXPECT_GE(waited, c.atLeast) << c.overhead;
        EXPECT_LE(waited, c.atMost) << c.overhead;
    }
}

// With Ponder on, "bestmove" names the reply the search expects, a legal one.
TEST(AnalysisSession, BestMoveNamesTheExpectedReply) {
    for (const char* fen : POSITIONS) {
        SCOPED_TRACE(fen);
        std::string best;
        analyse({"setoption name Ponder value true"}, fen, "go depth 6", &best);
        std::vector<std::string> words = wordsOf(best);
        ASSERT_EQ(words.size(), 4u) << best;
        EXPECT_EQ(words[2], "ponder");
        EXPECT_EQ(firstIllegal(fen, {words[1], words[3]}), "") << best;
        analyse({}, fen, "go depth 6", &best);
        EXPECT_EQ(wordsOf(best).size(), 2u) << best;
    }
}

}  // namespace
