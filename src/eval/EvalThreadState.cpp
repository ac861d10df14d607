/*
 * Holds one thread's evaluation terms and caches. The plain pointers serve the fast accessors in
 * the header, while the owning pointers here free the tables when the thread ends. Each table is
 * made on first access or, with chosen sizes, by useTables, so both kinds of pointer must change
 * together.
 */
#include "eval/EvalThreadState.h"

#include <algorithm>
#include <memory>

TOLVIK_PER_THREAD TransTable* EvalThreadState::EvalTable = nullptr;
TOLVIK_PER_THREAD TransTable* EvalThreadState::PawnTable = nullptr;

TOLVIK_PER_THREAD int EvalThreadState::material, EvalThreadState::pawnScore, EvalThreadState::passScore,
    EvalThreadState::mobility, EvalThreadState::centre, EvalThreadState::develop, EvalThreadState::castle,
    EvalThreadState::trapped, EvalThreadState::tempo, EvalThreadState::hung;
TOLVIK_PER_THREAD int EvalThreadState::wkingSafety, EvalThreadState::bkingSafety, EvalThreadState::endKingSafety;
TOLVIK_PER_THREAD int EvalThreadState::knightEval, EvalThreadState::bishopEval, EvalThreadState::rookEval,
    EvalThreadState::queenEval;
TOLVIK_PER_THREAD int EvalThreadState::finalScore;
TOLVIK_PER_THREAD double EvalThreadState::endGameCoefficient;
TOLVIK_PER_THREAD int EvalThreadState::noWhiteBishops, EvalThreadState::noBlackBishops;
TOLVIK_PER_THREAD int EvalThreadState::wKingPos, EvalThreadState::bKingPos;
TOLVIK_PER_THREAD Bitboard EvalThreadState::whiteKingZone, EvalThreadState::blackKingZone;
TOLVIK_PER_THREAD int8_t EvalThreadState::wPawnFileVals[8], EvalThreadState::bPawnFileVals[8];
TOLVIK_PER_THREAD int8_t EvalThreadState::WB[64], EvalThreadState::BB[64];
// Unlike the two tables, this lies in thread storage itself: 16384 entries of 16 bytes, 256 KB for
// each thread.
TOLVIK_PER_THREAD EvalThreadState::BoardEntry EvalThreadState::boardCache[BOARD_CACHE_SIZE];

namespace {
// The tables EvalTable and PawnTable point at, freed when their thread ends.
thread_local std::unique_ptr<TransTable> ownedEval, ownedPawn;
}  // namespace

void EvalThreadState::makeEvalTable() {
    ownedEval = std::make_unique<TransTable>(Global::EvalHASHSIZE, TransTable::EVAL);
    EvalTable = ownedEval.get();
}

void EvalThreadState::makePawnTable() {
    ownedPawn = std::make_unique<TransTable>(Global::PawnHASHSIZE, TransTable::PAWN);
    PawnTable = ownedPawn.get();
}

// Replaces both tables, so references taken earlier from evalTable() or pawnTable() no longer
// hold. The old tables are freed before the new ones are allocated, which keeps the two sets from
// being in memory together.
void EvalThreadState::useTables(int pawnSlots, int evalSlots) {
    EvalTable = PawnTable = nullptr;
    ownedEval.reset();
    ownedPawn.reset();
    ownedEval = std::make_unique<TransTable>(evalSlots, TransTable::EVAL);
    ownedPawn = std::make_unique<TransTable>(pawnSlots, TransTable::PAWN);
    EvalTable = ownedEval.get();
    PawnTable = ownedPawn.get();
}

// Both caches hold evaluation results, so clearing one alone would let old scores return through
// the other. The accessor makes the table first if the thread has none yet.
void EvalThreadState::clearEvalHash() {
    evalTable().clearEvalHash();
    std::fill(boardCache, boardCache + BOARD_CACHE_SIZE, BoardEntry{});
}
void EvalThreadState::clearPawnHash() { pawnTable().clearPawnHash(); }
