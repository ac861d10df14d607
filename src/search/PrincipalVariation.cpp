#include "search/PrincipalVariation.h"

#include <algorithm>
#include <atomic>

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
    int index = Board::hashValue % Engine::HashTable->size;
    int stored[2];
    int count = Engine::getHashMoves(index, stored);
    for (int i = 0; i < count; i++) {
        if (Engine::fitsPosition(Board::turn, stored[i]) && Engine::isLegal(stored[i])) return stored[i];
    }
    return 0;
}

int walk(int first, int* line, int room) {
    if (room <= 0) return 0;
    int seen[MAX_LENGTH + 1];
    int length = 0;
    room = std::min(room, MAX_LENGTH);
    seen[0] = Board::hashValue2;
    Engine::Tolvik->makeMove(first, false, false);
    line[length++] = first;
    while (length < room) {
        seen[length] = Board::hashValue2;
        int move = storedMove();
        if (move == 0) break;
        Engine::Tolvik->makeMove(move, false, false);
        // A cycle of stored moves would run on for ever.
        if (std::find(seen, seen + length + 1, Board::hashValue2) != seen + length + 1) {
            Engine::Tolvik->unMake(move, false, false);
            break;
        }
        line[length++] = move;
    }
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
        int& word = table.Table[static_cast<size_t>(e / 2) * 8 + (e % 2) * 4 + 3];
        int packed = std::atomic_ref<int>(word).load(std::memory_order_relaxed);  // helpers may be writing
        if (packed != 0 && ((static_cast<unsigned>(packed) >> 25) & 7) == static_cast<unsigned>(age)) used++;
    }
    return used * 1000 / entries;
}

}  // namespace PrincipalVariation

std::string Engine::fullInfoLine(int depth, int line, int score, int move) const {
    int moves[PrincipalVariation::MAX_LENGTH];
    // No deeper than the search went: entries below that are left from earlier searches.
    int length = PrincipalVariation::walk(move, moves, std::max(selDepth, depth));
    int64_t time = elapsed();
    int64_t shown = prune + SearchThreads::helperPrune();
    int64_t nps = shown * 1000 / std::max<int64_t>(time, 1);
    std::string text = "info depth " + std::to_string(depth) + " seldepth " + std::to_string(std::max(selDepth, depth));
    if (line > 0) text += " multipv " + std::to_string(line);
    return text + scoreText(score) + " nodes " + std::to_string(shown) + " nps " + std::to_string(nps) + " hashfull " +
           std::to_string(PrincipalVariation::hashfull(ancient)) + " time " + std::to_string(time) + " pv " +
           PrincipalVariation::text(moves, length);
}
