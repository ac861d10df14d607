#pragma once

#include "search/Engine.h"

// The moves of one search node, one at a time, in stages: the stored moves first, then (in
// check) every evasion, or else the mate killers, the captures that do not lose material, the
// killers, the quiet moves by history and last the losing captures. Each stage is generated
// only when the one before it is spent, so the history its children changed meanwhile orders
// it. A move met in an earlier stage is not handed out again, as far as the list of tried moves
// (eight entries) remembers it. Lives on the stack of its node and allocates nothing.
class MovePicker {
public:
    enum Stage { HASH_MOVES, EVASIONS, MATE_KILLERS, GOOD_CAPTURES, KILLERS, QUIET_MOVES, LOSING_CAPTURES, DONE };

    static constexpr int TRIED_SIZE = 8;
    static constexpr int MAX_STORED = 2;            // stored moves of one table slot
    static constexpr int MATE_KILLER_ORDER = 200;   // ordering field of a killer that mated
    static constexpr int KILLER_ORDER = 60;         // ordering field below which a capture loses

    // side to move, in check or not; killers: this ply's pair; stored[0..count-1]: the table's
    // moves for the node (at most MAX_STORED), kept when they fit the position; cont1, cont2:
    // the continuation rows of the moves one and two plies back, which order the quiet moves
    // with the history (null for none).
    MovePicker(int side, bool check, const int* killers, const int* stored, int count,
               const int16_t* cont1 = nullptr, const int16_t* cont2 = nullptr);

    // Asked once, as the quiet stage starts, which quiet moves are worth generating: the node's
    // pruning may already have given up every quiet move that cannot give check. Null: all.
    struct QuietScreen {
        virtual const MoveGenerator::QuietFilter* quietFilter() = 0;

    protected:
        ~QuietScreen() = default;
    };
    void screenQuiets(QuietScreen* by) { screen = by; }

    // The next move, 0 when there is none left; stage() tells where it came from.
    int next() {
        while (true) {
            if (cursor > last) {
                if (current == QUIET_MOVES && !quietsSorted && !bestQuietOnTop()) {
                    cursor = last;
                    continue;
                }
                int move = moves[cursor--];
                if (move != Engine::TRIED) return move;
            } else if (!advance()) {
                return 0;
            }
        }
    }
    Stage stage() const { return current; }
    // Drops the quiet moves not yet handed out for which keep is false; the others keep their
    // order. Only in the quiet stage.
    template <class Keep>
    void keepQuiets(Keep keep) {
        if (current != QUIET_MOVES) return;
        int top = cursor;
        for (int i = cursor; i > last; i--) {
            int move = moves[i];
            if (move == Engine::TRIED || !keep(move)) continue;
            moves[top] = move;
            order[top--] = order[i];
        }
        last = top;
    }
    // Capture history (selective): moves[begin..end-1], captures on one side of the exchange
    // split, put in the order they are handed out from the top, by the piece taken and history.
    static void byCaptureHistory(int* moves, int begin, int end);

private:
    // Moves to the next stage and generates it; false when every stage is spent.
    bool advance();
    void startEvasions();
    void startMateKillers();
    void startCaptures();
    void startKillers();
    void startQuietMoves();
    void startLosingCaptures();
    // The stored move is among the moves tried already and not met again in a later list.
    bool outstandingStored(int move) const;
    // Puts the best quiet move left on top of the list, the others keeping their order; false
    // when none is left. Past the first few the rest are sorted at once instead.
    bool bestQuietOnTop();

    int side;
    bool check;
    const int* killers;
    const int16_t* cont1;
    const int16_t* cont2;
    QuietScreen* screen = nullptr;
    Stage current = HASH_MOVES;
    int cursor = 0;            // the stage hands out moves[cursor] down to moves[last + 1]
    int last = 0;
    int captures = 0;          // the capture list's length; quiet moves follow it
    int losing = -1;           // highest index of the captures held back, -1 for none
    int tried[TRIED_SIZE] = {};
    int triedCount = 0;
    int stored[MAX_STORED] = {};
    int storedCount = 0;
    // The quiet stage is sorted as it is handed out: a node that prunes or cuts off early would
    // sort most of its quiet moves for nothing.
    bool quietsSorted = false;
    int quietPicks = 0;
    int moves[Engine::MOVE_LIST_SIZE];
    int order[Engine::MOVE_LIST_SIZE];  // the quiet moves' ordering numbers, beside them
};
