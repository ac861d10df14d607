/*
 * Feeds text lines to the command handler and checks the reply together with what the line did to
 * the board, the game record, the repetition table and the options. The fixture points Main at one
 * shared board and engine and starts a new game before each test. Options and search mode are
 * global and outlive a test, so a test that changes them puts them back before it ends. The last
 * tests skip the fixture and check only how a "go" line is turned into limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/Main.h"
#include "app/Options.h"
#include "search/SearchOptions.h"
#include "board/Board.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "board/RepetitionTable.h"
#include "board/Types.h"
#include "search/Score.h"
#include "support/TestBoard.h"

namespace {

// The command handlers on the shared test board, their replies collected per command.
class Commands : public ::testing::Test {
protected:
    // The engine is static, so it is built once, at the first test, and what it holds carries over
    // to later ones. The refusal flag is cleared by hand because a test may end with a refused
    // position line, after which "go" would search nothing.
    void SetUp() override {
        static Engine engine(&testBoard());
        Main::Tolvik = &testBoard();
        Main::theSearch = &engine;
        Main::positionRefused = false;
        testBoard().newGame();
    }
    // The table size is global. It is put back only when a test left another one, which spares the
    // other tests the cost of a new table.
    void TearDown() override {
        if (Global::HASHSIZE != DEFAULT_SLOTS) {
            Global::HASHSIZE = DEFAULT_SLOTS;
            Engine::resetHash();
        }
    }

    // Expects the handler to return true, which means carry on. "quit" returns false, so tests of
    // it call the handler directly.
    std::string run(const std::string& line) {
        std::ostringstream out;
        EXPECT_TRUE(Main::handleCommand(line, out));
        return out.str();
    }

    // Everything a command may change: position, record and repetition table.
    struct State {
        Board::Snapshot position;
        std::vector<std::string> record;
        std::vector<int> repetitions;
        // Compares all three members, so one check shows that a command left position, record and
        // repetitions alone.
        bool operator==(const State&) const = default;
    };
    // Returns copies, so a state taken before a command can be compared with the one after it.
    static State state() { return {Board::snapshot(), HistoryWriter::history, Board::repTable->table}; }

    // The position a FEN describes, compared field by field with the board.
    static void expectPosition(const std::string& fen) {
        // The wanted position is built on the same global board: save, load the FEN, take its
        // snapshot, then put the saved position back before comparing. Without the restore the
        // board would be compared with itself. The move counters are not compared, so tests that
        // care about them check moveCount themselves.
        State now = state();
        Board::acceptFen(fen);
        Board::Snapshot wanted = Board::snapshot();
        Board::restore(now.position);
        EXPECT_TRUE(std::equal(wanted.piece_in_square, wanted.piece_in_square + 64, Board::piece_in_square)) << fen;
        EXPECT_EQ(wanted.turn, Board::turn);
        EXPECT_EQ(wanted.wCastle, Board::wCastle);
        EXPECT_EQ(wanted.bCastle, Board::bCastle);
        EXPECT_EQ(wanted.passantW, Board::passantW);
        EXPECT_EQ(wanted.passantB, Board::passantB);
        EXPECT_EQ(wanted.hashValue, Board::hashValue);
        EXPECT_EQ(wanted.hashValue2, Board::hashValue2);
    }

    // 8 * 32768 = 262144 slots, the size for Hash 8, which is also the lowest value the option
    // grants.
    static constexpr int DEFAULT_SLOTS = 8 << 15;
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The en passant square is given after the double step although no white pawn could capture on e6.
// The check compares the passant fields and both hashes, so the board must note the square in such
// a case too.
const char* const AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2";
const char* const ENDGAME = "8/8/4k3/8/8/4K3/4P3/8 w - - 3 40";

// Unknown commands, and known ones with a word too many such as "isready now", get no reply. A
// refused option is answered, with its name in the line's own spelling but without the blanks
// around it.
TEST_F(Commands, RepliesAndSilence) {
    struct Case {
        const char* line;
        const char* reply;
    } cases[] = {
        {"isready", "readyok\n"},
        {"isready now", ""},
        {"stop", ""},
        {"uci", ""},
        {"hello", ""},
        // A refused option is named as the line writes it.
        {"setoption name Contempt value 2", "info string unknown option: Contempt\n"},
        {"setoption name Skill Level value 3", "info string unknown option: Skill Level\n"},
        {"setoption name  uci_elo2 ", "info string unknown option: uci_elo2\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
    std::ostringstream out;
    // "quit" prints nothing; its false return value alone tells the caller to end.
    EXPECT_FALSE(Main::handleCommand("quit", out));
    EXPECT_EQ(out.str(), "");
}

// Any run of blanks and tabs separates words: the same commands, however spaced.
TEST_F(Commands, WordsAreSeparatedByAnyBlanks) {
    // A carriage return counts as a blank too, so a line that ends in "\r\n" and is split at the
    // "\n" still works.
    for (const char* line : {"isready ", " isready", "isready\t", "\t isready \t", "isready\r"})
        EXPECT_EQ(run(line), "readyok\n") << '"' << line << '"';
    for (const char* line : {" quit", "quit ", "\tquit"}) {
        std::ostringstream out;
        EXPECT_FALSE(Main::handleCommand(line, out)) << line;
    }
    // An accepted position line is silent, so the empty reply shows that it was taken and the FEN
    // shows that it was understood. The four-field form can be checked against a six-field FEN
    // because the counters are not compared.
    struct Case {
        const char* line;
        const char* fen;
    } cases[] = {
        {"position startpos moves e2e4\te7e5", AFTER_E4_E5},
        {"  position\tstartpos   moves  e2e4 \t e7e5  ", AFTER_E4_E5},
        {"position fen 8/8/4k3/8/8/4K3/4P3/8\tw - -  3 40", ENDGAME},
        {"position\tfen  8/8/4k3/8/8/4K3/4P3/8 w - - 3 40\tmoves\te3d4", "8/8/4k3/8/3K4/8/4P3/8 b - - 4 40"},
        // The four-field form of opening suites.
        {"position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", AFTER_E4_E5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), "") << c.line;
        expectPosition(c.fen);
    }
    // The cases above leave another position on the board, and perft counts from the current one.
    // From the start each side has 20 first moves, and 20 * 20 = 400.
    EXPECT_EQ(run("position startpos"), "");
    EXPECT_EQ(run("perft\t 2"), "Perft value is 400\n");
    EXPECT_EQ(run("setoption  name\tHash value\t16 "), "info string hashsize is 16\n");
}

// Every position line sets up its own game alone: no earlier position is in the repetition
// table or the record, whatever came before it.
TEST_F(Commands, PositionLinesForgetEarlierGames) {
    // Games that leave traces: the first two move knights out and back so that positions recur,
    // and the third starts from a FEN with a high move number.
    const char* before[] = {
        "position startpos moves d2d4 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8 f3g1",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves g1f3 g8f6 f3g1 f6g8",
        "position fen 8/8/4k3/8/8/4K3/4P3/8 w - - 3 40 moves e3d3",
    };
    struct After {
        const char* line;
        const char* move;  // one move of its own game
    } after[] = {
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3"},
        {"position fen 8/8/4k3/8/8/4K3/4P3/8 w - - 3 40", "e3f3"},
        {"position startpos", "g1f3"},
    };
    for (const char* first : before) {
        for (const auto& [second, move] : after) {
            EXPECT_EQ(run(first), "") << first;
            EXPECT_EQ(run(second), "") << second;
            // The position set up is not entered in the table itself, so every slot must be 0
            // until a move is played.
            EXPECT_EQ(Board::repTable->table, std::vector<int>(Global::REPSIZE, 0)) << first << " / " << second;
            EXPECT_TRUE(HistoryWriter::history.empty()) << first << " / " << second;
            // The line's own moves are its game.
            EXPECT_EQ(run(std::string(second) + " moves " + move), "");
            EXPECT_EQ(HistoryWriter::history.size(), 1u) << second;
            // One move adds one key. A second key would be left over from the earlier game, so
            // keys are counted here and not just looked for.
            EXPECT_EQ(std::count_if(Board::repTable->table.begin(), Board::repTable->table.end(),
                                    [](int key) { return key != 0; }), 1) << second;
        }
    }
}

// Until a position line is taken, "go" searches nothing and says why.
TEST_F(Commands, GoAfterARefusedPositionAnswersNoMove) {
    for (const char* bad : {"position fen rnbqkbnr/pppppppp/8/8/4P2/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",
                            "position startpos moves e2e4 e7e5 e1e1", "position", "position fen"}) {
        // A good line comes first in each round, so the refusal seen below belongs to this round's
        // bad line and not to the one before.
        EXPECT_EQ(run("position startpos moves e2e4"), "");
        EXPECT_EQ(run(bad).rfind("info string ", 0), 0u) << bad;
        // Taken after the bad line, because one with an unplayable move still plays the moves
        // before it: here e2e4 and e7e5 stay on the board. Only "go" must change nothing.
        State held = state();
        std::string reply = run("go depth 3");
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << bad << ": " << reply;
        // The reply has two lines, the reason and then the null move. The text after the first
        // line break must be the second line and nothing more.
        EXPECT_EQ(reply.substr(reply.find('\n') + 1), "bestmove 0000\n") << bad;
        EXPECT_TRUE(held == state()) << bad;
        EXPECT_EQ(run("setoption name Hash value 8"), "info string hashsize is 8\n");  // other lines still work
        // The refusal outlasts other commands, and the depth makes no difference to the reply, as
        // nothing is searched. It takes an accepted position line to lift it.
        EXPECT_EQ(run("go depth 2"), reply);
    }
    EXPECT_EQ(run("position startpos"), "");
    EXPECT_FALSE(Main::positionRefused);
}

// Option names match in any case and with any run of blanks between their words, while the value
// keeps the case it was written in. The name ends at the word "value", so "Clear value Hash" asks
// for an option "Clear", which has no row. The value is handed back even then.
TEST_F(Commands, OptionLinesFindTheirRow) {
    struct Case {
        const char* line;
        const char* option;  // nullptr: no row
        const char* value;
    } cases[] = {
        {"setoption name Ponder value true", "Ponder", "true"},
        {"setoption name ponder value TRUE", "Ponder", "TRUE"},
        {"setoption NAME multipv VALUE 3", "MultiPV", "3"},
        {"setoption Name uci_analysemode Value false", "UCI_AnalyseMode", "false"},
        {"setoption name clear hash", "Clear Hash", ""},
        {"setoption name Clear\t  Hash", "Clear Hash", ""},
        {"setoption name MOVE OVERHEAD value 100", "Move Overhead", "100"},
        {"setoption name Threads value 2", "Threads", "2"},
        {"setoption name Contempt value 2", nullptr, "2"},
        {"setoption name Clear value Hash", nullptr, "Hash"},
    };
    for (const Case& c : cases) {
        std::string value;
        const Options::Option* row = Options::find(c.line, value);
        // A missing row is dealt with before the name is read, since the row pointer may be null.
        if (c.option == nullptr) EXPECT_EQ(row, nullptr) << c.line;
        else if (row == nullptr) ADD_FAILURE() << c.line;
        else EXPECT_STREQ(row->name, c.option) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
    // Values as the row's type reads them: spins within their bounds, checks true or false.
    struct Setting {
        // The rows build on each other: each line changes one option, and all four are checked, so
        // a row also shows that the others kept their values. Spins are clamped and not refused: 0
        // lines become 1, an overhead of 6000 becomes 5000 and -1 becomes 0. A number too large
        // for an int gives the maximum.
        const char* line;
        int multiPv, overhead;
        bool ponder, analyse;
    } settings[] = {
        {"setoption name MultiPV value 3", 3, 50, false, false},
        {"setoption name MultiPV value 0", 1, 50, false, false},
        {"setoption name MultiPV value 99999999999", SearchOptions::MULTI_PV_MAX, 50, false, false},
        {"setoption name MultiPV value 1", 1, 50, false, false},
        {"setoption name Move Overhead value 6000", 1, 5000, false, false},
        {"setoption name Move Overhead value -1", 1, 0, false, false},
        {"setoption name Ponder value true", 1, 0, true, false},
        {"setoption name UCI_AnalyseMode value True", 1, 0, true, true},
        {"setoption name Ponder value false", 1, 0, false, true},
    };
    for (const Setting& c : settings) {
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(SearchOptions::multiPv, c.multiPv) << c.line;
        EXPECT_EQ(SearchOptions::moveOverhead, c.overhead) << c.line;
        EXPECT_EQ(SearchOptions::ponder, c.ponder) << c.line;
        EXPECT_EQ(SearchOptions::analyseMode, c.analyse) << c.line;
    }
    // A value that is missing or of the wrong type gets one line of complaint. MultiPV and Ponder
    // must stay at 1 and false, where the last rows left them.
    for (const char* bad : {"setoption name Ponder value yes", "setoption name Ponder", "setoption name MultiPV value x",
                            "setoption name MultiPV", "setoption value 3"}) {
        std::string reply = run(bad);
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << bad;
        EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 1) << reply;
        EXPECT_EQ(SearchOptions::multiPv, 1) << bad;
        EXPECT_FALSE(SearchOptions::ponder) << bad;
    }
    // The rows above end with analysis mode on and an overhead of 0. Both go back to their
    // defaults here, as later tests share these globals.
    for (const char* line : {"setoption name UCI_AnalyseMode value false", "setoption name Move Overhead value 50"})
        EXPECT_EQ(run(line), "");
}

// Clear Hash empties the tables and the history as a new game does, and keeps the position.
TEST_F(Commands, ClearHashKeepsThePosition) {
    EXPECT_EQ(run("position startpos moves e2e4 e7e5"), "");
    // Searches first, so that the tables and the history have something in them to clear.
    Main::theSearch->search(false, 5, 9999999);
    // Sent again so that the state held for the comparison is that of a fresh position line,
    // whatever the search left behind.
    EXPECT_EQ(run("position startpos moves e2e4 e7e5"), "");
    State held = state();
    EXPECT_EQ(run("setoption name Clear Hash"), "");
    EXPECT_TRUE(held == state());
    const int* table = Engine::HashTable->Table.get();
    // The table is a flat array of eight ints per slot. The cast makes the product a size_t, so a
    // large table cannot overflow an int.
    EXPECT_TRUE(std::all_of(table, table + static_cast<size_t>(Engine::HashTable->size) * 8, [](int w) { return w == 0; }));
    EXPECT_TRUE(std::all_of(&Engine::Hist[0][0], &Engine::Hist[0][0] + 64 * 64, [](int h) { return h == 0; }));
    EXPECT_TRUE(std::all_of(&Engine::Hist2[0][0], &Engine::Hist2[0][0] + 64 * 64, [](int h) { return h == 0; }));
}

TEST_F(Commands, PositionStartposAndMoves) {
    EXPECT_EQ(run("position startpos moves e2e4 e7e5"), "");
    expectPosition(AFTER_E4_E5);
    // The record keeps a blank after each move and a line break after the second of a pair, so
    // that its entries can be joined as they are.
    EXPECT_EQ(HistoryWriter::history, (std::vector<std::string>{"e4 ", "e5 \n"}));

    // The next list replaces the game, it does not extend it.
    EXPECT_EQ(run("position startpos moves e2e4 e7e5 g1f3"), "");
    // moveCount counts single moves, not pairs. It is 3 here, where adding to the earlier game
    // would have given 5.
    EXPECT_EQ(Board::moveCount, 3);
    EXPECT_EQ(run("position startpos"), "");
    expectPosition(START);
    EXPECT_EQ(Board::moveCount, 0);
    EXPECT_TRUE(HistoryWriter::history.empty());
    EXPECT_EQ(Board::repTable->table, std::vector<int>(Global::REPSIZE, 0));
}

TEST_F(Commands, PositionFen) {
    EXPECT_EQ(run(std::string("position fen ") + ENDGAME), "");
    expectPosition(ENDGAME);
    // A FEN's move number n sets moveCount to n - 1, so 40 gives 39, whichever side is to move
    // next in the game.
    EXPECT_EQ(Board::moveCount, 39);
    EXPECT_EQ(run(std::string("position fen ") + ENDGAME + " moves e3f4 e6d6"), "");
    expectPosition("8/8/3k4/8/5K2/8/4P3/8 w - - 5 41");
    EXPECT_EQ(run(std::string("position fen ") + ENDGAME + " moves e3d4"), "");
    expectPosition("8/8/4k3/8/3K4/8/4P3/8 b - - 4 40");
    // The parity of moveCount, not the colour, decides on the line break, so White's king move
    // gets one here.
    EXPECT_EQ(HistoryWriter::history, (std::vector<std::string>{"Kd4 \n"}));  // move count 39 is odd

    // startpos after a FEN game means the initial position, not the FEN's.
    EXPECT_EQ(run("position startpos moves e2e4 e7e5"), "");
    expectPosition(AFTER_E4_E5);
}

// A rejected position line leaves everything as it was.
TEST_F(Commands, BadPositionLinesChangeNothing) {
    // Each line is refused as a whole, before the board is touched. That covers missing or short
    // fields, a counter that is no number, a rank that does not add up to eight squares, an
    // unknown side to move and positions that cannot be played. The "moves" after a bad FEN are
    // not played either.
    const char* lines[] = {
        "position",
        "position fen",
        "position fe",
        "position fen 8/8/8 w - - 0 1",
        "position fen 8/8/8 w - - 0 1 moves e2e4",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1 moves e2e4",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
        "position fen rnbqkbnr/pppppppp/8/8/4P2/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",  // a rank of seven squares
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
        "position fen k7/8/8/8/8/8/8/R6K w - - 0 1 moves a1a2",  // the side not to move is in check
        "position fen k7/8/8/8/8/8/8/R6K w - - 0 1",
        "position fen 8/8/8/8/8/8/8/7K w - - 0 1 moves",         // no black king
        "position movesfen 8/8/4k3/8/8/4K3/4P3/8 w - - 3 40",     // moves before the FEN
    };
    // A game of three moves gives the comparison a record and repetition keys that a careless
    // reset would lose.
    EXPECT_EQ(run("position startpos moves e2e4 e7e5 g1f3"), "");
    State before = state();
    for (const char* line : lines) {
        std::string reply = run(line);
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << line;
        // One line break means one complaint, even where a line has several things wrong.
        EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 1) << reply;
        EXPECT_TRUE(before == state()) << line;
    }
}

TEST_F(Commands, MovesStopAtTheFirstUnplayableOne) {
    // Unlike a bad FEN, a bad move does not undo the line: the moves before it stay played, those
    // after it are dropped, and the reply names it. In the long game, move number 1023 sets
    // moveCount to 1022; two moves bring it to 1024, and the third is turned away.
    struct Case {
        const char* line;
        int played;
        const char* named;
    } cases[] = {
        {"position startpos moves e2e4 e7e5 e1e1 g1f3", 2, "e1e1"},
        {"position startpos moves e2e4 e7e5 z9e4 g1f3", 2, "z9e4"},
        {"position startpos moves e2e4 e2e3", 1, "e2e3"},
        {"position startpos moves e2e4 d8d7", 1, "d8d7"},
        // Moves a piece cannot make, or that leave the own king attacked.
        {"position startpos moves e2e5", 0, "e2e5"},
        {"position startpos moves e2e4 e7e5 f1f3", 2, "f1f3"},
        {"position startpos moves e2e4 e7e5 d1h5 b8c6 h5e8", 4, "h5e8"},
        {"position startpos moves e2e4 e7e5 d1h5 f7f6", 3, "f7f6"},
        {"position startpos moves e2e4 f7f6 d1h5 e8f7", 3, "e8f7"},
        {"position startpos moves g1f3 g8f6 e1g1", 2, "e1g1"},
        {"position fen 4k3/8/8/8/4r3/8/4B3/4K3 w - - 0 1 moves e2d3", 0, "e2d3"},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1 moves e5d6", 0, "e5d6"},
        {"position fen 8/8/4k3/8/8/4K3/4P3/8 w - - 0 1023 moves e3d3 e6d6 d3e3", 2, "d3e3"},  // game too long
    };
    for (const Case& c : cases) {
        std::string reply = run(c.line);
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << c.line;
        EXPECT_NE(reply.find(c.named), std::string::npos) << reply;
        // A game from a FEN does not start at 0, so the moves played are counted from the index at
        // which the position was set up.
        EXPECT_EQ(Board::moveCount - Board::setupIndex, c.played) << c.line;
        EXPECT_EQ(static_cast<int>(HistoryWriter::history.size()), c.played) << c.line;
    }
}

TEST_F(Commands, HashOption) {
    // The size is clamped to 8 to 512, so 1 and -5 give 8 and 100000 gives 512.
    struct Case {
        const char* line;
        int size;
    } cases[] = {{"setoption name Hash value 32", 32}, {"setoption name Hash value 1", 8},
                 {"setoption name Hash value -5", 8},  {"setoption name Hash value 100000", 512},
                 {"setoption name Hash value 512", 512}, {"setoption name Hash value  64 ", 64},
                 // Names and the words name and value in any case; too large a number is the largest.
                 {"setoption name hash value 16", 16}, {"setoption NAME HASH VALUE 24", 24},
                 {"setoption\tname  Hash\tvalue\t40", 40}, {"setoption name Hash value 99999999999", 512}};
    for (const Case& c : cases) EXPECT_EQ(Main::hashOption(c.line), c.size) << c.line;

    // The reply names the size granted, not the one asked for: 2 is answered with 8. Each unit is
    // 32768 slots, so 16 gives 524288.
    EXPECT_EQ(run("setoption name Hash value 16"), "info string hashsize is 16\n");
    EXPECT_EQ(Global::HASHSIZE, 16 << 15);
    EXPECT_EQ(run("setoption name Hash value 2"), "info string hashsize is 8\n");
    EXPECT_EQ(Global::HASHSIZE, 8 << 15);
    // A value that is missing, has letters in it or is followed by another word is refused, not
    // clamped, and the table keeps its size.
    const char* bad[] = {"setoption name Hash", "setoption name Hash value", "setoption name Hash value 1x",
                         "setoption name Hash value 1 2"};
    for (const char* line : bad) {
        EXPECT_EQ(run(line).rfind("info string ", 0), 0u) << line;
        EXPECT_EQ(Global::HASHSIZE, 8 << 15) << line;
    }
}

TEST_F(Commands, SelectiveSearchOption) {
    // Holds only while every test that turns the mode on turns it off again, as this one does at
    // its end.
    EXPECT_FALSE(Engine::selective);  // off unless asked for
    struct Case {
        const char* line;
        bool on;
    } cases[] = {{"setoption name Selective Search value true", true},
                 {"setoption name Selective Search value false", false},
                 {"setoption name Selective Search value  true ", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(Engine::selective, c.on) << c.line;
    }
    // A value that is no check value is refused and changes nothing.
    for (const char* line : {"setoption name Selective Search value yes", "setoption name Selective Search"}) {
        EXPECT_EQ(run(line).rfind("info string ", 0), 0u) << line;
        // The last case above left the mode on, so a refused line that fell back to false would
        // show here.
        EXPECT_TRUE(Engine::selective) << line;
    }
    Engine::selective = false;
}

TEST_F(Commands, BadNumbersChangeNothing) {
    EXPECT_EQ(run("position startpos moves e2e4"), "");
    State before = state();
    // Depths past the limit once ran the history stack full, leaving the moves made, or
    // overflowed the program's stack.
    const char* lines[] = {"perft",    "perft x",     "perft 1 2",   "perft -1",  "divide",
                           "divide two", "divide -3", "perft 65",    "perft 3000", "divide 1100"};
    // These commands make and take back moves on the real board, so the state is compared after
    // each line to show that none was left standing.
    for (const char* line : lines) {
        std::string reply = run(line);
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << line;
        EXPECT_TRUE(before == state()) << line;
    }
}

TEST_F(Commands, NewGame) {
    EXPECT_EQ(run("position startpos moves e2e4 e7e5"), "");
    EXPECT_EQ(run("ucinewgame"), "");
    // The earlier game must leave the board, the move count and the record alike, and the command
    // itself is silent.
    expectPosition(START);
    EXPECT_EQ(Board::moveCount, 0);
    EXPECT_TRUE(HistoryWriter::history.empty());
}

}  // namespace

namespace {

// movestogo shares what is left over the moves to the next control, within the clock's safety
// margins; without it (or with as many moves as the plain plan assumes) the budget is as before.
TEST(GoLimits, MovesToGoSharesTheClock) {
    // In the plain mode the share is the clock divided by the moves, plus the increment: 10000 / 5
    // = 2000, and 10000 / 2 + 100 = 5100. With one move left, 3000 less a quarter is 2250. From 40
    // ms the overhead of 50 would leave nothing, so a quarter, 10, is spent. Counts of 40 and
    // more, of 0 and below all give the usual 250. The soft limit is 0 in the plain mode.
    struct Case {
        const char* line;
        bool selective;
        int time, soft;
    } cases[] = {
        {"go wtime 10000 btime 10000", false, 250, 0},
        {"go movestogo 5 wtime 10000 btime 10000", false, 2000, 0},
        {"go wtime 10000 btime 10000 movestogo 2 winc 100 binc 100", false, 5100, 0},
        {"go movestogo 1 wtime 3000 btime 3000", false, 2250, 0},  // a quarter stays on the clock
        {"go movestogo 1 wtime 40 btime 40", false, 10, 0},  // Move Overhead kept, at least a quarter spent
        {"go movestogo 40 wtime 10000 btime 10000", false, 250, 0},
        {"go movestogo 90 wtime 10000 btime 10000", false, 250, 0},
        {"go movestogo 0 wtime 10000 btime 10000", false, 250, 0},
        {"go movestogo -3 wtime 10000 btime 10000", false, 250, 0},
        {"go wtime 10000 btime 10000", true, Engine::hardBudget(10000, 0), Engine::softBudget(10000, 0)},
        {"go movestogo 5 wtime 10000 btime 10000", true, 2000, 1666},  // never more than a fifth
        {"go movestogo 50 wtime 10000 btime 10000", true, Engine::hardBudget(10000, 0), Engine::softBudget(10000, 0)},
    };
    for (const Case& c : cases) {
        // Set before the line is read, because the limits depend on the mode: the same "go" line
        // yields a soft limit only when it is on.
        Engine::selective = c.selective;
        std::string complaint;
        Main::GoLimits limits = Main::goLimits(c.line, WHITE, complaint);
        EXPECT_EQ(complaint, "") << c.line;
        EXPECT_EQ(limits.time, c.time) << c.line << (c.selective ? " (selective)" : "");
        EXPECT_EQ(limits.soft, c.soft) << c.line << (c.selective ? " (selective)" : "");
    }
    Engine::selective = false;
}

// go mate, searchmoves and the words after them.
TEST(GoLimits, MateAndSearchmoves) {
    // A mate target alone lifts both the depth and the time limit, while a depth or movetime on
    // the same line still holds. "mate 0" counts as no target, so the line is endless like a bare
    // "go". The list after searchmoves ends at the next keyword, so "mate 1" is still read as a
    // limit and not as a move.
    struct Case {
        const char* line;
        int mate, depth, time;
        bool infinite;
    } cases[] = {
        {"go mate 3", 3, Score::UNLIMITED_DEPTH, Score::UNLIMITED_TIME, false},  // until proven or "stop"
        {"go mate 2 depth 7", 2, 7, Score::UNLIMITED_TIME, false},
        {"go movetime 300 mate 4", 4, Score::UNLIMITED_DEPTH, 300, false},
        {"go infinite mate 2", 2, Score::UNLIMITED_DEPTH, 1000, true},
        {"go mate 0", 0, Score::UNLIMITED_DEPTH, 1000, true},  // no mate asked for: a bare go
        {"go searchmoves e2e4 d2d4 mate 1", 1, Score::UNLIMITED_DEPTH, Score::UNLIMITED_TIME, false},
    };
    for (const Case& c : cases) {
        std::string complaint;
        Main::GoLimits limits = Main::goLimits(c.line, WHITE, complaint);
        EXPECT_EQ(limits.mate, c.mate) << c.line;
        EXPECT_EQ(limits.depth, c.depth) << c.line;
        EXPECT_EQ(limits.time, c.time) << c.line;
        EXPECT_EQ(limits.infinite, c.infinite) << c.line;
    }
}

}  // namespace
