#include "search/Engine.h"

#include <stdexcept>
#include <string>

#include "board/Board.h"
#include "eval/Evaluation2.h"

// ---------------------------------------------------------------- storage

Board* Engine::Tolvik = nullptr;
std::unique_ptr<TransTable> Engine::HashTable;

Engine::Engine(Board* board) {
    if (board == nullptr) throw std::invalid_argument("the engine needs a board");
    Tolvik = board;
    if (!HashTable) resetHash();
}

void Engine::resetHash() {
    HashTable.reset();  // free the old table before the new one is allocated
    HashTable = std::make_unique<TransTable>(Global::HASHSIZE, TransTable::TRANSPOSITION);
}

void Engine::setHashMegabytes(int megabytes) {
    int oldSlots = Global::HASHSIZE;
    Global::HASHSIZE = megabytes * HASH_SLOTS_PER_MEGABYTE;
    try {
        resetHash();
    } catch (...) {
        Global::HASHSIZE = oldSlots;
        resetHash();
        throw;
    }
}

void Engine::clearTables() {
    resetHash();
    Evaluation2::clearEvalHash();
    Evaluation2::clearPawnHash();
    // The selective mode's history is kept from move to move, not from game to game: a new game
    // searches as a freshly started program would.
    if (selective) clearHistory();
}

namespace {
// From the start of the program a new game on the board empties the tables of the layers above it.
[[maybe_unused]] const bool newGameHooked = (Board::newGameHook = Engine::clearTables, true);
}  // namespace

int Engine::getHashMoves(int index, int* moves) {
    if (!HashTable || index < 0 || index >= HashTable->size)
        throw std::out_of_range("hash slot " + std::to_string(index) + " outside the table");
    TransTable::Probe first = HashTable->probeAt(index, 0, Board::hashValue2);
    TransTable::Probe second = HashTable->probeAt(index, 4, Board::hashValue2);
    const TransTable::Probe& hit = first.hit() ? first : second;
    if (!hit.hit()) return 0;
    int n = 0;
    if (hit.move != 0) moves[n++] = hit.move;
    if (first.hit() && second.hit() && second.move != 0 && (n == 0 || second.move != moves[0])) moves[n++] = second.move;
    return n;
}

