#pragma once

#include <cstdint>

#include "board/Global.h"
#include "board/PerThread.h"
#include "eval/Network.h"

// The first layer's sums for one position, from both sides' views, with the pieces they were
// computed for.
struct Accumulator {
    alignas(32) int16_t values[2][Network::HIDDEN];  // by colour of the view
    Bitboard pieces[PIECES];                              // by piece code
    uint64_t key;                                     // the position's two hash words
    uint32_t generation;                              // the network it was computed with; 0: none
};

// One accumulator per ply of the board's move stack, per thread, kept lazily: an evaluation
// brings the current ply's accumulator up to date from the nearest computed ancestor (or from
// the accumulator last left at this ply), adding and subtracting only the pieces that differ.
// Make and unmake cost nothing; a position is computed from scratch only at set-up or when
// nothing near it is known.
class AccumulatorStack {
public:
    // The accumulators of the board's position under net.
    static const Accumulator& current(const Network& net);
    // acc computed from scratch for the board's position.
    static void refresh(const Network& net, Accumulator& acc);
    // Forgets every accumulator of this thread (the next evaluation starts from scratch).
    static void clear();
    // The network's generation; a new network makes every stored accumulator stale.
    static void newGeneration();

private:
    static TOLVIK_PER_THREAD Accumulator* stack;
};
