// A whole console session: each input line goes to Main::handleCommand, from the initial position
// with every option at its default. While a search or a count runs it takes the following lines
// as the console would: "stop", "ponderhit" and "quit" reach it, "isready" is answered, and every
// other line waits until it has answered.
// Searches and tree counts are kept small so every input finishes quickly: a "go" line is
// parsed as sent but searched as "go depth 2" ("go ponder depth 2" when pondering; "go infinite"
// and a bare "go" as sent, ended by the next "stop" or the end of the input; a "mate" and a
// "searchmoves" list are kept), and these are
// passed over: perft and divide deeper than 3, Hash sizes above 8, MultiPV above MULTI_PV_MAX,
// Threads above THREADS_MAX, more than MAX_RESIZES thread changes and more than MAX_CLEARS
// Clear Hash lines per input. A refused line (one "info string" reply) must leave the position,
// the game record, the repetition table and the options as they were, and every "go" answers.

#include <deque>
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "app/Options.h"
#include "app/Words.h"
#include "board/Decimal.h"
#include "search/SearchOptions.h"
#include "search/SearchThreads.h"

namespace {

constexpr int THREADS_MAX = 3;   // helpers cost a thread and their caches each
constexpr int MAX_RESIZES = 2;   // and are made anew at each change
constexpr int MULTI_PV_MAX = 4;  // each line is a search of its own
constexpr int MAX_CLEARS = 1;    // Clear Hash empties the large evaluation tables

bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

std::string trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') first++;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') last--;
    return text.substr(first, last - first);
}

// perft/divide lines that would count a deep tree.
bool tooDeep(const std::string& line, size_t keyword) {
    try {
        return parseDecimalInt(trimmed(line.substr(keyword))) > 3;
    } catch (const std::exception&) {
        return false;  // refused by the command itself
    }
}

struct State {
    Board::Snapshot position;
    std::vector<std::string> record;
    std::vector<int> repetitions;
    int hashSize, threads, multiPv, moveOverhead, elo;
    bool ponder, analyseMode, selective, limitStrength;
    bool operator==(const State&) const = default;
};
State state() {
    return {Board::snapshot(),      HistoryWriter::history,     Board::repTable->table,
            Global::HASHSIZE,       SearchThreads::count(),     SearchOptions::multiPv,
            SearchOptions::moveOverhead, SearchOptions::elo,   SearchOptions::ponder,
            SearchOptions::analyseMode, Engine::selective,     SearchOptions::limitStrength};
}

// Every option as a fresh process has it.
void defaultOptions() {
    SearchOptions::multiPv = 1;
    SearchOptions::analyseMode = false;
    SearchOptions::moveOverhead = SearchOptions::MOVE_OVERHEAD_DEFAULT;
    SearchOptions::ponder = false;
    Engine::selective = false;
    SearchOptions::limitStrength = false;
    SearchOptions::elo = SearchOptions::ELO_DEFAULT;
    if (SearchThreads::count() != 1) SearchThreads::resize(1);
}

// The input as the console sees it: lines not yet read, and those a search set aside.
struct Console {
    std::deque<std::string> unread;
    std::vector<std::string> held;
    bool quit = false;
};
Console* console = nullptr;

// What a running search or count hears: the next control line, with the other lines before it
// set aside; at the end of the input there is nothing more to wait for.
Engine::SearchInput poll(bool) {
    while (!console->unread.empty()) {
        std::string line = std::move(console->unread.front());
        console->unread.pop_front();
        std::vector<std::string> words = Words::split(line);
        if (Words::isOnly(words, "stop")) return Engine::SearchInput::Stop;
        if (Words::isOnly(words, "ponderhit")) return Engine::SearchInput::PonderHit;
        if (Words::isOnly(words, "quit")) {
            console->quit = true;
            return Engine::SearchInput::Stop;
        }
        if (!Words::isOnly(words, "isready")) console->held.push_back(line);
    }
    return Engine::SearchInput::Ended;
}

// The line searched for a "go" line.
std::string searchedGo(const std::string& line) {
    std::vector<std::string> words = Words::split(line);
    bool ponder = false, infinite = words.size() == 1;
    for (const std::string& w : words) {
        ponder |= w == "ponder";
        infinite |= w == "infinite";
    }
    if (infinite) return line;
    // What the search looks for stays: a mate, and the root moves it may play.
    std::string kept;
    auto searchmoves = std::find(words.begin(), words.end(), "searchmoves");
    for (auto w = words.begin(); w != words.end(); ++w) {
        if (*w == "mate" && w + 1 != words.end()) kept += " mate " + *(w + 1);
    }
    if (searchmoves != words.end()) kept += " " + Words::join(words, static_cast<size_t>(searchmoves - words.begin()));
    return (ponder ? "go ponder depth 2" : "go depth 2") + kept;
}

// The option a setoption line names, if any, and the value it asks for.
const Options::Option* optionOf(const std::string& line, int& value) {
    std::string text;
    const Options::Option* option = nullptr;
    try {
        option = Options::find(line, text);
        if (option != nullptr) value = Options::valueOf(*option, text);
    } catch (const std::exception&) {
        return nullptr;  // refused by the command itself
    }
    return option;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    // A new game without clearing the large evaluation tables (their entries depend only on
    // the position); the search tables that steer move ordering start empty, so an input
    // replays the same way.
    fuzz::freshGame();
    defaultOptions();
    Global::HASHSIZE = 1 << 12;
    Engine::resetHash();
    std::fill(&Engine::Hist[0][0], &Engine::Hist[0][0] + 64 * 64, 0);
    std::fill(&Engine::Hist2[0][0], &Engine::Hist2[0][0] + 64 * 64, 0);
    std::fill(&Engine::killerMoves[0][0], &Engine::killerMoves[0][0] + Engine::MAX_PLY * 2, 0);

    // Lines as the console reader cuts them: at a line feed, a carriage return or both.
    Console session;
    std::string current;
    for (size_t i = 0; i < input.size(); i++) {
        char c = input[i];
        if (c == '\r' || c == '\n') {
            session.unread.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') i++;
        } else {
            current += c;
        }
    }
    if (!current.empty()) session.unread.push_back(current);
    console = &session;
    Engine::input = &poll;

    int resizes = 0, clears = 0;
    while (!session.unread.empty() && !session.quit) {
        std::string line = std::move(session.unread.front());
        session.unread.pop_front();
        bool go = Words::split(line).size() > 0 && Words::split(line)[0] == "go";
        if (go) {
            std::string complaint;
            Main::goLimits(line, Board::turn, complaint);
            line = searchedGo(line);
        } else if ((startsWith(line, "perft") && tooDeep(line, 5)) || (startsWith(line, "divide") && tooDeep(line, 6))) {
            continue;
        } else if (startsWith(line, "setoption")) {
            int value = 0;
            const Options::Option* option = optionOf(line, value);
            std::string name = option != nullptr ? option->name : "";
            if ((name == "Hash" && value > 8) || (name == "MultiPV" && value > MULTI_PV_MAX)) continue;
            if (name == "Threads" && (value > THREADS_MAX || (value != SearchThreads::count() && resizes++ >= MAX_RESIZES)))
                continue;
            if (name == "Clear Hash" && clears++ >= MAX_CLEARS) continue;
        }
        State before = state();
        std::ostringstream reply;
        bool goOn = Main::handleCommand(line, reply);
        // What a search set aside runs next, in the order it came.
        session.unread.insert(session.unread.begin(), session.held.begin(), session.held.end());
        session.held.clear();
        if (!goOn) break;
        std::string text = reply.str();
        // A refusal is one line; a move list that stops at a bad move keeps the moves before it.
        bool refused = startsWith(text, "info string ") && !startsWith(text, "info string hashsize is") &&
                       !go && text != "info string perft stopped\n" &&
                       text.find("cannot play move") == std::string::npos;
        if (refused) {
            if (std::count(text.begin(), text.end(), '\n') != 1) fuzz::fail("a refusal of more than one line: " + text, input);
            if (!(state() == before)) fuzz::fail("a refused line changed the state: " + line, input);
        }
        if (go && text.find("bestmove ") == std::string::npos)
            fuzz::fail("a go line without a bestmove: " + line, input);
        std::string fault = Board::consistencyFault();
        if (!fault.empty()) fuzz::fail("inconsistent board after \"" + line + "\": " + fault, input);
    }
    Engine::input = nullptr;
    console = nullptr;
    return 0;
}
