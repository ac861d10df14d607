#pragma once

#include <memory>

#include "hash/TransTable.h"

// The static evaluation of the board's position and its two hash tables.
class Evaluation2 {
public:
    static TransTable& evalTable();
    static TransTable& pawnTable();

    static void clearEvalHash();
    static void clearPawnHash();

    static std::unique_ptr<TransTable> EvalTable;
    static std::unique_ptr<TransTable> PawnTable;
};
