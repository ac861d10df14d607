#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/UciSession.h"

namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The repetition of a game that is no longer on the board does not count: a position line sets
// up its own game alone.
TEST(InputSession, EarlierGamesDoNotRepeat) {
    const char* shuffled = "position startpos moves d2d4 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8 f3g1";
    const char* afterwards[] = {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
                                "position startpos"};
    for (const char* line : afterwards) {
        UciSession s;
        s.send(shuffled);
        s.send(line);
        s.send("go depth 5");
        ASSERT_TRUE(s.waitForBestMove()) << line;
        EXPECT_EQ(s.replies().back(), "bestmove d2d4") << line;
    }
}

// Lines written while a search runs are kept and run afterwards, in order, as if they had
// come then; each "go" is answered in its turn.
TEST(InputSession, LinesDuringASearchRunAfterIt) {
    UciSession s;
    s.sendText("position startpos\ngo depth 8\n"
               "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo depth 8\n"
               "setoption NAME multipv VALUE 2\nposition startpos moves e2e4\ngo depth 3\n"
               "setoption name MultiPV value 1\nposition startpos\nisready\nperft 2\n");
    ASSERT_TRUE(s.waitForPrefix("Perft value is "));
    std::vector<std::string> r = s.replies();
    std::vector<std::string> best = s.repliesWhere(isBestMoveLine);
    ASSERT_EQ(best.size(), 3u);
    // "isready" came behind lines that wait for the first search: it waits its turn too, so
    // "readyok" follows the work of every line before it.
    auto ready = std::find(r.begin(), r.end(), "readyok");
    EXPECT_EQ(std::count(r.begin(), r.end(), "readyok"), 1);
    EXPECT_GT(ready, std::find(r.begin(), r.end(), best[2]));
    EXPECT_LT(ready, std::find(r.begin(), r.end(), "Perft value is 400"));
    EXPECT_EQ(best[1], "bestmove a1a8");  // mate in one, answered for the second position
    // The third search ran after the option line before it: two lines per depth.
    auto third = std::find(r.begin(), r.end(), best[1]);
    auto multipv = std::count_if(third, r.end(), [](const std::string& l) { return fieldOf(l, "multipv") != ""; });
    EXPECT_EQ(multipv, 2 * 2);  // depths 2 and 3
    EXPECT_EQ(std::count_if(r.begin(), third, [](const std::string& l) { return fieldOf(l, "multipv") != ""; }), 0);
    EXPECT_EQ(r.back(), "Perft value is 400");
}

// "stop" ends the search it reaches; what follows it, "quit" included, is read after that search
// has answered, even when it arrives together with the "stop".
TEST(InputSession, LinesAfterStopWaitForTheLoop) {
    UciSession s;
    s.send("position startpos");
    s.send("go infinite");
    ASSERT_TRUE(s.waitForPrefix("info depth 4 "));
    s.sendText("position startpos moves e2e4\ngo depth 4\n");
    pause(100);
    s.sendText("stop\nisready\nquit\n");
    ASSERT_TRUE(s.waitForExit(5000));
    std::vector<std::string> best = s.repliesWhere(isBestMoveLine);
    ASSERT_EQ(best.size(), 2u);
    std::vector<std::string> r = s.replies();
    EXPECT_EQ(std::count(r.begin(), r.end(), "readyok"), 1);
}

// "stop" and "quit" end a count; the counts so far are not printed as a result.
TEST(InputSession, CountsStopOnStopOrQuit) {
    struct Case {
        const char* count;
        const char* then;
    } cases[] = {{"perft 8", "stop"}, {"divide 8", "stop"}, {"perft 8", "quit"}, {"divide 8", " quit\t"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.then);
        UciSession s;
        s.send("position startpos");
        s.send(c.count);
        pause(300);
        s.send(c.then);
        s.send("isready");
        if (std::string(c.then).find("quit") != std::string::npos) {
            ASSERT_TRUE(s.waitForExit(5000));
            EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0);
        } else {
            ASSERT_TRUE(s.waitForPrefix("readyok", 5000));
        }
        for (const std::string& line : s.replies()) EXPECT_EQ(line.rfind("Perft value", 0), std::string::npos) << line;
    }
}

// Blanks and tabs around a command do not hide it, during a search as between them.
TEST(InputSession, CommandsReadAsWords) {
    for (const char* stop : {"stop ", " stop", "stop\t", "\tstop \t"}) {
        UciSession s;
        s.send("position startpos");
        s.send("go infinite");
        ASSERT_TRUE(s.waitForPrefix("info depth 4 "));
        s.send(" isready\t");
        ASSERT_TRUE(s.waitForPrefix("readyok", 5000));
        s.send(stop);
        ASSERT_TRUE(s.waitForBestMove(5000)) << '"' << stop << '"';
    }
    UciSession s;
    s.send("position\tstartpos moves e2e4\t\te7e5 \tg1f3");
    s.send("go   depth\t3 ");
    ASSERT_TRUE(s.waitForBestMove());
    EXPECT_EQ(s.repliesWhere([](const std::string& l) { return l.rfind("info string", 0) == 0; }).size(), 0u);
}

// After a refused position line "go" searches nothing: the GUI believes in a position the board
// does not hold. The next accepted line ends that.
TEST(InputSession, GoAfterARefusedPosition) {
    for (const char* bad : {"position fen rnbqkbnr/pppppppp/8/8/4P2/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",
                            "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR - KQkq - 0 1",
                            "position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "position startpos moves e2e4 e7e5 e1e3"}) {
        SCOPED_TRACE(bad);
        UciSession s;
        s.send("position startpos moves e2e4");
        s.send(bad);
        s.send("go depth 4");
        ASSERT_TRUE(s.waitForBestMove());
        std::vector<std::string> r = s.replies();
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].rfind("info string ", 0), 0u) << r[0];
        EXPECT_EQ(r[1].rfind("info string ", 0), 0u) << r[1];
        EXPECT_EQ(r[2], "bestmove 0000");
        s.send("position startpos moves e2e4");
        s.send("go depth 4");
        ASSERT_TRUE(s.waitForBestMove());
        EXPECT_EQ(s.replies().back().size(), std::string("bestmove e7e5").size()) << s.replies().back();
    }
}

// Each promotion is named by its piece, as "bestmove" names it.
TEST(InputSession, DivideNamesPromotions) {
    UciSession s;
    s.send("position fen 3nk3/4P3/8/8/8/8/8/4K3 w - - 0 1");
    s.send("divide 2");
    s.send("isready");
    ASSERT_TRUE(s.waitForPrefix("readyok"));
    std::vector<std::string> r = s.replies();
    // Counts as Debian's stockfish gives them ("go perft 2"): the queen and the rook give check.
    for (const char* line : {"e7d8q 2", "e7d8r 3", "e7d8b 4", "e7d8n 4", "e1d1 7"})
        EXPECT_EQ(std::count(r.begin(), r.end(), line), 1) << line;
}

// Numbers too large for their field search as long as the largest value allows.
TEST(InputSession, HugeNumbersSearch) {
    for (const char* go : {"go movetime 99999999999", "go wtime 2147483648 btime 2147483648",
                           "go depth 99999999999", "go nodes 99999999999999"}) {
        SCOPED_TRACE(go);
        UciSession s;
        s.send("position startpos");
        s.send(go);
        ASSERT_TRUE(s.waitForPrefix("info depth 6 "));
        s.send("stop");
        ASSERT_TRUE(s.waitForBestMove(5000));
        EXPECT_EQ(s.repliesWhere([](const std::string& l) { return l.rfind("info string", 0) == 0; }).size(), 0u);
    }
}

}  // namespace
