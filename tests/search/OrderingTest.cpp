#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "search/Engine.h"
#include "support/Oracle.h"
#include "support/TestEngine.h"

namespace {

TEST(Ordering, SortNonCapsIsStable) {
    struct Case {
        std::vector<int> orders;
        int start;
        std::vector<int> expectedMoves;  // moves are 100 + their original index
    } cases[] = {
        {{5, 1, 5, 3}, 0, {101, 103, 100, 102}},
        {{9, 5, 1, 5, 3}, 1, {100, 102, 104, 101, 103}},  // entry 0 stays below start
        {{1, 2, 3}, 0, {100, 101, 102}},
        {{4, 4, 4}, 0, {100, 101, 102}},
        {{3, 2, 1}, 0, {102, 101, 100}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        int n = static_cast<int>(c.orders.size());
        int moves[8];
        for (int i = 0; i < n; i++) moves[i] = 100 + i, Engine::moveOrder[i] = c.orders[i];
        Engine::sortNonCaps(moves, n, c.start);
        EXPECT_EQ(std::vector<int>(moves, moves + n), c.expectedMoves);
        for (int i = c.start + 1; i < n; i++) EXPECT_LE(Engine::moveOrder[i - 1], Engine::moveOrder[i]);
    }
}

TEST(Ordering, VerifyKiller) {
    testEngine();
    using MF = MoveFunctions;
    struct Case {
        const char* what;
        const char* fen;
        int side;
        int move;
        bool accepted;
    } cases[] = {
        {"quiet knight move", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", -1, MF::makeMove(18, 1, 1, -1, 0, 60), true},
        {"pawn double step", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", -1, MF::makeMove(28, 12, 5, -1, 0, 0), true},
        {"black pawn double step", "4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", 1, MF::makeMove(35, 51, 11, -1, 0, 0), true},
        {"no move", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", -1, 0, false},
        {"from equals to", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", -1, MF::makeMove(1, 1, 1, -1, 0, 0), false},
        {"castling", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", -1, MF::makeMove(6, 4, 4, -1, 2, 0), false},
        {"another piece on from", "4k3/8/8/8/8/8/8/1B2K3 w - - 0 1", -1, MF::makeMove(18, 1, 1, -1, 0, 0), false},
        {"to occupied", "4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", -1, MF::makeMove(18, 1, 1, -1, 0, 0), false},
        {"wrong side", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 1, MF::makeMove(18, 1, 1, -1, 0, 0), false},
        {"double step blocked between", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", -1, MF::makeMove(28, 12, 5, -1, 0, 0),
         false},
        {"out of reach", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", -1, MF::makeMove(17, 1, 1, -1, 0, 0), false},
        {"rook short of a blocker", "4k3/8/8/8/8/8/R1p5/4K3 w - - 0 1", -1, MF::makeMove(9, 8, 0, -1, 0, 0), true},
        {"rook past a blocker", "4k3/8/8/8/8/8/R1p5/4K3 w - - 0 1", -1, MF::makeMove(11, 8, 0, -1, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board::acceptFen(c.fen);
        EXPECT_EQ(Engine::verifyKiller(c.side, c.move), c.accepted);
    }
    testBoard().newGame();
}

TEST(Ordering, MarkPreviousMoves) {
    testEngine();
    testBoard().newGame();
    int e2e4 = coordinateMove("e2e4"), d2d4 = coordinateMove("d2d4"), g1f3 = coordinateMove("g1f3");
    int a2a3 = coordinateMove("a2a3");
    struct Case {
        std::vector<int> tried;
        int start;
        std::vector<int> expectedList;
        int expectedCount;
        std::vector<int> expectedTried;  // the tried moves still outstanding
    } cases[] = {
        {{d2d4}, 0, {e2e4, Engine::TRIED, g1f3}, 0, {}},
        {{a2a3}, 0, {e2e4, d2d4, g1f3}, 1, {a2a3}},
        {{MoveFunctions::setValue(g1f3, 200), a2a3}, 0, {e2e4, d2d4, Engine::TRIED}, 1, {a2a3}},
        {{g1f3, e2e4}, 0, {Engine::TRIED, d2d4, Engine::TRIED}, 0, {}},
        {{e2e4}, 1, {e2e4, d2d4, g1f3}, 1, {e2e4}},  // entries below start are not looked at
    };
    for (const Case& c : cases) {
        int list[3] = {e2e4, d2d4, g1f3};
        int tried[8] = {};
        for (size_t i = 0; i < c.tried.size(); i++) tried[i] = c.tried[i];
        int left = Engine::markPreviousMoves(list, 3, c.start, tried, static_cast<int>(c.tried.size()));
        EXPECT_EQ(std::vector<int>(list, list + 3), c.expectedList);
        EXPECT_EQ(left, c.expectedCount);
        EXPECT_EQ(std::vector<int>(tried, tried + left), c.expectedTried);
    }
    int tried[8] = {};
    int list[1] = {e2e4};
    EXPECT_THROW(Engine::markPreviousMoves(list, 1, 0, tried, 9), std::out_of_range);
}

}  // namespace
