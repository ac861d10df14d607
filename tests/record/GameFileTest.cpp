#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <iterator>
#include <sys/resource.h>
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
    // Saving again replaces the file and leaves nothing else beside it.
    testBoard().unMake(Board::boardMoves[2], true, true);
    Board::callFileWrite(path("game.pgn"));
    EXPECT_EQ(read(path("game.pgn")), std::string(HistoryWriter::HEADER) + "e4 e5 \n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// A save that fails says which file and why, and leaves whatever was there before as it was.
TEST_F(GameFile, FailedSavesKeepTheOldFile) {
    auto failure = [](const std::string& file) {
        try {
            Board::callFileWrite(file);
        } catch (const GameFileError& e) {
            return std::string(e.what());
        }
        return std::string("saved");
    };
    HistoryWriter::acceptMoves("e2e4 e7e5");
    EXPECT_EQ(failure(path("no-such-dir/game.pgn")),
              "Could not save " + path("no-such-dir/game.pgn") + ": No such file or directory");
    std::filesystem::create_directory(path("folder"));
    EXPECT_EQ(failure(path("folder")), "Could not save " + path("folder") + ": Is a directory");

    // A file that can only be written in part: the old game stays whole.
    Board::callFileWrite(path("game.pgn"));
    std::string before = read(path("game.pgn"));
    HistoryWriter::acceptMoves("g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5");
    rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 120;  // more than the old file, less than the new one
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string message = failure(path("game.pgn"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, "Could not save " + path("game.pgn") + ": File too large");
    EXPECT_EQ(read(path("game.pgn")), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

// Every promotion keeps its piece's letter in the record, and the saved game loads back as the same game.
TEST_F(GameFile, PromotionsRoundTrip) {
    struct Case {
        const char* letter;
        const char* entry;
    } cases[] = {{"q", "gxh8Q "}, {"n", "gxh8N "}, {"b", "gxh8B "}, {"r", "gxh8R "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        testBoard().newGame();
        HistoryWriter::acceptMoves(std::string("e2e4 d7d5 e4e5 f7f5 e5f6 b8c6 f6g7 c8f5 g7h8") + c.letter + " d8d7");
        ASSERT_EQ(HistoryWriter::history.size(), 10u);
        EXPECT_EQ(HistoryWriter::history[8], c.entry);
        std::vector<std::string> record = HistoryWriter::history;
        Board::Snapshot played = Board::snapshot();
        Board::callFileWrite(path("game.pgn"));
        testBoard().newGame();
        EXPECT_EQ(load(path("game.pgn")), "");
        EXPECT_EQ(HistoryWriter::history, record);
        EXPECT_EQ(Board::snapshot(), played);
    }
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
        {"e4 e5 \nNf3", 3},                 // the last move without its blank, as editors leave it
        {"e4\n", 1},
        {"e4 e5 \n1-0\nNf3 Nc6 \n", 2},     // a result ends the moves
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
        "e4 e5 \nNf6 \n",     // no knight reaches f6
        "e4 e5 \nNf3 e9 \n",  // no such square
        "e4 e5 \nNf3 Nc6 Bb5 Nf6 Ke3 \n",  // a move that cannot be made in the middle of a line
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

// Games as other programs export them: tags with values, numbered moves several to a line, comments,
// variations, annotations, check and mate marks, promotions with "=", and the result.
TEST_F(GameFile, ExportedGamesLoad) {
    struct Case {
        const char* text;
        const char* moves;  // the same game in coordinate moves
    } cases[] = {
        {"[Event \"Casual\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n"
         "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6?? 4. Qxf7# 1-0\n",
         "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7"},
        {"[Event \"x\"]\n\n1.e4 d5 2.exd5 c6 {the pawn is offered,\nand taken} 3.dxc6 Qb6 (3...Nxc6 4.Nf3)\n"
         "4.cxb7 Bd7 5.bxa8=Q+ $1 Kd8 6.Qxb8+ Qxb8 7.Nf3 e6 8.Be2 Bd6 9.O-O *\n",
         "e2e4 d7d5 e4d5 c7c6 d5c6 d8b6 c6b7 c8d7 b7a8q e8d8 a8b8 b6b8 g1f3 e7e6 f1e2 f8d6 e1g1"},
        {"1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 h6 7. Bh4 b6 8. cxd5 Nxd5\n"
         "9. Bxe7 Qxe7 10. Nxd5 exd5 11. Rc1 Be6 12. Qa4 c5 13. Qa3 Rc8 14. Bb5 a6 15. dxc5 bxc5\n"
         "16. O-O Ra7 17. Be2 Nd7 18. Nd4 Qf8 19. Nxe6 fxe6 20. e4 d4 21. f4 Qe7 22. e5 Rb8\n"
         "23. Bc4 Kh8 24. Qh3 Nf8 25. b3 a5 26. f5 exf5 27. Rxf5 Nh7 28. Rcf1 Qd8 29. Qg3 Re7\n"
         "30. h4 Rbb7 31. e6 Rbc7 32. Qe5 Qe8 33. a4 Qd8 34. R1f2 Qe8 35. R2f3 Qd8 36. Bd3 Qe8\n"
         "37. Qe4 Nf6 38. Rxf6 gxf6 39. Rxf6 Kg8 40. Bc4 Kh8 41. Qf4 1-0\n",
         "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 h7h6 g5h4 b7b6 c4d5 f6d5 "
         "h4e7 d8e7 c3d5 e6d5 a1c1 c8e6 d1a4 c7c5 a4a3 f8c8 f1b5 a7a6 d4c5 b6c5 e1g1 a8a7 b5e2 b8d7 "
         "f3d4 e7f8 d4e6 f7e6 e3e4 d5d4 f2f4 f8e7 e4e5 c8b8 e2c4 g8h8 a3h3 d7f8 b2b3 a6a5 f4f5 e6f5 "
         "f1f5 f8h7 c1f1 e7d8 h3g3 a7e7 h2h4 b8b7 e5e6 b7c7 g3e5 d8e8 a2a4 e8d8 f1f2 d8e8 f2f3 e8d8 "
         "c4d3 d8e8 e5e4 h7f6 f5f6 g7f6 f3f6 h8g8 d3c4 g8h8 e4f4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testBoard().newGame();
        HistoryWriter::acceptMoves(c.moves);
        std::vector<std::string> record = HistoryWriter::history;
        Board::Snapshot played = Board::snapshot();
        testBoard().newGame();
        EXPECT_EQ(load(write("game.pgn", c.text)), "");
        EXPECT_EQ(HistoryWriter::history, record);
        EXPECT_EQ(Board::snapshot(), played);
    }
}

// The reason a load failed, for the window to show; the console line is as always.
TEST_F(GameFile, LoadFailureSaysWhy) {
    testing::internal::CaptureStdout();
    std::string why = Board::callFileRead(write("game.pgn", std::string(HistoryWriter::HEADER) + "e4 e5 \nNf6 \n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File Initialization Failed\n");
    EXPECT_EQ(why.rfind("Could not load " + path("game.pgn") + ": cannot play move Nf6", 0), 0u) << why;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Board::callFileRead(path("missing.pgn")),
              "Could not load " + path("missing.pgn") + ": No such file or directory");
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Board::callFileRead(write("game.pgn", "1. e4 e5 2. Nf3 Nc6\n")), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
