// Searches with helper threads (also run under ThreadSanitizer: ctest -R '^Threads').

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Main.h"
#include "board/Board.h"
#include "hash/TransTable.h"
#include "search/Engine.h"
#include "search/SearchThreads.h"
#include "search/StreamListener.h"
#include "support/Oracle.h"
#include "support/TestEngine.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
};

class Threads : public ::testing::Test {
protected:
    void SetUp() override {
        testEngine();
        testBoard().newGame();
        Engine::resetHash();
        Main::reader = nullptr;
        Engine::pollHook = nullptr;
    }
    void TearDown() override {
        SearchThreads::resize(1);
    }

    // A search limited by nodes, its info lines dropped; the counts of every thread in total.
    static std::string searchNodes(int64_t limit, int64_t& total) {
        SearchLimits limits;
        limits.nodes = limit;
        std::ostringstream sink;
        StreamListener listener(sink);
        std::string move = testEngine().search(limits, listener);
        total = Engine::nodes + SearchThreads::helperNodes();
        return move;
    }

    static void freshTables() {
        Engine::resetHash();
        Engine::clearThreadTables();
        SearchThreads::clearHelperTables();
        for (auto& ply : Engine::killerMoves) ply[0] = ply[1] = 0;
    }
};

TEST_F(Threads, EverySearchPlaysALegalMoveOnAnIntactBoard) {
    for (int threads : {2, 4}) {
        SearchThreads::resize(threads);
        ASSERT_EQ(SearchThreads::count(), threads);
        for (const char* fen : POSITIONS) {
            testBoard().newGame();
            Board::acceptFen(fen);
            Board::Snapshot before = Board::snapshot();
            int64_t total = 0;
            std::string move = searchNodes(200000, total);
            Board::restore(before);
            EXPECT_TRUE(Engine::isLegal(coordinateMove(move))) << fen << " " << move << " threads " << threads;
            EXPECT_EQ(Board::consistencyFault(), "") << fen;
        }
    }
}

TEST_F(Threads, TheNodeLimitCountsEveryThread) {
    SearchThreads::resize(4);
    Board::acceptFen(POSITIONS[1]);
    int64_t total = 0;
    searchNodes(400000, total);
    EXPECT_GE(total, 400000);
    EXPECT_LT(Engine::nodes, 400000) << "the helpers' nodes were not counted";
}

// Helpers made, used and ended leave nothing behind: one thread counts the nodes it always did.
TEST_F(Threads, OneThreadAgainSearchesAsBefore) {
    Board::acceptFen(POSITIONS[1]);
    freshTables();
    int64_t alone = 0, again = 0, total = 0;
    std::string first = searchNodes(150000, alone);
    for (int threads : {4, 2, 3}) {
        SearchThreads::resize(threads);
        Engine::resetHash();  // a Hash change while the helpers are parked
        testBoard().newGame();
        Board::acceptFen(POSITIONS[1]);
        searchNodes(100000, total);
    }
    SearchThreads::resize(1);
    testBoard().newGame();
    Board::acceptFen(POSITIONS[1]);
    freshTables();
    std::string second = searchNodes(150000, again);
    EXPECT_EQ(again, alone);
    EXPECT_EQ(second, first);
}

// Writers racing on the same few slots: every entry a reader takes is one that was written whole.
TEST(ThreadsTable, ConcurrentWritersNeverYieldATornEntry) {
    constexpr int SLOTS = 4, KEYS = 64, ROUNDS = 200000;
    TransTable table(SLOTS, TransTable::TRANSPOSITION);
    // Each key stores a move and a value derived from it, so a mixed entry shows.
    auto moveOf = [](int key) { return (key * 7919) & 0x7FFFFF; };
    auto valueOf = [](int key) { return key % 1000 - 500; };
    std::atomic<int64_t> hits{0}, torn{0};
    auto worker = [&](unsigned seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < ROUNDS; i++) {
            int key = 1 + static_cast<int>(rng() % KEYS), slot = key % SLOTS;
            if (rng() & 1) {
                table.addHash(slot, key, key * 31, moveOf(key), valueOf(key), key % 30, 1, 0, 0);
            } else {
                TransTable::Probe p = table.probe(slot, key * 31);
                if (!p.hit()) continue;
                hits++;
                if (p.move != moveOf(key) || p.value() != valueOf(key) || p.depth() != key % 30) torn++;
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; t++) threads.emplace_back(worker, 17 + t);
    for (auto& t : threads) t.join();
    EXPECT_GT(hits.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
