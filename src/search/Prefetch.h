#pragma once

#include "board/Board.h"
#include "eval/Evaluation2.h"
#include "hash/TransTable.h"
#include "search/Engine.h"

// Starts loading the transposition slot and the evaluation slot of the position just
// reached, so the probes a few steps later do not wait on memory.
inline void prefetchPosition() {
    const TransTable& tt = *Engine::HashTable;
    __builtin_prefetch(tt.Table.get() + static_cast<size_t>(tt.remainder(Board::hashValue)) * 8);
    const TransTable& eval = *Evaluation2::EvalTable;
    __builtin_prefetch(eval.Table.get() + eval.evalSlot(Board::hashValue));
}
