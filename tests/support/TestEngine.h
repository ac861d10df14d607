#pragma once

#include "search/Engine.h"
#include "support/TestBoard.h"

// The one engine of the test process, on the shared test board.
inline Engine& testEngine() {
    static Engine* engine = new Engine(&testBoard());
    return *engine;
}

// One row of a perft table: the position, the depth and the leaf count.
struct PerftRow {
    const char* fen;
    int depth;
    long long count;
};
