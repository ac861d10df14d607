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

    int64_t perft = 0;
};
