#include "search/MovePicker.h"

#include <algorithm>

#include "board/MoveFunctions.h"
#include "board/Global.h"
#include "board/MoveGenerator.h"
#include "search/SearchTuning.h"

MovePicker::MovePicker(int side, bool check, const int* killers, const int* table, int count, const int16_t* cont1,
                       const int16_t* cont2)
    : side(side), check(check), killers(killers), cont1(cont1), cont2(cont2) {
    for (int i = 0; i < count; i++) {
        if (Engine::fitsPosition(side, table[i])) tried[triedCount++] = table[i];
    }
    for (int i = 0; i < triedCount; i++) moves[i] = stored[storedCount++] = tried[i];
    cursor = triedCount - 1;
    last = -1;
}

bool MovePicker::advance() {
    switch (current) {
    case HASH_MOVES:
        if (check) startEvasions();
        else startMateKillers();
        return true;
    case MATE_KILLERS: startCaptures(); return true;
    case GOOD_CAPTURES: startKillers(); return true;
    case KILLERS: startQuietMoves(); return true;
    case QUIET_MOVES: startLosingCaptures(); return true;
    case EVASIONS:
    case LOSING_CAPTURES:
    case DONE: current = DONE; return false;
    }
    return false;
}

void MovePicker::startEvasions() {
    current = EVASIONS;
    int n = Engine::getCheckEscapes(side, moves);
    triedCount = Engine::markPreviousMoves(moves, n, 0, tried, triedCount);
    cursor = n - 1;
    last = -1;
}

// Mate killers of this ply, slot 0 handed out first; not a stored move again.
void MovePicker::startMateKillers() {
    current = MATE_KILLERS;
    int count = 0;
    for (int slot = 1; slot >= 0; slot--) {
        int killer = killers[slot];
        if (MoveFunctions::getValue(killer) < MATE_KILLER_ORDER || !Engine::verifyKiller(side, killer)) continue;
        bool known = false;
        for (int j = 0; j < triedCount; j++) known |= MoveFunctions::sameMove(tried[j], killer);
        if (known) continue;
        killer = MoveFunctions::setValue(killer, 0);
        moves[count++] = killer;
        tried[triedCount++] = killer;
    }
    cursor = count - 1;
    last = -1;
}

// Every capture, best exchange first; the stage ends at the first one that loses material.
void MovePicker::startCaptures() {
    current = GOOD_CAPTURES;
    captures = Engine::getCaptures(side, moves, Engine::LOWEST_THRESHOLD);
    triedCount = Engine::markPreviousMoves(moves, captures, 0, tried, triedCount);
    losing = -1;
    for (int i = captures - 1; i >= 0; i--) {
        if (moves[i] != Engine::TRIED && MoveFunctions::getValue(moves[i]) < KILLER_ORDER) {
            losing = i;
            break;
        }
    }
    if (Engine::selective) {
        byCaptureHistory(moves, losing + 1, captures);
        byCaptureHistory(moves, 0, losing + 1);
    }
    cursor = captures - 1;
    last = losing;
}

// Capture history (selective): moves[begin..end-1], one side of the winning/losing split, sorted
// ascending by the value of the piece taken plus the capture's history. The exchange value only
// splits the captures; within each side the most valuable victim with good history goes first.
void MovePicker::byCaptureHistory(int* moves, int begin, int end) {
    int* key = Engine::moveOrder;  // scratch: the quiet stage and quiescence write it afresh
    for (int i = begin; i < end; i++) {
        int move = moves[i];
        if (move == Engine::TRIED) {
            key[i] = Engine::LOWEST_THRESHOLD;
            continue;
        }
        int captured = MoveFunctions::getCapture(move);
        if (captured == NO_PIECE && !MoveFunctions::isEnPassant(move)) {
            key[i] = (MoveFunctions::getValue(move) - MoveGenerator::QUIET_VALUE) * SearchTuning::CAPTURE_HISTORY_VICTIM_WEIGHT;
            continue;  // a promotion without capture: its exchange value stands for the victim
        }
        int victim = Global::SEEvalues[captured == NO_PIECE ? W_PAWN : captured];
        key[i] = victim * SearchTuning::CAPTURE_HISTORY_VICTIM_WEIGHT + Engine::captureEntry(move);
    }
    Engine::sortNonCaps(moves, end, begin);  // the quiet moves' stable sort, on these keys
}

bool MovePicker::outstandingStored(int move) const {
    for (int h = 0; h < storedCount; h++) {
        if (!MoveFunctions::sameMove(move, stored[h])) continue;
        for (int j = 0; j < triedCount; j++) {
            if (MoveFunctions::sameMove(tried[j], move)) return true;
        }
    }
    return false;
}

// The killers of this ply at the top of the list, slot 1 handed out first.
void MovePicker::startKillers() {
    current = KILLERS;
    int top = Engine::MOVE_LIST_SIZE - 1;
    for (int slot = 1; slot >= 0; slot--) {
        int killer = killers[slot];
        if (!Engine::verifyKiller(side, killer)) continue;
        if (outstandingStored(killer)) continue;
        killer = MoveFunctions::setValue(killer, 0);
        moves[top--] = killer;
        if (triedCount < TRIED_SIZE) tried[triedCount++] = killer;
    }
    cursor = Engine::MOVE_LIST_SIZE - 1;
    last = top;
}

// Quiet moves after the captures, highest history handed out first; among equal numbers the one
// generated last, as a stable ascending sort handed out from the top would give them.
void MovePicker::startQuietMoves() {
    current = QUIET_MOVES;
    const MoveGenerator::QuietFilter* keep = screen == nullptr ? nullptr : screen->quietFilter();
    int end = keep == nullptr ? Engine::generateQuiets(side, moves, captures, cont1, cont2)
                              : Engine::generateQuiets(side, moves, captures, cont1, cont2, *keep);
    std::copy(Engine::moveOrder + captures, Engine::moveOrder + end, order + captures);
    triedCount = Engine::markPreviousMoves(moves, end, captures, tried, triedCount, order);
    cursor = end - 1;
    last = captures - 1;
}

bool MovePicker::bestQuietOnTop() {
    int picked = Engine::selective ? SearchTuning::QUIETS_PICKED_SELECTIVE : SearchTuning::QUIETS_PICKED;
    if (quietPicks++ == picked) {
        Engine::sortByOrder(moves, order, cursor + 1, last + 1);
        quietsSorted = true;
        return true;
    }
    // The highest number first (a loop the compiler runs in vector lanes), then the last move
    // generated that carries it. The moves already tried carry the lowest number: one of them
    // comes out on top only when nothing else is left.
    if (cursor <= last) return false;
    int top = Engine::NEVER_PICKED;
    for (int i = last + 1; i <= cursor; i++) top = std::max(top, order[i]);
    int best = cursor;
    while (order[best] != top) best--;
    if (moves[best] == Engine::TRIED) return false;
    int move = moves[best], key = order[best];
    for (int i = best; i < cursor; i++) {
        moves[i] = moves[i + 1];
        order[i] = order[i + 1];
    }
    moves[cursor] = move;
    order[cursor] = key;
    return true;
}

void MovePicker::startLosingCaptures() {
    current = LOSING_CAPTURES;
    cursor = losing;
    last = -1;
}
