#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "search/SearchLimits.h"

class Board;
class Engine;
class LineReader;

// Process entry: builds the board and engine, prints the banner, and runs the
// chosen mode. The board, engine and input reader are shared process-wide.
class Main {
public:
    static constexpr int HASH_MIN = 8;    // advertised bounds of the Hash option
    static constexpr int HASH_MAX = 512;
    static constexpr int HASH_SLOTS_SHIFT = 15;  // one Hash unit is 32768 slots
    // Deepest perft/divide: no deeper tree could be counted, and its line of moves stays well
    // inside the history stacks and the program's stack.
    static constexpr int COUNT_DEPTH_MAX = 64;

    static Board* Tolvik;
    static Engine* theSearch;
    static LineReader* reader;  // the one standard-input reader, owned by the command loop
    static std::string cmd;     // the command line read last
    // The last position line was refused: the GUI believes in a position the board does not hold.
    static bool positionRefused;
    // Opens the board window for "launch" and returns the exit status; set by the program's entry,
    // so the engine itself needs no window toolkit.
    static int (*launchWindow)(int argc, char** argv);

    static int main(int argc, char** argv);
    static void printGreeting(std::ostream& out);
    // Prints the identification block, then runs commands until "quit" or the end of input.
    static void uci(std::ostream& out);

    // Runs one command line; a failing command prints one "info string" line and changes nothing.
    // Returns false for "quit".
    static bool handleCommand(const std::string& line, std::ostream& out);

    // The commands, each given its whole line.
    static void perft(const std::string& line, std::ostream& out);
    static void divide(const std::string& line);
    static void position(const std::string& line);
    static void setoption(const std::string& line, std::ostream& out);
    static void go(const std::string& line, std::ostream& out);
    // What a "go" line asks the search for.
    using GoLimits = SearchLimits;
    // The limits of a "go" line with turn to move; complaint names a value that is no number.
    static GoLimits goLimits(const std::string& line, int turn, std::string& complaint);
    // The legal moves after "searchmoves" (up to the next word of the go line); each other one is
    // named in an info string. Empty: every root move is searched.
    static std::vector<int> rootMoves(const std::string& line, std::ostream& out);
    // The Hash size a setoption line asks for, kept within the advertised bounds.
    static int hashOption(const std::string& line);

private:
    static void dispatch(const std::vector<std::string>& words, const std::string& line, std::ostream& out);
    static void setUpPosition(const std::vector<std::string>& words);
    // The repetition table and the game record forget every position before the current set-up.
    static void forgetEarlierGames();
};
