#pragma once

#include <cstdint>

class Engine;

// The helper threads of a parallel search. The thread that calls Engine::search runs it as
// always and alone talks to the GUI; each helper searches the same root on its own copy of the
// position, with its own killers, history, counters and caches, and shares only the
// transposition table with it. Helpers are made when the thread count changes and wait,
// parked, between searches.
class SearchThreads {
public:
    static constexpr int MAX_THREADS = 64;

    // Threads in all, the searching one included; the helpers beyond it are made or ended now.
    // Only while no search runs.
    static void resize(int threads);
    static int count();
    // Readies the calling thread to search as helper id, one layer after the other: the search's
    // per-thread state, the evaluation's (caches of its own) and the board's.
    static void enterThread(int id);

    // Sets every helper searching the position of the calling thread to depth plies, with a copy
    // of the searcher's engine (its search age). Nothing happens with one thread.
    static void start(const Engine& searcher, int depth);
    // Stops the helpers and waits until all are parked again.
    static void finish();

    // Positions and quiescence calls the helpers have counted in this search, as last published.
    static int64_t helperNodes();
    static int64_t helperPrune();
    // Called by a helper at each of its polls: makes its counts visible to the searching thread.
    static void publish(int64_t nodes, int64_t prune);

    // Every helper empties its pawn and evaluation caches and its history, as a new game does.
    static void clearHelperTables();
};
