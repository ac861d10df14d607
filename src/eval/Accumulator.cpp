/*
 * Keeps the network's first-layer sums in step with the board without any work when moves are
 * made. An evaluation asks for the current ply's entry, which is returned as it is if its pieces
 * still match; otherwise it is rebuilt from a nearby entry by the pieces that differ, or from
 * scratch. Entries carry the generation they were computed in, so raising the shared counter makes
 * the stored sums of all threads stale at once.
 */
#include "eval/Accumulator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/Board.h"

TOLVIK_PER_THREAD Accumulator* AccumulatorStack::stack = nullptr;

namespace {

constexpr int STACK_ENTRIES = Board::STACK_SIZE + 1;
// How far back an evaluation looks for a computed ancestor, and the most pieces it changes
// before a computation from scratch is as cheap.
constexpr int MAX_WALK = 8;
constexpr int MAX_CHANGED = 16;

// Starts at 1 because 0 in an entry means that it holds nothing.
std::atomic<uint32_t> generation{1};

// Freed when its thread ends.
thread_local std::unique_ptr<Accumulator[]> owned;

// The casts through uint32_t stop a negative first word from sign-extending over the second.
uint64_t keyOf(int first, int second) { return uint64_t(uint32_t(first)) | uint64_t(uint32_t(second)) << 32; }

void boardPieces(Bitboard out[PIECES]) {
    const Bitboard now[PIECES] = {Board::whiterooks, Board::whiteknights, Board::whitebishops, Board::whitequeen,
                              Board::whiteking,  Board::whitepawns,   Board::blackrooks,   Board::blackknights,
                              Board::blackbishops, Board::blackqueen, Board::blackking,    Board::blackpawns};
    std::copy(now, now + PIECES, out);
}

}  // namespace

void AccumulatorStack::newGeneration() { generation++; }

void AccumulatorStack::clear() {
    if (stack != nullptr)
        for (int i = 0; i < STACK_ENTRIES; i++) stack[i].generation = 0;
}

void AccumulatorStack::refresh(const Network& net, Accumulator& acc) {
    boardPieces(acc.pieces);
    for (int view = 0; view < 2; view++) {
        std::copy(net.inputBias, net.inputBias + Network::HIDDEN, acc.values[view]);
        for (int piece = 0; piece < PIECES; piece++)
            for (Bitboard b = acc.pieces[piece]; b != 0; b &= b - 1)
                net.add(acc.values[view], Network::feature(view, piece, std::countr_zero(b)));
    }
    acc.key = keyOf(Board::hashValue, Board::hashValue2);
    acc.generation = generation.load(std::memory_order_relaxed);
}

const Accumulator& AccumulatorStack::current(const Network& net) {
    if (stack == nullptr) {
        owned = std::make_unique<Accumulator[]>(STACK_ENTRIES);  // once per thread
        stack = owned.get();
        clear();
    }
    uint32_t gen = generation.load(std::memory_order_relaxed);
    int n = Board::moveCount;
    Accumulator& top = stack[n];
    Bitboard now[PIECES];
    boardPieces(now);
    // Pieces are compared as well, since another move tried at this ply may have left its sums
    // here.
    if (top.generation == gen && std::equal(now, now + PIECES, top.pieces)) return top;

    const Accumulator* base = nullptr;
    // The nearest ply is tried first, never one before the set-up position: at n = 20 with
    // setupIndex 0, plies 19 down to 12.
    for (int k = n - 1; k >= std::max(Board::setupIndex, n - MAX_WALK); k--) {
        const Accumulator& a = stack[k];
        // A null move turns the key over without moving a piece: either key names the ancestor.
        int first = Board::hashHistory[k], second = Board::hashHistory2[k];
        // The key shows whether the entry belongs to the present line or was left by an abandoned
        // one. It only helps to find a close base: the update works from the base's own stored
        // pieces, so the sums come out right from any base of this generation.
        if (a.generation == gen &&
            (a.key == keyOf(first, second) || a.key == keyOf(first ^ Board::bHashMove, second ^ Board::bHashMove2))) {
            base = &a;
            break;
        }
    }
    if (base == nullptr && top.generation == gen) base = &top;
    // Counts squares per piece code: a quiet move changes 2, a capture 3, castling 4.
    int changed = 0;
    if (base != nullptr)
        for (int p = 0; p < PIECES; p++) changed += std::popcount(base->pieces[p] ^ now[p]);
    if (base == nullptr || changed > MAX_CHANGED) {
        refresh(net, top);
        return top;
    }
    for (int view = 0; view < 2; view++) {
        int16_t* values = top.values[view];
        // When top is its own base, the sums are already in place and are changed there.
        if (base != &top) std::memcpy(values, base->values[view], sizeof top.values[view]);
        for (int p = 0; p < PIECES; p++) {
            for (Bitboard b = base->pieces[p] & ~now[p]; b != 0; b &= b - 1)
                net.subtract(values, Network::feature(view, p, std::countr_zero(b)));
            for (Bitboard b = now[p] & ~base->pieces[p]; b != 0; b &= b - 1)
                net.add(values, Network::feature(view, p, std::countr_zero(b)));
        }
    }
    // Stored only after both views are done, because base may be top and its old pieces drive both
    // passes.
    std::copy(now, now + PIECES, top.pieces);
    top.key = keyOf(Board::hashValue, Board::hashValue2);
    top.generation = gen;
    return top;
}
