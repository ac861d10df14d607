// What real GUIs send and show: complete info lines, searchmoves, go mate, a repeated go, isready
// in its turn, the weaker mode and the console commands for people.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "app/Main.h"
#include "board/Board.h"
#include "board/Types.h"
#include "eval/Evaluation2.h"
#include "search/Strength.h"
#include "support/LegalMoves.h"
#include "support/TestEngine.h"
#include "support/UciSession.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const MIDDLEGAME = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 1";
const char* const TACTICAL = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const MATE_IN_THREE = "2k5/ppp5/8/8/8/8/5PPP/1Q2R1K1 w - - 0 1";  // Qf5+ Kd8 Qd5+ Kc8 Re8#

// A GUI that shows only the info lines carrying a time, as ChessX does.
struct FakeGui {
    std::vector<std::string> shown;
    explicit FakeGui(const std::vector<std::string>& received) {
        for (const std::string& line : received)
            if (isSearchInfo(line) && !fieldOf(line, "time").empty() && !fieldOf(line, "score").empty()) shown.push_back(line);
    }
};

std::string bestMoveOf(const std::vector<std::string>& replies) {
    for (auto line = replies.rbegin(); line != replies.rend(); ++line)
        if (isBestMoveLine(*line)) return wordsOf(*line).at(1);
    return "";
}

// The replies to one search of fen after the given lines.
std::vector<std::string> searchOnce(const std::vector<std::string>& setup, const std::string& fen, const std::string& go) {
    UciSession s;
    for (const std::string& line : setup) s.send(line);
    s.send("position fen " + fen);
    s.send(go);
    EXPECT_TRUE(s.waitForBestMove()) << go;
    return s.replies();
}

// The last group of lines of one depth.
std::vector<std::string> lastDepth(const std::vector<std::string>& info) {
    std::vector<std::string> group;
    for (const std::string& line : info) {
        if (!group.empty() && fieldOf(group.back(), "depth") != fieldOf(line, "depth")) group.clear();
        group.push_back(line);
    }
    return group;
}

// ---------------------------------------------------------------- info lines

// With the default options a GUI that drops lines without a time still shows every iteration,
// each line whole (seldepth, nodes, nps, hashfull, time and a legal variation led by the move
// the line reports), and the move played is the last line's.
TEST(GuiSession, ChessxShowsEveryIteration) {
    for (const char* fen : {START, MIDDLEGAME, TACTICAL}) {
        std::vector<std::string> replies = searchOnce({}, fen, "go depth 7");
        FakeGui gui(replies);
        ASSERT_EQ(gui.shown.size(), 6u) << fen;  // depths 2 to 7
        for (size_t i = 0; i < gui.shown.size(); i++) {
            const std::string& line = gui.shown[i];
            EXPECT_EQ(fieldOf(line, "depth"), std::to_string(i + 2)) << line;
            for (const char* key : {"seldepth", "nodes", "nps", "hashfull"}) EXPECT_NE(fieldOf(line, key), "") << line;
            EXPECT_GE(std::stoi(fieldOf(line, "seldepth")), std::stoi(fieldOf(line, "depth"))) << line;
            EXPECT_EQ(firstIllegal(fen, pvOf(line)), "") << line;
        }
        EXPECT_EQ(bestMoveOf(replies), pvOf(gui.shown.back()).at(0)) << fen;
    }
}

// The variation is collected as the search goes: it does not shrink to a move or two when the
// table has been overwritten by the other lines. Every line of every iteration is legal, and a
// line that is no mate and no draw at depth d carries at least d / 2 moves.
TEST(GuiSession, VariationsKeepTheirLength) {
    for (const char* fen : {MIDDLEGAME, TACTICAL}) {
        std::vector<std::string> replies = searchOnce({"setoption name MultiPV value 3", "setoption name Hash value 8"}, fen,
                                                      "go depth 8");
        for (const std::string& line : FakeGui(replies).shown) {
            std::vector<std::string> pv = pvOf(line);
            EXPECT_EQ(firstIllegal(fen, pv), "") << line;
            int depth = std::stoi(fieldOf(line, "depth"));
            bool decided = fieldOf(line, "score") == "mate" || scoreOf(line) == 0;
            if (!decided) {
                EXPECT_GE(static_cast<int>(pv.size()), depth / 2) << line;
            }
        }
    }
}

// The expected reply after "bestmove" is the second move of the variation of the move played.
TEST(GuiSession, PonderMoveFollowsTheVariation) {
    std::vector<std::string> replies = searchOnce({"setoption name Ponder value true"}, MIDDLEGAME, "go depth 7");
    std::vector<std::string> pv = pvOf(FakeGui(replies).shown.back());
    ASSERT_GE(pv.size(), 2u);
    EXPECT_EQ(replies.back(), "bestmove " + pv[0] + " ponder " + pv[1]);
}

// ---------------------------------------------------------------- MultiPV

// Cut off by the clock at any point, the move played is the first of the last multipv 1 line
// printed, and the lines of the last iteration printed are whole: one of each rank, one depth.
TEST(GuiSession, MultiPvPlaysItsTopLine) {
    for (const char* fen : {MIDDLEGAME, TACTICAL}) {
        for (int movetime : {150, 400, 900}) {
            std::vector<std::string> replies =
                searchOnce({"setoption name MultiPV value 3"}, fen, "go movetime " + std::to_string(movetime));
            std::vector<std::string> info = FakeGui(replies).shown;
            ASSERT_FALSE(info.empty());
            std::vector<std::string> last = lastDepth(info);
            ASSERT_EQ(last.size(), 3u) << fen << " " << movetime;
            for (size_t i = 0; i < last.size(); i++) EXPECT_EQ(fieldOf(last[i], "multipv"), std::to_string(i + 1)) << last[i];
            EXPECT_EQ(bestMoveOf(replies), pvOf(last[0]).at(0)) << fen << " " << movetime;
        }
    }
}

// ---------------------------------------------------------------- go searchmoves

TEST(GuiSession, SearchmovesLimitsTheRoot) {
    struct Case {
        const char* fen;
        std::vector<std::string> setup;
        const char* go;
        std::set<std::string> allowed;  // the moves lines and bestmove may begin with
        size_t linesPerDepth;
        const char* remark;             // an info string the search must give; "" for none
    } cases[] = {
        {START, {}, "go depth 6 searchmoves a2a3", {"a2a3"}, 1, ""},
        {START, {}, "go searchmoves h2h3 a2a3 depth 5", {"a2a3", "h2h3"}, 1, ""},
        {MIDDLEGAME, {"setoption name MultiPV value 3"}, "go depth 5 searchmoves h2h3 a2a3", {"a2a3", "h2h3"}, 2, ""},
        {START, {}, "go depth 5 searchmoves e2e5 g1f3", {"g1f3"}, 1, "info string searchmoves: e2e5 is not a legal move here; left out"},
        {START, {}, "go depth 4 searchmoves e7e5 x", {}, 1, "info string searchmoves: no legal move listed; every move is searched"},
        {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", {}, "go depth 4 searchmoves e1d1", {}, 1,
         "info string searchmoves: e1d1 is not a legal move here; left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        std::vector<std::string> replies = searchOnce(c.setup, c.fen, c.go);
        std::set<std::string> allowed = c.allowed.empty() ? legalTexts(c.fen) : c.allowed;
        EXPECT_TRUE(allowed.count(bestMoveOf(replies)));
        std::vector<std::string> info = FakeGui(replies).shown;
        ASSERT_FALSE(info.empty());
        for (const std::string& line : info) EXPECT_TRUE(allowed.count(pvOf(line).at(0))) << line;
        EXPECT_EQ(lastDepth(info).size(), c.linesPerDepth);
        if (*c.remark != '\0') {
            EXPECT_NE(std::find(replies.begin(), replies.end(), c.remark), replies.end());
        }
    }
}

// ---------------------------------------------------------------- go mate

// A mate as short as asked for ends the search; a longer one does not, and the search runs to
// its other limits.
TEST(GuiSession, GoMateEndsOnceProven) {
    struct Case {
        const char* go;
        int lastDepth;  // of the last info line; 0: below 10
    } cases[] = {
        {"go mate 3", 0},
        {"go mate 5 depth 12", 0},
        {"go mate 2 depth 7", 7},  // the mate is in three
        {"go mate 1 nodes 300000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        std::vector<std::string> replies = searchOnce({}, MATE_IN_THREE, c.go);
        std::vector<std::string> info = FakeGui(replies).shown;
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(bestMoveOf(replies), "b1f5");
        int depth = std::stoi(fieldOf(info.back(), "depth"));
        if (c.lastDepth > 0) EXPECT_EQ(depth, c.lastDepth);
        else EXPECT_LT(depth, 10);
        EXPECT_EQ(fieldOf(info.back(), "score"), "mate");
    }
    // Asked for a mate that is not there, the search is the one its other limit gives.
    EXPECT_EQ(withoutClock(searchOnce({}, MIDDLEGAME, "go mate 2 nodes 20000")),
              withoutClock(searchOnce({}, MIDDLEGAME, "go nodes 20000")));
}

// ---------------------------------------------------------------- repeated go

// A go with no new position searches the same position again, in the same way.
TEST(GuiSession, RepeatedGoSearchesTheSamePosition) {
    UciSession s;
    s.send("position startpos");
    s.send("go depth 6");
    ASSERT_TRUE(s.waitForBestMove());
    s.send("go depth 6");
    s.send("d");
    ASSERT_TRUE(s.waitForPrefix("Key: "));
    std::vector<std::string> best = s.repliesWhere(isBestMoveLine);
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0], best[1]);
    EXPECT_TRUE(legalTexts(START).count(wordsOf(best[0]).at(1)));
    std::vector<std::string> r = s.replies();
    EXPECT_NE(std::find(r.begin(), r.end(), std::string("Fen: ") + START), r.end());
}

// ---------------------------------------------------------------- isready

// Alone during a search, isready is answered at once; behind lines that wait for the search, it
// waits too, so readyok says every earlier line was carried out.
TEST(GuiSession, IsreadyInItsTurn) {
    UciSession s;
    s.send("position startpos");
    s.send("go movetime 1500");
    ASSERT_TRUE(s.waitForPrefix("info depth 3 "));
    s.send("isready");
    ASSERT_TRUE(s.waitFor([](const std::string& l) { return l == "readyok"; }));
    EXPECT_TRUE(s.repliesWhere(isBestMoveLine).empty());  // still searching
    s.send("setoption name Hash value 16");
    s.send("isready");
    ASSERT_TRUE(s.waitForBestMove());
    ASSERT_TRUE(s.waitFor([](const std::string& l) { return l == "readyok"; }));
    std::vector<std::string> r = s.replies();
    auto best = std::find_if(r.begin(), r.end(), isBestMoveLine);
    auto hash = std::find(r.begin(), r.end(), "info string hashsize is 16");
    auto secondReady = std::find(std::next(std::find(r.begin(), r.end(), "readyok")), r.end(), "readyok");
    ASSERT_NE(secondReady, r.end());
    EXPECT_LT(best, hash);
    EXPECT_LT(hash, secondReady);
}

// ---------------------------------------------------------------- weaker mode

// The weaker mode searches no more than its level's nodes, plays one of the best lines it ranked,
// never one much worse, and varies its choice; a mate is never missed.
TEST(GuiSession, WeakerModePlaysOneOfItsBestLines) {
    const int elo = 1200;
    UciSession s;
    s.send("setoption name UCI_LimitStrength value true");
    s.send("setoption name UCI_Elo value " + std::to_string(elo));
    s.send("setoption name MultiPV value 4");  // the lines it ranks, shown
    std::set<std::string> played;
    for (int game = 0; game < 12; game++) {
        s.send("ucinewgame");
        s.send("position startpos");
        s.send("go depth 30");
        ASSERT_TRUE(s.waitForBestMove());
        std::vector<std::string> info = s.repliesWhere(isSearchInfo);
        std::vector<std::string> last = lastDepth(info);
        std::string best = bestMoveOf(s.replies());
        auto line = std::find_if(last.begin(), last.end(), [&](const std::string& l) { return pvOf(l).at(0) == best; });
        ASSERT_NE(line, last.end()) << best;
        EXPECT_LE(std::stoll(fieldOf(info.back(), "nodes")), Strength::nodes(elo) * 2);
        played.insert(best);
    }
    EXPECT_GE(played.size(), 2u);
    std::vector<std::string> replies = searchOnce(
        {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1000"},
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 10");
    EXPECT_EQ(bestMoveOf(replies), "d1d8");
}

// ---------------------------------------------------------------- console

// "d" shows the board, its FEN and its keys as the board has them; "eval" its terms, which add
// up to the total, the evaluation of the side to move; "help" the commands.
TEST(GuiSession, ConsoleShowsWhatTheEngineSees) {
    struct Case {
        std::string position;
        std::string fen;
    } cases[] = {
        {"position startpos", START},
        {"position startpos moves e2e4 c7c5 g1f3", "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 41", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 41"},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R b Kq - 3 17 moves e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w K - 4 18"},
        {"position fen 8/8/8/4k3/8/8/8/4K2N w - - 5 40", "8/8/8/4k3/8/8/8/4K2N w - - 5 40"},
        {std::string("position fen ") + TACTICAL, TACTICAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        UciSession s;
        s.send(c.position);
        s.send("d");
        s.send("eval");
        ASSERT_TRUE(s.waitForPrefix("total, side to move"));
        std::vector<std::string> r = s.replies();
        EXPECT_NE(std::find(r.begin(), r.end(), std::string("Fen: ") + c.fen), r.end());
        // The same position in this process, set up by the same line.
        Main::Tolvik = &testBoard();
        Main::theSearch = &testEngine();
        testBoard().newGame();
        std::ostringstream sink;
        Main::handleCommand(c.position, sink);
        char key[32];
        std::snprintf(key, sizeof key, "Key: %08X %08X", static_cast<unsigned>(Board::getHash()),
                      static_cast<unsigned>(Board::getHash2()));
        EXPECT_NE(std::find(r.begin(), r.end(), key), r.end());
        // The rows, rank 8 first, as the FEN's placement spells them.
        auto top = std::find(r.begin(), r.end(), "  +-----------------+");
        ASSERT_LT(top + 9, r.end());
        std::string placement = wordsOf(c.fen).at(0);
        int rank = 8;
        std::string row;
        for (char ch : placement + "/") {
            if (ch == '/') {
                EXPECT_EQ(*(top + 9 - rank), std::to_string(rank) + " |" + row + " |");
                rank--;
                row.clear();
            } else if (ch >= '1' && ch <= '8') {
                for (int i = 0; i < ch - '0'; i++) row += " .";
            } else {
                row += std::string(" ") + ch;
            }
        }
        Evaluation2::clearEvalHash();
        int mover = Evaluation2::getEval(Board::getTurn());
        int sum = 0, total = 0, forMover = 0;
        bool terms = false;
        for (const std::string& line : r) {
            if (line.rfind("Term ", 0) == 0) terms = true;
            else if (line.rfind("total, white's view", 0) == 0) total = std::stoi(line.substr(22));
            else if (line.rfind("total, side to move", 0) == 0) forMover = std::stoi(line.substr(22));
            else if (terms && line.size() > 22 && line[0] != 'N') sum += std::stoi(line.substr(22));
        }
        EXPECT_EQ(sum, total);
        EXPECT_EQ(forMover, mover);
        EXPECT_EQ(total, Board::getTurn() == WHITE ? mover : -mover);
    }
    UciSession s;
    s.send("help");
    s.send("isready");
    ASSERT_TRUE(s.waitFor([](const std::string& l) { return l == "readyok"; }));
    std::vector<std::string> r = s.replies();
    for (const char* word : {"position", "go", "searchmoves", "mate", "setoption", "d ", "eval", "perft", "help"})
        EXPECT_TRUE(std::any_of(r.begin(), r.end(), [&](const std::string& l) { return l.find(word) != std::string::npos; }))
            << word;
}

}  // namespace
