#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "record/HistoryWriter.h"
#include "support/Oracle.h"
#include "support/TestBoard.h"

namespace {

// Every unusual kind of move text: en passant, promotion with capture, long castling, disambiguation.
const char* const GAME = "e2e4 d7d5 e4e5 f7f5 e5f6 b8c6 f6g7 c8f5 g7h8q d8d7 g1f3 e8c8 d2d3 a7a6 b1d2";
const std::vector<std::string> GAME_RECORD = {
    "e4 ",   "d5 \n",  "e5 ",  "f5 \n",       "exf6 ", "Nc6 \n", "fxg7 ", "Bf5 \n",
    "gxh8Q ", "Qd7 \n", "Nf3 ", "O-O-O \n", "d3 ",   "a6 \n",  "Nbd2 "};

class GameFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tolvik-record-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        testBoard().newGame();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    std::string write(const char* name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replays the file on the board; returns what was printed.
    static std::string load(const std::string& file) {
        testing::internal::CaptureStdout();
        Board::callFileRead(file);
        return testing::internal::GetCapturedStdout();
    }

    std::filesystem::path dir;
};

TEST_F(GameFile, RecordFollowsMovesAndTakeBacks) {
    HistoryWriter::acceptMoves("e2e4 e7e5 g1f3");
    EXPECT_EQ(HistoryWriter::history, (std::vector<std::string>{"e4 ", "e5 \n", "Nf3 "}));
    EXPECT_EQ(Board::writer->writeHistory(), "e4  e5 \n Nf3  ");
    testBoard().unMake(Board::boardMoves[2], true, true);
    EXPECT_EQ(HistoryWriter::history, (std::vector<std::string>{"e4 ", "e5 \n"}));
    testBoard().newGame();
    EXPECT_TRUE(HistoryWriter::history.empty());
}

TEST_F(GameFile, SavedBytes) {
    EXPECT_EQ(std::strlen(HistoryWriter::HEADER), 93u);
    HistoryWriter::acceptMoves("e2e4 e7e5 g1f3");
    Board::callFileWrite(path("game.pgn"));
    EXPECT_EQ(read(path("game.pgn")), std::string("[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n"
                                                  "[White \"\"]\n[Black \"\"]\n[TimeControl \"\"]\n[Result \"\"]\n") +
                                          "e4 e5 \nNf3 ");
    // A file that cannot be created is passed over in silence.
    testing::internal::CaptureStdout();
    Board::callFileWrite(path("no-such-dir/game.pgn"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(GameFile, SaveThenLoadRebuildsTheGame) {
    HistoryWriter::acceptMoves(GAME);
    ASSERT_EQ(HistoryWriter::history, GAME_RECORD);
    Board::Snapshot played = Board::snapshot();
    Board::callFileWrite(path("game.pgn"));

    testBoard().newGame();
    EXPECT_EQ(load(path("game.pgn")), "");
    EXPECT_EQ(HistoryWriter::history, GAME_RECORD);
    EXPECT_EQ(played, Board::snapshot());
    EXPECT_EQ(MoveFunctions::moveType(Board::boardMoves[4]), 4);   // exf6 en passant
    EXPECT_EQ(MoveFunctions::moveType(Board::boardMoves[11]), 3);  // O-O-O
}

TEST_F(GameFile, LinesThatLoad) {
    struct Case {
        const char* body;
        int moves;
    } cases[] = {
        {"1. e4 e5\n2. Nf3 Nc6\n", 4},        // numbered pairs
        {"1.e4 e5\r\n2.Nf3 \r\n", 3},         // carriage returns, white's move last
        {"e4 e5 \n\nNf3 Nc6 \n", 2},          // a blank line ends the moves
        {"\n  \ne4 e5  \nNf3 \n", 3},         // blank lines before the moves, blanks after them
    };
    std::string header = HistoryWriter::HEADER;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        testBoard().newGame();
        EXPECT_EQ(load(write("game.pgn", header + c.body)), "");
        EXPECT_EQ(Board::moveCount, c.moves);
        EXPECT_EQ(static_cast<int>(HistoryWriter::history.size()), c.moves);
    }
}

// A file that cannot be replayed prints one line and leaves a new game, whatever was replayed before.
TEST_F(GameFile, LoadFailuresStartANewGame) {
    std::string header = HistoryWriter::HEADER;
    const char* bodies[] = {
        "",                   // header only
        "e4\n",               // no blank after the move
        "e4 e5 \nNf6 \n",     // no knight reaches f6
        "e4 e5 \nNf3 e9 \n",  // no such square
        "e4 e5 \n1-0\n",      // a result is no move
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        testBoard().newGame();
        EXPECT_EQ(load(write("game.pgn", header + body)), "File Initialization Failed\n");
        EXPECT_EQ(Board::moveCount, 0);
        EXPECT_TRUE(HistoryWriter::history.empty());
        EXPECT_EQ(recomputedSnapshot(1), Board::snapshot());
        EXPECT_EQ(Board::hashValue, 2104926595);
    }
    EXPECT_EQ(load(path("missing.pgn")), "File Initialization Failed\n");
    EXPECT_EQ(load(""), "File Initialization Failed\n");
}

}  // namespace
