#pragma once

#include <cstdint>
#include <memory>

#include "board/Global.h"
#include "hash/TransTable.h"

class Board;

// The search: process-wide tables and counters, and the search object.
class Engine {
public:
    explicit Engine(Board* board);

    static Board* Tolvik;
    static int index32[32];
    static std::unique_ptr<TransTable> HashTable;

    // Replaces the transposition table with an empty one of Global::HASHSIZE slots.
    static void resetHash();

    // Leaf counting of the legal move tree; Perft adds to perft.
    void Perft(int side, int depth);
    // Prints one "e2e4 N" line per legal move of the side to move.
    void Divide(int depth);

    int64_t perft = 0;
};
