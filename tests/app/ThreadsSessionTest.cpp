// The program with helper threads, driven as a GUI drives it (also run under ThreadSanitizer).

#include <gtest/gtest.h>

#include <string>

#include "support/UciSession.h"

namespace {

TEST(ThreadsSession, EveryKindOfGoIsAnsweredWithHelpers) {
    UciSession s;
    s.send("setoption name Threads value 4");
    s.send("position startpos moves e2e4 e7e5");
    s.send("go infinite");
    // A depth 4 line shows that the search is under way, so the "isready" after it has to be
    // answered while the helpers are still at work, and "stop" finds a running search to end.
    ASSERT_TRUE(s.waitForPrefix("info depth 4 "));
    s.send("isready");
    ASSERT_TRUE(s.waitForPrefix("readyok"));
    s.send("stop");
    ASSERT_TRUE(s.waitForBestMove(5000));
    for (const char* go : {"go movetime 300", "go nodes 200000", "go depth 6", "go wtime 2000 btime 2000"}) {
        s.send("position startpos moves d2d4");
        s.send(go);
        ASSERT_TRUE(s.waitForBestMove()) << go;
    }
    // Fewer helpers, a new table size and a new game between searches.
    s.send("setoption name Threads value 2");
    s.send("setoption name Hash value 16");
    s.send("ucinewgame");
    s.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    s.send("go movetime 300");
    ASSERT_TRUE(s.waitForBestMove());
    s.send("quit");
    ASSERT_TRUE(s.waitForExit(5000));
    // WIFEXITED comes first because WEXITSTATUS means something only after a normal exit; a crash
    // in a helper thread would end the process by a signal and fail here.
    EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << s.status;
}

TEST(ThreadsSession, QuitDuringASearchWithHelpersEndsTheProgram) {
    UciSession s;
    s.send("setoption name Threads value 3");
    s.send("position startpos");
    s.send("go infinite");
    ASSERT_TRUE(s.waitForPrefix("info depth 4 "));
    // No "stop" comes first: "quit" alone has to end an endless search and its helpers within five
    // seconds.
    s.send("quit");
    ASSERT_TRUE(s.waitForExit(5000));
    EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << s.status;
}

}  // namespace
