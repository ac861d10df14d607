// Standard notation, the end of a game by the rules, and PGN export read back by the game-file loader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "record/GameEnd.h"
#include "record/HistoryWriter.h"
#include "record/Pgn.h"
#include "record/StandardMove.h"
#include "search/Engine.h"
#include "support/Showcase.h"
#include "support/Oracle.h"
#include "support/TestBoard.h"

namespace {

// An empty FEN keeps the initial position. The tests call this helper themselves; the fixture's
// SetUp further down is run by the test framework.
void setUp(const std::string& fen) {
    testBoard().newGame();
    if (!fen.empty()) Board::acceptFen(fen);
}

// coordinateMove gets just the text, so a word is turned into a move right before it is played,
// while the board stands at the position it belongs to. An empty string plays nothing.
void play(const std::string& moves) {
    std::istringstream in(moves);
    for (std::string m; in >> m;) testBoard().makeMove(coordinateMove(m), true, true);
}

// The range starts at setupIndex, so slots below a set-up position are left out, and it ends
// before getCount().
std::vector<int> gameMoves() { return std::vector<int>(Board::boardMoves + Board::setupIndex, Board::boardMoves + Board::getCount()); }

// Event and Round keep their defaults, which show up as "Casual game" and "-" in the exported
// text. The result is not set here; it follows from the game.
PgnTags someTags() {
    PgnTags tags;
    tags.site = "Oslo";
    tags.date = "2026.12.23";
    tags.white = "Player";
    tags.black = "Tolvik";
    return tags;
}

std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct NotationCase {
    const char* fen;
    const char* move;
    const char* san;
};

class StandardNotation : public ::testing::TestWithParam<NotationCase> {};

// The name is worked out before the move is played, yet it carries "+" or "#" for the position
// after it, so the snapshots check that nothing stays changed. Legality is asserted first, so that
// a mistyped row fails there and not as a wrong name.
TEST_P(StandardNotation, NamesTheMove) {
    const NotationCase& c = GetParam();
    setUp(c.fen);
    Board::Snapshot before = Board::snapshot();
    int move = coordinateMove(c.move);
    ASSERT_TRUE(Engine::isLegal(move)) << c.move;
    EXPECT_EQ(standardMove(move), c.san);
    EXPECT_EQ(Board::snapshot(), before);
}

// Three queens reach b2 in the "Qa1b2" row: one shares the file of a1 and another its rank, so the
// full square is needed. In the "Ne2" row the pin runs from a5 through c3 to e1, so no letter is
// added.
const NotationCase NOTATION_CASES[] = {
    {"", "e2e4", "e4"},
    {"", "g1f3", "Nf3"},
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
    {"4k3/8/8/b7/8/2N5/8/4K1N1 w - - 0 1", "g1e2", "Ne2"},         // the other knight is pinned
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", "dxe6"},          // en passant
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", "a8=Q+"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", "a8=N"},
    {"3q4/2P2k2/8/8/8/8/8/4K3 w - - 0 1", "c7d8n", "cxd8=N+"},
    {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1r", "a1=R+"},
    {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1b", "a1=B"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
    {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", "Kxd2"},
    {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"},
};
INSTANTIATE_TEST_SUITE_P(Moves, StandardNotation, ::testing::ValuesIn(NOTATION_CASES));

// A result of "*" means that the game goes on. The reason is matched as a beginning, so an empty
// one matches whatever GameEnd gives and checks nothing.
struct EndCase {
    const char* fen;
    const char* moves;
    const char* result;
    const char* reason;  // the start of the reason
};

class EndOfGame : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfGame, ByTheRules) {
    const EndCase& c = GetParam();
    setUp(c.fen);
    play(c.moves);
    GameEnd end = GameEnd::now();
    EXPECT_EQ(end.result, c.result);
    // rfind from position 0 can match at the start alone, which makes this a starts-with test.
    EXPECT_EQ(end.reason.rfind(c.reason, 0), 0u) << end.reason;
    if (end.over()) {
        EXPECT_EQ(end.announcement(), "Game over: " + end.reason + " (" + c.result + ")");
    }
}

// Seven half-moves: the initial position has stood on the board at the start and after the fourth.
// An eighth, f6g8, brings it back a third time, as the row after this one's does.
const char* const KNIGHTS_TWICE = "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1";
// The half-move clock in the FEN sets up the fifty-move rows: 99 plus the quiet a1a2 makes 100 and
// a draw, while 98 makes 99 and play goes on.
const EndCase END_CASES[] = {
    {"", "", "*", ""},
    {"", "e2e4 e7e5", "*", ""},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "1-0", "White mates"},
    {"", "f2f3 e7e5 g2g4 d8h4", "0-1", "Black mates"},
    {"7k/4Q3/6K1/8/8/8/8/8 w - - 0 1", "e7f7", "1/2-1/2", "stalemate, Black has no move"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "a1a2", "1/2-1/2", "draw by the fifty-move rule"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 98 80", "a1a2", "*", ""},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", "a1a8", "1-0", "White mates"},   // mate outranks the fifty moves
    {"", KNIGHTS_TWICE, "*", ""},                                              // twice is not yet a draw
    {"", "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "1/2-1/2", "draw by threefold repetition"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", "1/2-1/2", "draw by insufficient material"},
    {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "", "1/2-1/2", "draw by insufficient material"},
    {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "", "1/2-1/2", "draw by insufficient material"},
    {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", "", "1/2-1/2", "draw by insufficient material"},  // bishops on dark squares
    {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "", "*", ""},                                      // on both colours
    {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", "", "*", ""},
    {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", "", "*", ""},
    {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "", "*", ""},
    {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1e2 a1a2 e2e1 a2a1 e1e2 a1a2 e2e1 a2a1", "1/2-1/2", "draw by threefold"},
};
INSTANTIATE_TEST_SUITE_P(Positions, EndOfGame, ::testing::ValuesIn(END_CASES));

// Gives a test a folder of its own and a new game. The tests write their files through path() and
// compare the board before and after an export or a load.
class PgnExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs that go on at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("tolvik-pgn-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        testBoard().newGame();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }

    // The exported game, replayed by the game-file loader from a new game, gives the same moves and position.
    void loadsBack(const std::string& text) {
        // Moves, snapshot and record are copied before newGame wipes the game they describe.
        std::vector<int> moves = gameMoves();
        Board::Snapshot played = Board::snapshot();
        std::vector<std::string> record = HistoryWriter::history;
        // The unnamed stream closes at the end of the statement, so the text is written out before
        // the loader opens the file.
        std::ofstream(path("game.pgn"), std::ios::binary) << text;
        testBoard().newGame();
        testing::internal::CaptureStdout();
        // An empty return value means success, and the loader must print nothing either.
        EXPECT_EQ(Board::callFileRead(path("game.pgn")), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(gameMoves(), moves);
        EXPECT_EQ(Board::snapshot(), played);
        EXPECT_EQ(HistoryWriter::history, record);
    }

    std::filesystem::path dir;
};

TEST_F(PgnExport, TheShowcaseGame) {
    play(SHOWCASE);
    Board::Snapshot played = Board::snapshot();
    std::vector<std::string> record = HistoryWriter::history;
    std::string text = gamePgn(someTags());
    EXPECT_EQ(text, std::string("[Event \"Casual game\"]\n[Site \"Oslo\"]\n[Date \"2026.12.23\"]\n[Round \"-\"]\n"
                                "[White \"Player\"]\n[Black \"Tolvik\"]\n[Result \"1-0\"]\n\n") +
                        SHOWCASE_MOVETEXT + "\n");
    // Exporting leaves the game as it was.
    EXPECT_EQ(Board::snapshot(), played);
    EXPECT_EQ(HistoryWriter::history, record);
    loadsBack(text);
}

// A long game fills its lines up to the limit and no further; it loads back whole.
TEST_F(PgnExport, LongGamesWrapUnderEightyCharacters) {
    play("d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 h7h6 g5h4 b7b6 c4d5 f6d5 "
         "h4e7 d8e7 c3d5 e6d5 a1c1 c8e6 d1a4 c7c5 a4a3 f8c8 f1b5 a7a6 d4c5 b6c5 e1g1 a8a7 b5e2 b8d7 "
         "f3d4 e7f8 d4e6 f7e6 e3e4 d5d4 f2f4 f8e7 e4e5 c8b8 e2c4 g8h8 a3h3 d7f8 b2b3 a6a5 f4f5 e6f5 "
         "f1f5 f8h7 c1f1 e7d8 h3g3 a7e7 h2h4 b8b7 e5e6 b7c7 g3e5 d8e8 a2a4 e8d8 f1f2 d8e8 f2f3 e8d8 "
         "c4d3 d8e8 e5e4 h7f6 f5f6 g7f6 f3f6 h8g8 d3c4 g8h8 e4f4");
    std::string text = gamePgn(someTags());
    // The first blank line parts the tags from the moves; + 2 skips both line ends.
    std::string movetext = text.substr(text.find("\n\n") + 2);
    std::istringstream lines(movetext);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.back(), "");  // the blank line that ends the game
    all.pop_back();
    for (size_t i = 0; i < all.size(); i++) {
        EXPECT_LT(all[i].size(), 80u) << all[i];
        EXPECT_FALSE(all[i].empty());
        // Full: the next line's first token would not have fitted.
        if (i + 1 < all.size()) {
            // With 79 as the limit, a line of 72 characters may be followed by a token of 7, since
            // 72 + 1 + 7 = 80 does not fit, but not by one of 6. If the next line is a single
            // token, find gives npos and substr takes it whole.
            EXPECT_GT(all[i].size() + 1 + all[i + 1].substr(0, all[i + 1].find(' ')).size(), 79u);
        }
    }
    EXPECT_EQ(all[0].rfind("1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O ", 0), 0u);
    EXPECT_NE(movetext.find("38. Rxf6 gxf6 "), std::string::npos);
    EXPECT_EQ(all.back().substr(all.back().size() - 9), "41. Qf4 *");
    loadsBack(text);
}

// A game that began elsewhere carries its first position; black's first move is numbered with dots.
TEST_F(PgnExport, SetUpPositions) {
    // Black is to move at number 12, so the text opens with "12..." and white's next move is 13.
    // The FEN tag must hold this position, not the one after the three moves.
    Board::acceptFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 12");
    play("e8c8 e1g1 h8h1");
    std::string text = gamePgn(someTags());
    EXPECT_NE(text.find("[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 12\"]\n\n"
                        "12... O-O-O 13. O-O Rh1+ *\n\n"),
              std::string::npos)
        << text;
    Board::Snapshot played = Board::snapshot();
    // A second export gives the same text, so the first left nothing behind that could change it.
    EXPECT_EQ(gamePgn(someTags()), text);
    EXPECT_EQ(Board::snapshot(), played);
}

TEST_F(PgnExport, TagValuesAreEscaped) {
    PgnTags tags = someTags();
    tags.white = "A \"quoted\" \\ name";
    std::string text = gamePgn(tags);
    EXPECT_NE(text.find("[White \"A \\\"quoted\\\" \\\\ name\"]\n"), std::string::npos) << text;
    // A game without moves still has its result as movetext.
    EXPECT_NE(text.find("[Result \"*\"]\n\n*\n\n"), std::string::npos) << text;
}

// Written whole or not at all: a failed export leaves the old file, and says why.
TEST_F(PgnExport, FailedExportsKeepTheOldFile) {
    play("e2e4 e7e5");
    std::string file = path("game.pgn");
    std::ofstream(file, std::ios::binary) << "old";
    // Without write permission on the folder no new file can be made in it, although game.pgn
    // itself stays writable. Root is not held back by permission bits, hence the geteuid checks.
    // The mode must be 0700 again before TearDown, which could not empty the folder otherwise.
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
    try {
        exportPgn(file, someTags());
        if (::geteuid() != 0) ADD_FAILURE() << "the export wrote into a read-only folder";
    } catch (const GameFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not export " + file + ": Permission denied");
    }
    ::chmod(dir.c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_EQ(read(file), "old");
    }
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    exportPgn(file, someTags());
    EXPECT_EQ(read(file), gamePgn(someTags()));
    EXPECT_THROW(exportPgn("", someTags()), GameFileError);
}

// Only a load that succeeds replaces the game in progress.
TEST_F(PgnExport, FailedLoadsKeepTheGameInProgress) {
    // A set-up position with castling played puts the set-up index, the castling state and the
    // record at stake, not just the moves.
    Board::acceptFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    play("e1g1 a8d8");
    std::vector<int> moves = gameMoves();
    Board::Snapshot played = Board::snapshot();
    std::vector<std::string> record = HistoryWriter::history;
    // The first two moves can be played and Ke3 cannot, so the load fails after it has read good
    // moves.
    std::ofstream(path("bad.pgn"), std::ios::binary) << "1. e4 e5 2. Ke3\n";
    testing::internal::CaptureStdout();
    std::string why = Board::writer->loadGame(path("bad.pgn"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File Initialization Failed\n");
    EXPECT_EQ(why.rfind("Could not load " + path("bad.pgn") + ": cannot play move Ke3", 0), 0u) << why;
    EXPECT_EQ(gameMoves(), moves);
    EXPECT_EQ(Board::snapshot(), played);
    EXPECT_EQ(HistoryWriter::history, record);

    std::ofstream(path("good.pgn"), std::ios::binary) << "1. e4 e5 2. Ke2\n";
    EXPECT_EQ(Board::writer->loadGame(path("good.pgn")), "");
    // The record holds the three loaded moves and nothing of the castling game before them.
    EXPECT_EQ(HistoryWriter::history, (std::vector<std::string>{"e4 ", "e5 \n", "Ke2 "}));
}

}  // namespace
