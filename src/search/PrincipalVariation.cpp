/*
 * Extends a search's collected line with moves from the transposition table and samples how full
 * that table is. The walk plays each move on the shared board, because the next table lookup goes
 * by the hash of the position just reached, and takes them all back before returning. It therefore
 * needs the board at the root when called.
 */
#include "search/PrincipalVariation.h"

#include <algorithm>

#include "board/Board.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"
#include "search/SearchThreads.h"

namespace PrincipalVariation {

namespace {

constexpr int SAMPLED_ENTRIES = 1000;  // hashfull looks at this many entries from the start

}  // namespace

int storedMove() {
    if (!Engine::HashTable) return 0;
    int index = Engine::HashTable->remainder(Board::hashValue);
    int stored[2];
    int count = Engine::getHashMoves(index, stored);
    for (int i = 0; i < count; i++) {
        // The fit test comes first, so the legality test only sees moves that match the pieces on
        // the board.
        if (Engine::fitsPosition(Board::turn, stored[i]) && Engine::isLegal(stored[i])) return stored[i];
    }
    return 0;
}

int walk(const int* start, int startLength, int* line, int room) {
    if (room <= 0 || startLength <= 0) return 0;
    int seen[MAX_LENGTH + 1];
    int length = 0;
    room = std::min(room, MAX_LENGTH);
    // The root counts as seen too, so a line that returns to it also stops.
    seen[0] = Board::hashValue2;
    Engine::Tolvik->makeMove(start[0], false, false);
    line[length++] = start[0];
    while (length < room) {
        seen[length] = Board::hashValue2;
        int move = 0;
        if (length < startLength) {
            // A collected move that is not legal here ends the collected part.
            if (Engine::isLegal(start[length])) move = start[length];
            else startLength = length;
        }
        if (move == 0) move = storedMove();
        if (move == 0) break;
        Engine::Tolvik->makeMove(move, false, false);
        // A cycle of stored moves would run on for ever.
        if (std::find(seen, seen + length + 1, Board::hashValue2) != seen + length + 1) {
            Engine::Tolvik->unMake(move, false, false);
            break;
        }
        line[length++] = move;
    }
    // Newest first, since each unMake expects the position its move led to; a move that closed a
    // cycle is already back and not in line.
    for (int i = length - 1; i >= 0; i--) Engine::Tolvik->unMake(line[i], false, false);
    return length;
}

std::string text(const int* line, int length) {
    std::string out;
    for (int i = 0; i < length; i++) {
        if (i > 0) out += ' ';
        out += HistoryWriter::moveText(line[i]);
    }
    return out;
}

int hashfull(int age) {
    const TransTable& table = *Engine::HashTable;
    int entries = std::min(SAMPLED_ENTRIES, table.size * 2);
    if (entries == 0) return 0;
    int used = 0;
    for (int e = 0; e < entries; e++) {
        // Two entries share an index, at offsets 0 and 4: entry 5 is index 2, offset 4.
        int index = e / 2, offset = (e % 2) * 4;
        if (table.isWritten(index, offset) && table.getAge(index, offset) == age) used++;
    }
    // Scaled by the entries looked at, so 75 used of 300 gives 250.
    return used * 1000 / entries;
}

}  // namespace PrincipalVariation
