#pragma once

#include <algorithm>

// The principal variation as the search finds it: a triangular table, one row per ply. The row
// of a ply holds the best line found from the node being searched there; a move that raises a
// node's alpha takes the line of the child it led to. Bookkeeping only: the search is unchanged.
struct Variation {
    static constexpr int SIZE = 101;  // plies: the deepest node the search enters, and one more

    int moves[SIZE][SIZE];
    int length[SIZE];

    // A child at ply is about to be searched: it has no line yet (nor has a child never entered,
    // a repetition or a pruned move).
    void clear(int ply) { length[ply] = 0; }
    // The move at ply raised alpha: its line is the move and the line of the child after it.
    void update(int ply, int move) {
        int* row = moves[ply];
        int n = ply + 1 < SIZE ? std::min(length[ply + 1], SIZE - 1) : 0;
        row[0] = move;
        std::copy(moves[ply + 1], moves[ply + 1] + n, row + 1);
        length[ply] = n + 1;
    }
};
