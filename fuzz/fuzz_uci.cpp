// A whole console session: each input line goes to Main::handleCommand, from the initial position.
// Searches and tree counts are kept small so every input finishes quickly: a "go" line is
// parsed as sent but searched as "go depth 2", perft and divide deeper than 3 and Hash sizes
// above 8 are passed over. A refused line (one "info string" reply) must leave the position,
// the game record, the repetition table and the Hash size as they were.

#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "board/Decimal.h"

namespace {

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
    int hashSize;
    bool operator==(const State&) const = default;
};
State state() { return {Board::snapshot(), HistoryWriter::history, Board::repTable->table, Global::HASHSIZE}; }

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
    Global::HASHSIZE = 1 << 12;
    Engine::resetHash();
    std::fill(&Engine::Hist[0][0], &Engine::Hist[0][0] + 64 * 64, 0);
    std::fill(&Engine::Hist2[0][0], &Engine::Hist2[0][0] + 64 * 64, 0);
    std::fill(&Engine::killerMoves[0][0], &Engine::killerMoves[0][0] + Engine::MAX_PLY * 2, 0);

    // Lines as the console reader cuts them: at a line feed, a carriage return or both.
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < input.size(); i++) {
        char c = input[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') i++;
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);

    for (std::string line : lines) {
        if (startsWith(line, "go")) {
            std::string complaint;
            Main::goLimits(line, Board::turn, complaint);
            line = "go depth 2";
        } else if ((startsWith(line, "perft") && tooDeep(line, 5)) || (startsWith(line, "divide") && tooDeep(line, 6))) {
            continue;
        } else if (startsWith(line, "setoption") && line.find("Hash") != std::string::npos) {
            try {
                if (Main::hashOption(line) > 8) continue;
            } catch (const std::exception&) {
            }
        }
        State before = state();
        std::ostringstream reply;
        if (!Main::handleCommand(line, reply)) break;
        std::string text = reply.str();
        // A refusal is one line; a move list that stops at a bad move keeps the moves before it.
        bool refused = startsWith(text, "info string ") && !startsWith(text, "info string hashsize is") &&
                       !startsWith(line, "go") && text.find("cannot play move") == std::string::npos;
        if (refused) {
            if (std::count(text.begin(), text.end(), '\n') != 1) fuzz::fail("a refusal of more than one line: " + text, input);
            if (!(state() == before)) fuzz::fail("a refused line changed the state: " + line, input);
        }
        std::string fault = Board::consistencyFault();
        if (!fault.empty()) fuzz::fail("inconsistent board after \"" + line + "\": " + fault, input);
    }
    return 0;
}
