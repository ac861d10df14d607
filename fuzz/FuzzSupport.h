#pragma once

// Shared set-up of the fuzz targets: the process's one board, engine and
// input reader, a cheap way back to a fresh game between inputs, and checks
// that stop the run (libFuzzer reports an abort as a finding).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <fcntl.h>

#include "app/LineReader.h"
#include "app/Main.h"
#include "board/Board.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "board/RepetitionTable.h"

namespace fuzz {

inline Board::Snapshot& startPosition() {
    static Board::Snapshot s;
    return s;
}

[[noreturn]] inline void fail(const std::string& what, const std::string& input) {
    std::fprintf(stderr, "fuzz check failed: %s\ninput: %s\n", what.c_str(), input.c_str());
    std::fflush(stderr);
    std::abort();
}

// Builds the process state once. Standard output goes nowhere: the program's replies are not
// the subject, and the fuzzer reports on the error output.
inline void setUp() {
    if (Main::Tolvik != nullptr) return;
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) ::dup2(devnull, 1);
    // Small tables keep a new game cheap; the table size is not what is under test.
    Global::HASHSIZE = 1 << 12;
    Main::Tolvik = new Board();
    Main::Tolvik->newGame();
    // A search polls an input that never has a line, so only its depth ends it.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::abort();
    Main::reader = new LineReader(pipeEnds[0]);
    Main::theSearch = new Engine(Main::Tolvik);
    HistoryWriter::setAlgebraicNotes();
    startPosition() = Board::snapshot();
}

// The initial position with an empty record and repetition table; the hash tables stay.
inline void freshGame() {
    Board::restore(startPosition());
    HistoryWriter::history.clear();
    std::fill(Board::repTable->table.begin(), Board::repTable->table.end(), 0);
}

// An input is text for the initial position, or a FEN line followed by it. Sets up the FEN
// and returns the rest in text; false when the FEN is refused (nothing to replay then).
inline bool setUpFromInput(const std::string& input, std::string& text) {
    freshGame();
    text = input;
    size_t newline = input.find('\n');
    if (newline == std::string::npos) return true;
    try {
        Board::acceptFen(input.substr(0, newline));
    } catch (const BoardError&) {
        return false;
    }
    text = input.substr(newline + 1);
    return true;
}

inline bool repetitionTableEmpty() {
    const std::vector<int>& t = Board::repTable->table;
    return std::all_of(t.begin(), t.end(), [](int k) { return k == 0; });
}

// Board consistency (also checked after every move in this build) and a full take-back:
// undoAll must return to the set-up position with nothing left in the record or the table.
inline void checkTakeBack(const Board::Snapshot& setUp, const std::string& input) {
    std::string fault = Board::consistencyFault();
    if (!fault.empty()) fail("inconsistent board: " + fault, input);
    Main::Tolvik->undoAll();
    if (!(Board::snapshot() == setUp)) fail("undoAll did not return to the set-up position", input);
    if (!HistoryWriter::history.empty()) fail("undoAll left entries in the game record", input);
    if (!repetitionTableEmpty()) fail("undoAll left keys in the repetition table", input);
}

}  // namespace fuzz
