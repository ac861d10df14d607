#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/UciSession.h"

// The program with the "Selective Search" mode on: the GUI features that sit beside the search
// (several lines, pondering) work as they do without it.
namespace {

struct SelectiveSession : UciSession {
    SelectiveSession() { send("setoption name Selective Search value true"); }
};

// Several root lines: each iteration prints its lines best first, each with its own first move,
// and the answer is the first line's move.
TEST(SelectiveSession, MultiPvPrintsItsLinesBestFirst) {
    for (const char* fen : {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        SelectiveSession s;
        s.send("setoption name MultiPV value 3");
        s.send(std::string("position fen ") + fen);
        s.send("go depth 9");
        ASSERT_TRUE(s.waitForBestMove());
        std::map<int, std::vector<std::string>> depths;
        for (const std::string& line : s.repliesWhere(isSearchInfo)) depths[std::stoi(fieldOf(line, "depth"))].push_back(line);
        ASSERT_EQ(depths.size(), 8u);  // depths 2 to 9
        for (const auto& [depth, lines] : depths) {
            ASSERT_EQ(lines.size(), 3u) << depth;
            std::set<std::string> firstMoves;
            for (size_t i = 0; i < lines.size(); i++) {
                EXPECT_EQ(fieldOf(lines[i], "multipv"), std::to_string(i + 1)) << lines[i];
                if (i > 0) {
                    EXPECT_LE(scoreOf(lines[i]), scoreOf(lines[i - 1])) << lines[i];
                }
                firstMoves.insert(pvOf(lines[i]).at(0));
            }
            EXPECT_EQ(firstMoves.size(), 3u) << depth;
        }
        std::vector<std::string> best = s.repliesWhere(isBestMoveLine);
        ASSERT_EQ(best.size(), 1u);
        EXPECT_EQ(best[0], "bestmove " + pvOf(depths.rbegin()->second[0]).at(0));
    }
}

// "go ponder" answers only after "ponderhit" (then within the clock of its "go" line) or "stop",
// and names the reply it expects.
TEST(SelectiveSession, PonderWaitsForTheGui) {
    for (const char* then : {"ponderhit", "stop"}) {
        SCOPED_TRACE(then);
        SelectiveSession s;
        s.send("setoption name Ponder value true");
        s.send("position startpos moves e2e4");
        s.send("go ponder wtime 5000 btime 5000");
        ASSERT_TRUE(s.waitForPrefix("info depth 3 "));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the hard limit of the clock
        s.send("isready");
        ASSERT_TRUE(s.waitForPrefix("readyok"));
        EXPECT_TRUE(s.repliesWhere(isBestMoveLine).empty());
        s.send(then);
        long waited = s.millisToBestMove(5000);
        EXPECT_GE(waited, 0);
        EXPECT_LE(waited, 1000 + 500);  // the hard limit, with room for a loaded machine
        std::vector<std::string> best = s.repliesWhere(isBestMoveLine);
        ASSERT_EQ(best.size(), 1u);
        std::vector<std::string> words = wordsOf(best[0]);
        ASSERT_EQ(words.size(), 4u) << best[0];
        EXPECT_EQ(words[2], "ponder") << best[0];
    }
}

// A new game forgets the history of the games before it: the same search then counts the same
// nodes as in a program that has searched nothing yet.
TEST(SelectiveSession, NewGameSearchesAsAFreshProgram) {
    const std::string position = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9";
    auto finalNodes = [](const UciSession& s) { return fieldOf(s.repliesWhere(isSearchInfo).back(), "nodes"); };
    SelectiveSession fresh;
    fresh.send(position);
    fresh.send("go depth 10");
    ASSERT_TRUE(fresh.waitForBestMove());

    SelectiveSession played;
    played.send("position fen 2rq1bk1/p4p1p/1p4p1/3b4/3B1Q2/8/P4PpP/3RR1K1 w - - 0 1");
    played.send("go depth 10");
    ASSERT_TRUE(played.waitForBestMove());
    played.send("ucinewgame");
    played.send(position);
    played.send("go depth 10");
    ASSERT_TRUE(played.waitForBestMove());
    EXPECT_EQ(finalNodes(played), finalNodes(fresh));
}

}  // namespace
