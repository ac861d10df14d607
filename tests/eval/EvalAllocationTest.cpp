#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "eval/EvalTestSupport.h"

// Counts the program's heap allocations while a window is open.
namespace {
bool counting = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (counting) allocations++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(EvalAllocation, FullEvaluationsAllocateNothing) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/8/8/8/4R3/8/8/R3K2R b KQ - 0 1",
    };
    evaluateFresh(fens[0]);  // the hash tables exist from here on
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        testBoard();
        Board::acceptFen(fen);
        Evaluation2::clearEvalHash();
        Evaluation2::clearPawnHash();
        allocations = 0;
        counting = true;
        Evaluation2::getEval(Board::turn);  // a full evaluation with both hashes missing
        Evaluation2::getEval(Board::turn);  // a hit
        counting = false;
        EXPECT_EQ(allocations, 0);
    }
}

}  // namespace
