#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/UciProcess.h"
#include "support/UciSession.h"

namespace {

bool isBestMove(const std::string& line) { return line.rfind("bestmove ", 0) == 0; }

// A program past its handshake.
struct Session : UciProcess {
    Session() {
        send("uci");
        EXPECT_TRUE(waitFor([](const std::string& l) { return l == "uciok"; }));
    }
    std::vector<std::string> replies() const { return linesAfter("uciok"); }
    long count(bool (*test)(const std::string&)) const {
        std::vector<std::string> r = replies();
        return std::count_if(r.begin(), r.end(), test);
    }
};

// Only bare kings, the fifty-move counter at 99: every iteration is instant, so any depth
// limit is reached long before a "stop" comes.
const char* const INSTANT = "position fen 7k/8/8/8/8/8/8/K7 w - - 99 80";

TEST(GoSession, StopEndsAnInfiniteSearch) {
    for (const char* go : {"go infinite", "go"}) {
        Session s;
        s.send("position startpos");
        s.send(go);
        ASSERT_TRUE(s.waitForPrefix("info depth 4 "));
        s.send("stop");
        ASSERT_TRUE(s.waitFor(isBestMove, 5000)) << go;
        s.send("isready");
        ASSERT_TRUE(s.waitForPrefix("readyok"));
        EXPECT_EQ(s.count(isBestMove), 1) << go;
    }
}

TEST(GoSession, InfiniteWaitsForStopAfterTheDepthLimit) {
    Session s;
    s.send(INSTANT);
    s.send("go infinite");
    ASSERT_TRUE(s.waitForPrefix("info depth 49 "));
    // Nothing more until "stop"; an isready is answered meanwhile.
    s.send("isready");
    ASSERT_TRUE(s.waitForPrefix("readyok"));
    EXPECT_EQ(s.count(isBestMove), 0);
    s.send("stop");
    ASSERT_TRUE(s.waitFor(isBestMove));
    // A depth-limited search answers by itself.
    s.send(INSTANT);
    s.send("go depth 49");
    ASSERT_TRUE(s.waitFor(isBestMove));
}

TEST(GoSession, IsreadyDuringASearchIsAnsweredAtOnce) {
    Session s;
    s.send("position startpos");
    s.send("go movetime 3000");
    ASSERT_TRUE(s.waitForPrefix("info depth 3 "));
    s.send("isready");
    ASSERT_TRUE(s.waitForPrefix("readyok"));
    EXPECT_EQ(s.count(isBestMove), 0);  // the search goes on
    ASSERT_TRUE(s.waitFor(isBestMove));
}

// The search ends at once and answers its move, then the process ends; later lines are not run.
TEST(GoSession, QuitDuringASearchAnswersThenEnds) {
    for (const char* go : {"go infinite", "go depth 30", "go ponder wtime 100000 btime 100000"}) {
        Session s;
        s.send("position startpos");
        s.send(go);
        ASSERT_TRUE(s.waitForPrefix("info depth 3 ")) << go;
        s.send("quit");
        s.send("isready");
        ASSERT_TRUE(s.waitForExit(5000)) << go;
        EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0);
        EXPECT_EQ(s.count(isBestMove), 1) << go;
        EXPECT_TRUE(isBestMove(s.lines.back())) << s.lines.back();
    }
}

// A "stop" with no search running is ignored: the next search runs its full course.
TEST(GoSession, StrayStopDoesNotCutTheNextSearch) {
    Session s;
    s.send("stop");
    s.send("position startpos");
    s.send("stop");
    s.send("go depth 5");
    ASSERT_TRUE(s.waitFor(isBestMove));
    std::vector<std::string> r = s.replies();
    EXPECT_NE(std::find_if(r.begin(), r.end(), [](const std::string& l) { return l.rfind("info depth 5 ", 0) == 0; }),
              r.end());
}

TEST(GoSession, EveryGoGetsOneBestMove) {
    struct Case {
        const char* position;
        const char* go;
        const char* firstLine;  // prefix of the first reply
        const char* bestmove;   // exact, or empty for any legal-looking move
    } cases[] = {
        {"position fen R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "go depth 5", "info depth 0 score mate 0", "bestmove (none)"},
        {"position fen k7/P7/1K6/8/8/8/8/8 b - - 0 1", "go movetime 100", "info depth 0 score cp 0", "bestmove (none)"},
        {"position startpos", "go depth 1", "info depth ", ""},
        {"position startpos", "go depth 0", "info depth ", ""},
        {"position startpos", "go depth x", "info string ", ""},
        {"position startpos", "go wtime 1000 btime 1000 winc many binc 10", "info string ", ""},
        {"position startpos", "go winc 10 binc 10 btime 1000 wtime 1000 movestogo 30", "info depth ", ""},
        {"position startpos", "go wtime 120 btime 120 winc 2000 binc 2000", "info depth ", ""},
        {"position startpos", "go nodes 20000", "info depth ", ""},
        {"position startpos moves e2e4", "go mate 3 movetime 200", "info depth ", ""},
    };
    for (const Case& c : cases) {
        Session s;
        s.send(c.position);
        s.send(c.go);
        ASSERT_TRUE(s.waitFor(isBestMove)) << c.go;
        s.send("isready");
        ASSERT_TRUE(s.waitForPrefix("readyok"));
        std::vector<std::string> r = s.replies();
        ASSERT_GE(r.size(), 3u);
        EXPECT_EQ(r[0].rfind(c.firstLine, 0), 0u) << c.go << ": " << r[0];
        EXPECT_EQ(s.count(isBestMove), 1) << c.go;
        std::string best = *std::find_if(r.begin(), r.end(), isBestMove);
        if (*c.bestmove) {
            EXPECT_EQ(best, c.bestmove) << c.go;
        } else {
            EXPECT_EQ(best.size(), std::string("bestmove e2e4").size()) << c.go << ": " << best;
        }
    }
}

// With the selective mode on, "stop" still ends an infinite search at once, a fixed "movetime" is
// used whole, and a clock "go" answers within the hard limit (a fifth of the clock at most).
TEST(GoSession, SelectiveSearchKeepsItsTiming) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    };
    Session s;
    s.send("setoption name Selective Search value true");
    s.send("position startpos");
    s.send("go infinite");
    ASSERT_TRUE(s.waitForPrefix("info depth 6 "));
    s.send("stop");
    ASSERT_TRUE(s.waitFor(isBestMove, 5000));

    s.send("position startpos moves e2e4");
    Clock::time_point start = Clock::now();
    s.send("go movetime 400");
    ASSERT_TRUE(s.waitFor(isBestMove, 5000));
    EXPECT_GE(ms(start), 390);

    s.send("position startpos moves e2e4 e7e5");
    start = Clock::now();
    s.send("go wtime 5000 btime 5000 winc 0 binc 0");
    ASSERT_TRUE(s.waitFor(isBestMove, 5000));
    EXPECT_LE(ms(start), 1000 + 500);  // hard limit 1000 ms, with room for a loaded machine
    s.send("isready");
    ASSERT_TRUE(s.waitForPrefix("readyok"));
    EXPECT_EQ(s.count(isBestMove), 3);
}

// The same commands give the same output, node counts included, in two fresh processes.
TEST(GoSession, Deterministic) {
    std::vector<std::string> first;
    for (int run = 0; run < 2; run++) {
        Session s;
        s.send("position startpos moves e2e4 c7c5 g1f3");
        s.send("go depth 8");
        ASSERT_TRUE(s.waitFor(isBestMove));
        s.send("position fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1");
        s.send("go depth 8");
        ASSERT_TRUE(s.waitFor(isBestMove));
        std::vector<std::string> r = withoutClock(s.replies());
        EXPECT_GE(r.size(), 14u);
        if (run == 0) first = r;
        else EXPECT_EQ(r, first);
    }
}

}  // namespace
