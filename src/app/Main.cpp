#include "app/Main.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/ConsoleCommands.h"
#include "app/InputQueue.h"
#include "app/LineReader.h"
#include "app/Options.h"
#include "app/UciListener.h"
#include "app/Words.h"
#include "board/Board.h"
#include "board/Decimal.h"
#include "board/RepetitionTable.h"
#include "board/Types.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "search/Say.h"
#include "search/Score.h"
#include "search/SearchThreads.h"

Board* Main::Tolvik = nullptr;
Engine* Main::theSearch = nullptr;
LineReader* Main::reader = nullptr;
std::string Main::cmd;
bool Main::positionRefused = false;
int (*Main::launchWindow)(int, char**) = nullptr;

namespace {

// The time an infinite search is started with: it has no deadline, but its polls are paced by it.
constexpr int INFINITE_PACE_TIME = 1000;

int number(const std::string& text, const char* what) {
    try {
        return parseDecimalInt(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(std::string(what) + " is not a number: \"" + text + "\"");
    }
}

// A depth for perft or divide, the one word after the command: a number of plies, never
// negative, never deeper than can be counted.
int depthOf(const std::vector<std::string>& words, const char* what) {
    int depth = number(Words::join(words, 1), what);
    if (depth < 0) throw std::invalid_argument(std::string(what) + " must not be negative");
    if (depth > Main::COUNT_DEPTH_MAX)
        throw std::invalid_argument(std::string(what) + " must be at most " + std::to_string(Main::COUNT_DEPTH_MAX));
    return depth;
}

// The standard initial position with no move made.
bool atInitialPosition() {
    return std::equal(Board::piece_in_square, Board::piece_in_square + 64, Board::init) && Board::turn == WHITE &&
           Board::wCastle == BOTH_SIDES && Board::bCastle == BOTH_SIDES && Board::passantW == -1 && Board::passantB == -1 &&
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

    // The mode prompt: only the exact words count, whatever blanks surround them.
    while (true) {
        if (!reader->readLine(cmd)) return 0;
        std::vector<std::string> words = Words::split(cmd);
        if (Words::isOnly(words, "uci") || Words::isOnly(words, "launch")) {
            cmd = words[0];
            break;
        }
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
    Options::announce(out);
    say(out, "uciok");

    // The loop owns the input; a running search reaches it through the engine's input callback.
    InputQueue queue(*reader, out);
    InputQueue::current = &queue;
    Engine::input = &InputQueue::pollCurrent;
    while (true) {
        std::string line;
        if (!queue.next(line)) {
            say(out, "info string end of input");
            break;
        }
        if (!handleCommand(line, out) || queue.quitRequested()) break;
    }
    Engine::input = nullptr;
    InputQueue::current = nullptr;
}

bool Main::handleCommand(const std::string& line, std::ostream& out) {
    cmd = line;
    std::vector<std::string> words = Words::split(line);
    if (Words::isOnly(words, "quit")) return false;
    try {
        dispatch(words, line, out);
    } catch (const std::exception& e) {
        say(out, "info string " + oneLine(e.what()));
    }
    return true;
}

void Main::dispatch(const std::vector<std::string>& words, const std::string& line, std::ostream& out) {
    if (words.empty()) return;
    const std::string& command = words[0];
    if (Words::isOnly(words, "isready")) say(out, "readyok");
    else if (command == "perft") perft(line, out);
    else if (command == "divide") divide(line);
    else if (command == "position") position(line);
    else if (command == "setoption") setoption(line, out);
    else if (command == "go") go(line, out);
    else if (Words::isOnly(words, "d")) ConsoleCommands::showBoard(out);
    else if (Words::isOnly(words, "eval")) ConsoleCommands::showEval(out);
    else if (Words::isOnly(words, "help")) ConsoleCommands::showHelp(out);
    else if (Words::isOnly(words, "ucinewgame")) {
        Tolvik->newGame();
        SearchThreads::clearHelperTables();
    }
}

// ---------------------------------------------------------------- commands

void Main::perft(const std::string& line, std::ostream& out) {
    int depth = depthOf(Words::split(line), "perft depth");
    theSearch->perft = 0;
    Engine::countStop = false;
    theSearch->Perft(Board::turn, depth);
    if (Engine::countStop) say(out, "info string perft stopped");
    else say(out, "Perft value is " + std::to_string(theSearch->perft));
}

void Main::divide(const std::string& line) {
    theSearch->Divide(depthOf(Words::split(line), "divide depth"));
    if (Engine::countStop) std::cout << "info string divide stopped\n";
    std::cout << std::flush;  // the per-move lines must reach the GUI now
}

void Main::position(const std::string& line) {
    // Until a line is taken, "go" has no position the GUI believes in.
    positionRefused = true;
    setUpPosition(Words::split(line));
    positionRefused = false;
}

void Main::setUpPosition(const std::vector<std::string>& words) {
    auto movesAt = std::find(words.begin(), words.end(), "moves");
    bool hasMoves = movesAt != words.end();
    size_t movesIndex = static_cast<size_t>(movesAt - words.begin());
    std::string moves = hasMoves ? Words::join(words, movesIndex + 1) : "";
    if (words.size() < 2) throw std::invalid_argument("position needs startpos or fen");

    // The start position: back to the game's first position, or a new game after a FEN set-up.
    if (words[1] == "startpos") {
        Tolvik->undoAll();
        if (!atInitialPosition()) Tolvik->newGame();
        forgetEarlierGames();
        if (hasMoves) HistoryWriter::acceptMoves(moves);
        return;
    }

    // A FEN, checked whole before anything changes: a rejected FEN leaves the position untouched,
    // so a trial set-up followed by a restore proves it before the game is taken back.
    if (words[1] != "fen") throw std::invalid_argument("position needs startpos or fen");
    std::string fen = Words::join(words, 2, movesIndex);
    Board::Snapshot before = Board::snapshot();
    Board::acceptFen(fen);
    Board::restore(before);
    Tolvik->undoAll();
    Board::acceptFen(fen);
    forgetEarlierGames();
    if (hasMoves) HistoryWriter::acceptMoves(moves);
}

void Main::forgetEarlierGames() {
    std::fill(Board::repTable->table.begin(), Board::repTable->table.end(), 0);
    HistoryWriter::history.clear();
}

void Main::setoption(const std::string& line, std::ostream& out) { Options::set(line, out); }

int Main::hashOption(const std::string& line) {
    std::string value;
    const Options::Option* option = Options::find(line, value);
    if (option == nullptr || std::string(option->name) != "Hash") throw std::invalid_argument("not the Hash option");
    return Options::valueOf(*option, value);
}

// ---------------------------------------------------------------- go

Main::GoLimits Main::goLimits(const std::string& line, int turn, std::string& complaint) {
    GoLimits limits;
    limits.time = 0;
    complaint.clear();
    std::istringstream words(line);
    std::string word;
    words >> word;  // "go"

    // Words and values in any order; a value that is no number is named and the search runs at once.
    int depth = 0, movetime = 0, wtime = 0, btime = 0, winc = 0, binc = 0, nodes = 0, movesToGo = 0, mate = 0;
    bool hasDepth = false, hasMovetime = false, hasInfinite = false, hasWtime = false, hasBtime = false;
    bool hasNodes = false, hasMate = false;
    auto value = [&](const std::string& key, int& into) {
        std::string text;
        if (!(words >> text)) {
            if (complaint.empty()) complaint = "go " + key + " has no value";
            return false;
        }
        try {
            into = parseDecimalIntSaturated(text);
            return true;
        } catch (const std::invalid_argument&) {
            if (complaint.empty()) complaint = "go " + key + " value is not a number: \"" + text + "\"";
            return false;
        }
    };
    while (words >> word) {
        if (word == "depth") hasDepth = value(word, depth);
        else if (word == "movetime") hasMovetime = value(word, movetime);
        else if (word == "wtime") hasWtime = value(word, wtime);
        else if (word == "btime") hasBtime = value(word, btime);
        else if (word == "winc") value(word, winc);
        else if (word == "binc") value(word, binc);
        else if (word == "nodes") hasNodes = value(word, nodes);
        else if (word == "movestogo") value(word, movesToGo);
        else if (word == "mate") hasMate = value(word, mate) && mate > 0;
        else if (word == "infinite") hasInfinite = true;
        else if (word == "ponder") limits.ponder = true;
        // "searchmoves" and its moves (read by rootMoves), and anything unknown are passed over.
    }
    if (hasMate) limits.mate = mate;
    limits.movesToGo = std::max(movesToGo, 0);

    if (!complaint.empty()) {
        limits.time = 0;  // the smallest budget: the first legal move, at once
    } else if (hasDepth) {
        limits.depth = depth;
        limits.time = Score::UNLIMITED_TIME;
    } else if (hasMovetime) {
        limits.time = std::max(movetime, 0);
    } else if (hasInfinite) {
        limits.infinite = true;
        limits.time = INFINITE_PACE_TIME;
    } else if (hasWtime || hasBtime) {
        int left = turn == BLACK ? (hasBtime ? btime : 0) : (hasWtime ? wtime : 0);
        int inc = turn == BLACK ? binc : winc;
        if (Engine::selective) {
            limits.time = Engine::hardBudget(left, inc, limits.movesToGo);
            limits.soft = Engine::softBudget(left, inc, limits.movesToGo);
        } else {
            limits.time = Engine::clockBudget(left, inc, limits.movesToGo);
        }
    } else if (hasNodes) {
        limits.time = Score::UNLIMITED_TIME;
        limits.nodes = std::max(nodes, 1);
    } else if (hasMate) {
        limits.time = Score::UNLIMITED_TIME;  // until the mate is proven, the depth runs out, or "stop"
    } else {
        limits.infinite = true;  // a bare "go" searches until "stop"
        limits.time = INFINITE_PACE_TIME;
    }
    return limits;
}

void Main::go(const std::string& line, std::ostream& out) {
    if (positionRefused) {
        say(out, "info string no position to search: the last position line was refused");
        say(out, "bestmove 0000");
        return;
    }
    std::string complaint;
    GoLimits limits = goLimits(line, Board::turn, complaint);
    if (!complaint.empty()) say(out, "info string " + oneLine(complaint));
    limits.searchMoves = rootMoves(line, out);
    UciListener listener(out, Engine::input);
    int before = Board::getCount();
    theSearch->search(limits, listener);
    // The move is the GUI's to play: a "go" with no new position searches the same one again.
    if (Board::getCount() > before) Tolvik->unMake(Board::boardMoves[Board::getCount() - 1], true, true);
}

std::vector<int> Main::rootMoves(const std::string& line, std::ostream& out) {
    std::vector<std::string> words = Words::split(line);
    auto at = std::find(words.begin(), words.end(), "searchmoves");
    if (at == words.end()) return {};
    static const char* const KEYWORDS[] = {"depth", "movetime", "wtime", "btime", "winc", "binc",
                                           "nodes", "movestogo", "mate", "infinite", "ponder"};
    std::vector<int> moves;
    bool listed = false;
    for (++at; at != words.end() && std::find(std::begin(KEYWORDS), std::end(KEYWORDS), *at) == std::end(KEYWORDS); ++at) {
        listed = true;
        int move = 0;
        try {
            move = HistoryWriter::coordinateToMove(*at);
        } catch (const std::exception&) {
            move = 0;
        }
        if (move != 0 && Engine::isLegal(move)) moves.push_back(move);
        else say(out, "info string searchmoves: " + oneLine(*at) + " is not a legal move here; left out");
    }
    if (listed && moves.empty()) say(out, "info string searchmoves: no legal move listed; every move is searched");
    return moves;
}
