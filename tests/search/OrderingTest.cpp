#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "board/Types.h"
#include "search/Engine.h"
#include "search/MovePicker.h"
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

// The picker against the generator: every pseudo-legal move of the node comes out once, the
// stored moves first, then the stages in their order, captures split at the losing ones.
TEST(Ordering, MovePickerHandsOutEveryMoveOnceInStages) {
    testEngine();
    struct Case {
        const char* what;
        const char* fen;
        std::vector<std::string> stored, killers;  // killers: slot 0, slot 1; '#' marks one that mated
    } cases[] = {
        {"start position, nothing known", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}, {}},
        {"a stored quiet move and two killers", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4"},
         {"g1f3", "d2d4"}},
        {"the stored move is a killer too", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"g1f3"},
         {"g1f3", "b1c3"}},
        {"kiwipete: good and losing captures", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         {"e2a6", "d5e6"}, {"a1b1", "e1g1"}},
        {"a stored move that does not fit", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         {"a2a5"}, {"a2a3", "h1f1"}},
        {"black, promotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", {"g2h1q", "f2f1n"}, {"d7d6", "d7e6"}},
        {"a mate killer, and a capture that loses", "6k1/5ppp/8/1p6/n7/8/5PPP/R2R2K1 w - - 0 1", {}, {"d1d8#", "h2h3"}},
        {"in check: evasions only", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", {"e1d2"}, {"e1f1", "e1e2"}},
    };
    std::set<MovePicker::Stage> stagesMet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board::acceptFen(c.fen);
        int side = Board::getTurn();
        bool check = Engine::inCheck(side);
        std::vector<int> stored;
        for (const std::string& m : c.stored) stored.push_back(coordinateMove(m));
        int killers[2] = {};
        for (size_t i = 0; i < c.killers.size(); i++) {
            const std::string& k = c.killers[i];
            killers[i] = coordinateMove(k.substr(0, 4));
            if (k.back() == '#') killers[i] = MoveFunctions::setValue(killers[i], MovePicker::MATE_KILLER_ORDER);
        }

        int all[Engine::MOVE_LIST_SIZE];
        int n = Engine::getNodeMoves(side, check, all);
        std::multiset<int> expected;
        for (int i = 0; i < n; i++) expected.insert(all[i] & MoveFunctions::MOVE_MASK);

        MovePicker picker(side, check, killers, stored.data(), static_cast<int>(stored.size()));
        std::multiset<int> seen;
        std::set<int> mateKillers;
        MovePicker::Stage last = MovePicker::HASH_MOVES;
        std::vector<int> fromTable;
        while (int move = picker.next()) {
            MovePicker::Stage stage = picker.stage();
            EXPECT_GE(stage, last) << "stage went back";
            last = stage;
            stagesMet.insert(stage);
            if (check) {
                EXPECT_TRUE(stage == MovePicker::HASH_MOVES || stage == MovePicker::EVASIONS);
            }
            if (stage == MovePicker::HASH_MOVES) fromTable.push_back(move & MoveFunctions::MOVE_MASK);
            if (stage == MovePicker::GOOD_CAPTURES) {
                EXPECT_GE(MoveFunctions::getValue(move), MovePicker::KILLER_ORDER);
            }
            if (stage == MovePicker::LOSING_CAPTURES) {
                EXPECT_LT(MoveFunctions::getValue(move), MovePicker::KILLER_ORDER);
            }
            int bare = move & MoveFunctions::MOVE_MASK;
            if (stage == MovePicker::MATE_KILLERS) mateKillers.insert(bare);
            // A mate killer comes once more among the killers, as it always has.
            if (stage == MovePicker::KILLERS && mateKillers.count(bare)) continue;
            seen.insert(bare);
        }
        EXPECT_EQ(seen, expected);
        std::vector<int> fitting;
        for (int m : stored)
            if (Engine::fitsPosition(side, m)) fitting.insert(fitting.begin(), m & MoveFunctions::MOVE_MASK);
        EXPECT_EQ(fromTable, fitting) << "the stored moves come first, the last one first";
        EXPECT_EQ(picker.stage(), MovePicker::DONE);
        EXPECT_EQ(picker.next(), 0);
    }
    EXPECT_EQ(stagesMet.size(), size_t(MovePicker::DONE)) << "the table reaches every stage";
    testBoard().newGame();
}

// The continuation rows order the quiet moves with the history: a move that did well after the
// move one ply back, or two, comes first among the quiet moves, and the two rows add up.
TEST(Ordering, MovePickerOrdersQuietMovesByContinuation) {
    testEngine();
    // After 1. Nf3 Nf6: the rows of the black knight's move (one ply back) and the white one's (two).
    Board::acceptFen("rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2");
    int16_t* before = Engine::contHist[B_KNIGHT * 64 + squareOf("f6")];
    int16_t* earlier = Engine::contHist[W_KNIGHT * 64 + squareOf("f3")];
    int a3 = W_PAWN * 64 + squareOf("a3"), h3 = W_PAWN * 64 + squareOf("h3");
    struct Case {
        const char* what;
        int beforeA3, beforeH3, earlierA3;  // entries of a2a3 and h2h3 in the two rows
        bool rows[2];                       // which rows the picker is given
        const char* first;                  // the first quiet move handed out; "" for neither pawn
    } cases[] = {
        {"no rows: the history alone", 4000, 0, 4000, {false, false}, ""},
        {"one ply back", 4000, 0, 0, {true, false}, "a2a3"},
        {"two plies back", 0, 0, 4000, {false, true}, "a2a3"},
        {"the rows add up", 2500, 3000, 2500, {true, true}, "a2a3"},
        {"the row one ply back alone", 2500, 3000, 2500, {true, false}, "h2h3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        before[a3] = static_cast<int16_t>(c.beforeA3);
        before[h3] = static_cast<int16_t>(c.beforeH3);
        earlier[a3] = static_cast<int16_t>(c.earlierA3);
        int killers[2] = {};
        MovePicker picker(-1, false, killers, nullptr, 0, c.rows[0] ? before : nullptr, c.rows[1] ? earlier : nullptr);
        int move = picker.next();
        while (move != 0 && picker.stage() != MovePicker::QUIET_MOVES) move = picker.next();
        ASSERT_NE(move, 0);
        if (*c.first != '\0') {
            EXPECT_TRUE(MoveFunctions::sameMove(move, coordinateMove(c.first)));
        } else {
            EXPECT_FALSE(MoveFunctions::sameMove(move, coordinateMove("a2a3")));
            EXPECT_FALSE(MoveFunctions::sameMove(move, coordinateMove("h2h3")));
        }
    }
    before[a3] = before[h3] = earlier[a3] = 0;
    testBoard().newGame();
}

// Capture history (selective) orders the captures within each side of the exchange split by the
// piece taken and the history: the exchange only splits them, enough history overturns a better
// victim, and a capture that loses material stays among the losing ones whatever its history.
TEST(Ordering, MovePickerOrdersCapturesByHistoryWithinTheSplit) {
    testEngine();
    Engine::selective = true;
    // Nxe4 takes a rook but gives the knight back to the bishop (a gain of a knight less a rook);
    // Rxd7 and Bxa3 each win a knight clean; Qxf7 and Qxh7 lose the queen for a pawn.
    Board::acceptFen("6k1/3n1p1p/8/7Q/4r3/n1N5/1B1R3P/2K4b w - - 0 1");
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> history;
        std::vector<std::string> good, losing;  // the captures of each stage in the order handed out
    } cases[] = {
        {"no history: the rook first", {}, {"c3e4", "b2a3", "d2d7"}, {"h5h7", "h5f7"}},
        {"history breaks a tie", {{"d2d7", 2000}}, {"c3e4", "d2d7", "b2a3"}, {"h5h7", "h5f7"}},
        {"the other way round", {{"d2d7", -2000}, {"b2a3", 500}}, {"c3e4", "b2a3", "d2d7"}, {"h5h7", "h5f7"}},
        {"a better victim leads", {{"d2d7", 4000}}, {"c3e4", "d2d7", "b2a3"}, {"h5h7", "h5f7"}},
        {"enough history overturns it", {{"d2d7", 6000}}, {"d2d7", "c3e4", "b2a3"}, {"h5h7", "h5f7"}},
        {"bad history sends it back", {{"c3e4", -6000}}, {"b2a3", "d2d7", "c3e4"}, {"h5h7", "h5f7"}},
        {"losing captures by history", {{"h5f7", 300}}, {"c3e4", "b2a3", "d2d7"}, {"h5f7", "h5h7"}},
        {"a losing capture stays behind", {{"h5h7", 16000}}, {"c3e4", "b2a3", "d2d7"}, {"h5h7", "h5f7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchThreadState::clearHistory();
        for (const auto& [move, value] : c.history) Engine::captureEntry(coordinateMove(move)) = value;
        int killers[2] = {};
        MovePicker picker(-1, false, killers, nullptr, 0);
        auto moveText = [](int move) {
            auto square = [](int sq) { return std::string{char('a' + sq % 8), char('1' + sq / 8)}; };
            return square(MoveFunctions::getFrom(move)) + square(MoveFunctions::getTo(move));
        };
        std::vector<std::string> good, losing;
        while (int move = picker.next()) {
            if (picker.stage() == MovePicker::GOOD_CAPTURES) good.push_back(moveText(move));
            if (picker.stage() == MovePicker::LOSING_CAPTURES) losing.push_back(moveText(move));
        }
        EXPECT_EQ(good, c.good);
        EXPECT_EQ(losing, c.losing);
    }
    SearchThreadState::clearHistory();
    Engine::selective = false;
    testBoard().newGame();
}

// The quiet stage is ordered as it is handed out: the moves come in the order of the sorted list
// (ties included), and dropping some on the way leaves the others in that order.
TEST(Ordering, MovePickerHandsOutQuietMovesAsTheSortedList) {
    testEngine();
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    auto even = [](int move) { return MoveFunctions::getTo(move) % 2 == 0; };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        Board::acceptFen(fen);
        int side = Board::getTurn();
        // Few distinct numbers, so most moves tie with others.
        for (int from = 0; from < 64; from++) {
            for (int to = 0; to < 64; to++) Engine::Hist2[from][to] = Engine::Hist[from][to] = (from * 7 + to) % 5 * 40 - 80;
        }
        int all[Engine::MOVE_LIST_SIZE];
        int captures = Engine::getCaptures(side, all, Engine::LOWEST_THRESHOLD);
        int end = Engine::getMoves(side, all, captures);
        std::vector<int> sorted;
        for (int i = end - 1; i >= captures; i--) sorted.push_back(all[i]);
        ASSERT_GT(sorted.size(), size_t(10));
        for (size_t dropAfter : {size_t(1), size_t(3), size_t(9), sorted.size()}) {
            SCOPED_TRACE(dropAfter);
            std::vector<int> expected(sorted.begin(), sorted.begin() + dropAfter);
            for (size_t i = dropAfter; i < sorted.size(); i++)
                if (even(sorted[i])) expected.push_back(sorted[i]);
            int killers[2] = {};
            MovePicker picker(side, false, killers, nullptr, 0);
            std::vector<int> seen;
            while (int move = picker.next()) {
                if (picker.stage() != MovePicker::QUIET_MOVES) continue;
                seen.push_back(move);
                if (seen.size() == dropAfter) picker.keepQuiets(even);
            }
            EXPECT_EQ(seen, expected);
        }
    }
    SearchThreadState::clearHistory();
    testBoard().newGame();
}

}  // namespace
