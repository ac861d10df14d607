#include "app/Main.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/LineReader.h"
#include "board/Board.h"
#include "board/Decimal.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "search/SearchThreads.h"

Board* Main::Tolvik = nullptr;
Engine* Main::theSearch = nullptr;
LineReader* Main::reader = nullptr;
std::string Main::cmd;
int (*Main::launchWindow)(int, char**) = nullptr;

namespace {

// GUIs read a pipe: every line goes out at once.
void say(std::ostream& out, const std::string& text) { out << text << '\n' << std::flush; }

bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// Blanks and control characters off both ends.
std::string trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') first++;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') last--;
    return text.substr(first, last - first);
}

// The text from a keyword offset on; a line too short to hold it is refused.
std::string textFrom(const std::string& line, size_t at, const char* what) {
    if (at > line.size()) throw std::invalid_argument(std::string("no ") + what + " in \"" + line + "\"");
    return line.substr(at);
}

int number(const std::string& text, const char* what) {
    try {
        return parseDecimalInt(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(std::string(what) + " is not a number: \"" + text + "\"");
    }
}

// A depth for perft or divide: a number of plies, never negative, never deeper than can be counted.
int depthOf(const std::string& line, size_t keywordLength, const char* what) {
    int depth = number(trim(textFrom(line, keywordLength, what)), what);
    if (depth < 0) throw std::invalid_argument(std::string(what) + " must not be negative");
    if (depth > Main::COUNT_DEPTH_MAX)
        throw std::invalid_argument(std::string(what) + " must be at most " + std::to_string(Main::COUNT_DEPTH_MAX));
    return depth;
}

// The standard initial position with no move made.
bool atInitialPosition() {
    return std::equal(Board::piece_in_square, Board::piece_in_square + 64, Board::init) && Board::turn == -1 &&
           Board::wCastle == 7 && Board::bCastle == 7 && Board::passantW == -1 && Board::passantB == -1 &&
           Board::drawCount == 0 && Board::moveCount == 0;
}

// One line: line breaks inside an error text would split the reply.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace

// ---------------------------------------------------------------- start-up

int Main::main(int argc, char** argv) {
    Tolvik = new Board();
    Tolvik->newGame();
    reader = new LineReader(0);
    theSearch = new Engine(Tolvik);
    HistoryWriter::setAlgebraicNotes();
    printGreeting(std::cout);

    // The mode prompt: only the exact words count.
    while (true) {
        if (!reader->readLine(cmd)) return 0;
        if (cmd == "uci" || cmd == "launch") break;
    }
    say(std::cout, "plus 7 is " + std::to_string(Global::plus7[4]));
    if (cmd == "uci") uci(std::cout);
    else if (launchWindow != nullptr) return launchWindow(argc, argv);
    else say(std::cout, "info string the window is not built yet");
    return 0;
}

void Main::printGreeting(std::ostream& out) {
    say(out, "*****************TOLVIK CHESS***************");
    say(out, "*****************version 1.00***************");
    say(out, "to play in UCI mode type \"uci\"");
    say(out, "to launch GUI type \"launch\"");
}

// ---------------------------------------------------------------- command loop

void Main::uci(std::ostream& out) {
    say(out, "id name Tolvik");
    say(out, "id author the Tolvik developers");
    say(out, "option name Hash type spin default 8 min 8 max 512");
    say(out, "option name Threads type spin default 1 min 1 max " + std::to_string(SearchThreads::MAX_THREADS));
    say(out, "option name Selective Search type check default false");
    say(out, "uciok");
    while (true) {
        std::string line;
        if (!reader->readLine(line)) {
            say(out, "info string end of input");
            return;
        }
        if (!handleCommand(line, out)) return;
    }
}

bool Main::handleCommand(const std::string& line, std::ostream& out) {
    cmd = line;
    if (line == "quit") return false;
    try {
        dispatch(line, out);
    } catch (const std::exception& e) {
        say(out, "info string " + oneLine(e.what()));
    }
    return true;
}

void Main::dispatch(const std::string& line, std::ostream& out) {
    // Command prefixes never overlap, so the first match is the only one.
    if (line == "isready") say(out, "readyok");
    else if (startsWith(line, "perft")) perft(line, out);
    else if (startsWith(line, "divide")) divide(line);
    else if (startsWith(line, "position")) position(line);
    else if (startsWith(line, "setoption")) setoption(line, out);
    else if (startsWith(line, "go")) go(line, out);
    else if (line == "ucinewgame") {
        Tolvik->newGame();
        Engine::resetHash();
        SearchThreads::clearHelperTables();
    }
}

// ---------------------------------------------------------------- commands

void Main::perft(const std::string& line, std::ostream& out) {
    int depth = depthOf(line, 5, "perft depth");
    theSearch->perft = 0;
    theSearch->Perft(Board::turn, depth);
    say(out, "Perft value is " + std::to_string(theSearch->perft));
}

void Main::divide(const std::string& line) {
    theSearch->Divide(depthOf(line, 6, "divide depth"));
    std::cout << std::flush;  // the per-move lines must reach the GUI now
}

void Main::position(const std::string& line) {
    size_t movesAt = line.find("moves");
    bool hasMoves = movesAt != std::string::npos;
    std::string moves = hasMoves ? line.substr(movesAt + 5) : "";

    // The start position: back to the game's first position, or a new game after a FEN set-up.
    if (line.find("startpos") != std::string::npos) {
        Tolvik->undoAll();
        if (!atInitialPosition()) Tolvik->newGame();
        if (hasMoves) HistoryWriter::acceptMoves(moves);
        return;
    }

    // A FEN, checked whole before anything changes: a rejected FEN leaves the position untouched,
    // so a trial set-up followed by a restore proves it before the game is taken back.
    size_t fenAt = line.find("fen");
    if (fenAt == std::string::npos) throw std::invalid_argument("position needs startpos or fen");
    size_t fenStart = fenAt + 4;
    size_t fenEnd = hasMoves ? (movesAt > 0 ? movesAt - 1 : 0) : line.size();
    if (fenStart > fenEnd) throw std::invalid_argument("position has no FEN");
    std::string fen = line.substr(fenStart, fenEnd - fenStart);
    if (!hasMoves) {
        Board::acceptFen(fen);
        return;
    }
    Board::Snapshot before = Board::snapshot();
    Board::acceptFen(fen);
    Board::restore(before);
    Tolvik->undoAll();
    Board::acceptFen(fen);
    HistoryWriter::acceptMoves(moves);
}

void Main::setoption(const std::string& line, std::ostream& out) {
    if (line.find("Selective Search") != std::string::npos) {
        Engine::selective = checkOption(line);
        return;
    }
    if (line.find("name Threads") != std::string::npos) {
        size_t valueAt = line.find("value");
        if (valueAt == std::string::npos) throw std::invalid_argument("setoption Threads has no value");
        int threads = std::clamp(number(trim(line.substr(valueAt + 5)), "Threads value"), 1, SearchThreads::MAX_THREADS);
        SearchThreads::resize(threads);
        return;
    }
    if (line.find("Hash") == std::string::npos) {
        say(out, "info string option not recognized");
        return;
    }
    int size = hashOption(line);

    // A table that cannot be allocated leaves the old size in force.
    int oldSlots = Global::HASHSIZE;
    Global::HASHSIZE = size << HASH_SLOTS_SHIFT;
    try {
        Engine::resetHash();
    } catch (...) {
        Global::HASHSIZE = oldSlots;
        Engine::resetHash();
        throw;
    }
    say(out, "info string hashsize is " + std::to_string(size));
}

int Main::hashOption(const std::string& line) {
    size_t valueAt = line.find("value");
    if (valueAt == std::string::npos) throw std::invalid_argument("setoption Hash has no value");
    return std::clamp(number(trim(line.substr(valueAt + 5)), "Hash value"), HASH_MIN, HASH_MAX);
}

bool Main::checkOption(const std::string& line) {
    size_t valueAt = line.find("value");
    if (valueAt == std::string::npos) throw std::invalid_argument("setoption has no value: \"" + line + "\"");
    std::string value = trim(line.substr(valueAt + 5));
    if (value == "true") return true;
    if (value == "false") return false;
    throw std::invalid_argument("a check option takes true or false: \"" + value + "\"");
}

// ---------------------------------------------------------------- go

Main::GoLimits Main::goLimits(const std::string& line, int turn, std::string& complaint) {
    GoLimits limits;
    complaint.clear();
    std::istringstream words(line);
    std::string word;
    words >> word;  // "go"

    // Words and values in any order; a value that is no number is named and the search runs at once.
    int depth = 0, movetime = 0, wtime = 0, btime = 0, winc = 0, binc = 0, nodes = 0;
    bool hasDepth = false, hasMovetime = false, hasInfinite = false, hasWtime = false, hasBtime = false;
    bool hasNodes = false;
    auto value = [&](const std::string& key, int& into) {
        std::string text;
        if (!(words >> text)) {
            if (complaint.empty()) complaint = "go " + key + " has no value";
            return false;
        }
        try {
            into = parseDecimalInt(text);
            return true;
        } catch (const std::invalid_argument&) {
            if (complaint.empty()) complaint = "go " + key + " value is not a number: \"" + text + "\"";
            return false;
        }
    };
    int ignored;
    while (words >> word) {
        if (word == "depth") hasDepth = value(word, depth);
        else if (word == "movetime") hasMovetime = value(word, movetime);
        else if (word == "wtime") hasWtime = value(word, wtime);
        else if (word == "btime") hasBtime = value(word, btime);
        else if (word == "winc") value(word, winc);
        else if (word == "binc") value(word, binc);
        else if (word == "nodes") hasNodes = value(word, nodes);
        else if (word == "movestogo" || word == "mate") value(word, ignored);
        else if (word == "infinite") hasInfinite = true;
        // "ponder", "searchmoves" and its moves, and anything unknown are passed over.
    }

    if (!complaint.empty()) {
        limits.time = 0;  // the smallest budget: the first legal move, at once
    } else if (hasDepth) {
        limits.depth = depth;
        limits.time = 9999999;
    } else if (hasMovetime) {
        limits.time = std::max(movetime, 0);
    } else if (hasInfinite) {
        limits.infinite = true;
        limits.time = 1000;
    } else if (hasWtime || hasBtime) {
        int left = turn == 1 ? (hasBtime ? btime : 0) : (hasWtime ? wtime : 0);
        int inc = turn == 1 ? binc : winc;
        if (Engine::selective) {
            limits.time = Engine::hardBudget(left, inc);
            limits.soft = Engine::softBudget(left, inc);
        } else {
            limits.time = Engine::clockBudget(left, inc);
        }
    } else if (hasNodes) {
        limits.time = 9999999;
        limits.nodes = std::max(nodes, 1);
    } else {
        limits.infinite = true;  // a bare "go" searches until "stop"
        limits.time = 1000;
    }
    return limits;
}

void Main::go(const std::string& line, std::ostream& out) {
    std::string complaint;
    GoLimits limits = goLimits(line, Board::turn, complaint);
    if (!complaint.empty()) say(out, "info string " + oneLine(complaint));
    Engine::nodeLimit = limits.nodes;
    std::string best;
    try {
        best = theSearch->search(limits.infinite, limits.depth, limits.time, limits.soft);
    } catch (...) {
        Engine::nodeLimit = 0;
        throw;
    }
    Engine::nodeLimit = 0;
    say(out, "bestmove " + best);
}
